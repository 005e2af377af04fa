/*
 * Runs a save function on a worker thread and feeds it keyword rows one at a time through a
 * TableSource. Both constructors set up the dialog and timer in Begin and then start the thread,
 * which ends in Write. Write posts End back to the object's own thread, where the worker is
 * joined, the result is emitted and the object deletes itself. The threads share the atomics
 * m_cancel and m_written; m_ok and m_reason are read only after the join.
 */
#include "KeywordExport.h"

#include <QDir>
#include <QProgressDialog>
#include <QTimer>

#include "app/KeywordCell.h"
#include "app/KeywordTableSource.h"
#include "app/LibraryWindowTexts.h"
#include "library/LibraryView.h"

KeywordExport::KeywordExport(QWidget *owner, Save save, QString path,
                             std::vector<QVariantList> rows)
    : QObject(owner)
    , m_save(save)
    , m_path(std::move(path))
{
    const auto count = qint64(rows.size());
    Begin(owner, count);
    m_thread = std::thread([this, rows = std::move(rows)] {
        std::size_t at = 0;
        TableSource table{KeywordColumnNames(), [&](std::vector<TableCell> &row) {
                              // A cancel looks like the end of the rows here; the problem text
                              // below tells the two apart.
                              if (at == rows.size() || m_cancel)
                                  return false;
                              row = KeywordCells(rows[at++]);
                              ++m_written;
                              return true;
                          }};
        table.problem = [this] { return m_cancel ? kExportCancelledText : QString(); };
        Write(table);
    });
}

KeywordExport::KeywordExport(QWidget *owner, Save save, QString path, QString libraryPath,
                             KeywordChoice choice, std::optional<qint64> expected)
    : QObject(owner)
    , m_save(save)
    , m_path(std::move(path))
{
    Begin(owner, expected);
    m_thread =
        std::thread([this, libraryPath = std::move(libraryPath), choice = std::move(choice)] {
            // Opened here so that the connection is made on this thread. The view and rows outlive
            // the sources that refer to them, as Write returns only after the save function has.
            const LibraryView view(libraryPath);
            KeywordRows rows = view.Keywords(choice.runs, choice.filter, choice.order);
            const TableSource all = KeywordTableSource(view, rows);
            TableSource table{all.header, [&](std::vector<TableCell> &row) {
                                  if (m_cancel || !all.next(row))
                                      return false;
                                  ++m_written;
                                  return true;
                              }};
            table.problem = [&] { return m_cancel ? kExportCancelledText : all.problem(); };
            Write(table);
        });
}

KeywordExport::~KeywordExport()
{
    // Set before the join, so that the row function ends the table at its next call instead of
    // going through all the rows.
    m_cancel = true;
    if (m_thread.joinable())
        m_thread.join();
}

void KeywordExport::Begin(QWidget *owner, std::optional<qint64> expected)
{
    // An unknown count gives a maximum of 0, which Qt shows as a busy bar; a count beyond int is
    // clamped, since the dialog counts in int.
    m_progress = new QProgressDialog(
        kExportingText.arg(QDir::toNativeSeparators(m_path)), kCancelText, 0,
        int(std::min<qint64>(expected.value_or(0), std::numeric_limits<int>::max())), owner);
    m_progress->setObjectName(QStringLiteral("exportProgress"));
    m_progress->setWindowModality(Qt::WindowModal);
    m_progress->setMinimumDuration(300);
    m_progress->setAutoClose(false);
    m_progress->setAutoReset(false);
    connect(m_progress, &QProgressDialog::canceled, this, [this] { m_cancel = true; });
    m_ticks = new QTimer(this);
    m_ticks->setInterval(100);
    connect(m_ticks, &QTimer::timeout, this, [this] {
        if (m_progress && m_progress->maximum() > 0)
            m_progress->setValue(int(std::min<qint64>(m_written, m_progress->maximum())));
    });
    m_ticks->start();
}

void KeywordExport::Write(const TableSource &table)
{
    QString reason;
    const bool ok = m_save(m_path, table, reason);
    m_ok = ok;
    m_reason = reason;
    // Queued, because End joins this very thread and so must run on the object's own.
    QMetaObject::invokeMethod(this, &KeywordExport::End, Qt::QueuedConnection);
}

void KeywordExport::End()
{
    m_thread.join();
    m_ticks->stop();
    if (m_progress)
        m_progress->deleteLater();
    if (!m_cancel)
        Q_EMIT Finished(m_ok, m_reason);
    deleteLater();
}
