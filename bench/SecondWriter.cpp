/*
 * Runs a thread that repeatedly begins and commits an empty SQLite transaction, timing each BEGIN
 * IMMEDIATE. It starts in the constructor and ends through Stop, which the destructor also calls.
 * The waits have no lock of their own, so read them only after Stop has joined the thread.
 */
#include "SecondWriter.h"

#include <chrono>
#include <utility>

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>

#include "library/LibraryLocation.h"

SecondWriter::SecondWriter(QString path)
    : m_path(std::move(path))
    , m_thread([this] { Run(); })
{
}

SecondWriter::~SecondWriter()
{
    Stop();
}

std::vector<double> SecondWriter::Waits() const
{
    return m_waits;
}

void SecondWriter::Stop()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
}

void SecondWriter::Run()
{
    // A server's library has no lock of the whole: writers there wait only on each other's rows.
    if (const LocationReading reading = ReadLibraryLocation(m_path);
        !reading.location || reading.location->kind == LibraryLocation::Kind::Server)
        return;
    using Clock = std::chrono::steady_clock;
    const QString name = QStringLiteral("bench-second-writer");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(m_path);
        // A held lock makes BEGIN wait up to 30 seconds before failing; a failed try records
        // nothing.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=30000"));
        // Opening a missing file would create it, so this waits until it exists or Stop is called.
        while (!m_stop && !QFileInfo::exists(m_path))
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (!m_stop && db.open()) {
            QSqlQuery query(db);
            while (!m_stop) {
                const auto start = Clock::now();
                if (query.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
                    m_waits.push_back(
                        std::chrono::duration<double, std::milli>(Clock::now() - start).count());
                    query.exec(QStringLiteral("COMMIT"));
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        }
    }
    // The block above has already destroyed the query and connection, as removeDatabase requires.
    QSqlDatabase::removeDatabase(name);
}
