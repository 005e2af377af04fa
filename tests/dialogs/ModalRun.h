#pragma once

#include <functional>

#include <QDialog>
#include <QTimer>

// exec() result when the dialog had to be ended by the safety timer.
inline constexpr int kModalTimedOut = 4242;

// Runs dialog.exec() and carries out action once the modal loop is running. A dialog that is
// still open after the time limit is ended with kModalTimedOut, so a fault cannot hang a test.
inline int ExecWith(QDialog &dialog, const std::function<void()> &action, int limitMs = 10000)
{
    QTimer::singleShot(0, &dialog, action);
    QTimer::singleShot(limitMs, &dialog, [&dialog] { dialog.done(kModalTimedOut); });
    return dialog.exec();
}
