#pragma once

#include <atomic>
#include <optional>
#include <thread>
#include <vector>

#include <QObject>
#include <QPointer>
#include <QVariantList>

#include "library/LibraryReader.h"
#include "results/TableCell.h"

class QProgressDialog;
class QTimer;
class QWidget;

// Writes keyword rows to a file on a thread of its own while a progress dialog shows how far it
// got and can cancel it; a cancelled export leaves no file behind. Either the rows given, or all
// that a choice of the library gives: that query runs once, on the export's thread, through a
// connection of its own.
class KeywordExport : public QObject
{
    Q_OBJECT

public:
    using Save = bool (*)(const QString &path, const TableSource &table, QString &reason);

    // The rows given.
    KeywordExport(QWidget *owner, Save save, QString path, std::vector<QVariantList> rows);
    // All rows of the choice; `expected` is how many, if known, for the progress.
    KeywordExport(QWidget *owner, Save save, QString path, QString libraryPath,
                  KeywordChoice choice, std::optional<qint64> expected);
    // Cancels the export and waits for its thread.
    ~KeywordExport() override;

Q_SIGNALS:
    // Written, or why not; nothing is said of a cancelled export.
    void Finished(bool written, const QString &reason);

private:
    void Begin(QWidget *owner, std::optional<qint64> expected);
    void Write(const TableSource &table);
    void End();

    const Save m_save;
    const QString m_path;
    std::atomic<bool> m_cancel{false};
    std::atomic<qint64> m_written{0};
    bool m_ok = false;  // set on the thread, read after it has ended
    QString m_reason;
    QPointer<QProgressDialog> m_progress;
    QTimer *m_ticks = nullptr;
    std::thread m_thread;
};
