#pragma once

#include <QApplication>
#include <QFileDialog>
#include <QTimer>

// Chooses `path` in the next modal file dialog once it is open; `answered` turns true then.
inline void ChooseInNextFileDialog(const QString &path, bool &answered)
{
    QTimer::singleShot(0, [&answered, path] {
        if (auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
            dialog->selectFile(path);
            // QFileDialog makes accept() protected; QDialog's is public and reaches it.
            static_cast<QDialog *>(dialog)->accept();
            answered = true;
        }
    });
}
