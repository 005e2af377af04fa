#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QObject>
#include <QVariantList>

#include "library/KeywordSelect.h"
#include "library/LibraryView.h"

// Which keywords to read, and in which order.
struct KeywordChoice
{
    std::vector<RunId> runs;  // none: all
    KeywordFilter filter;
    KeywordOrder order;
};

// Every answer carries the generation of the request it answers: a request made later of the
// same kind overtakes it, and its answer is then of no use.
struct RunsAnswer
{
    std::uint64_t generation = 0;
    std::vector<RunSummary> runs;
    std::optional<QString> problem;
};

// A page of keyword rows, columns as KeywordSelect.h says: the first page of a read, or the next.
struct KeywordPage
{
    std::uint64_t generation = 0;
    bool first = true;
    std::vector<QVariantList> rows;
    bool more = false;  // ReadMoreKeywords gives the next page
    std::optional<QString> problem;
    QVariant total;  // the count of all rows, where it comes with them
};

struct KeywordCount
{
    std::uint64_t generation = 0;
    qint64 count = 0;
};

struct TrendAnswer
{
    std::uint64_t generation = 0;
    std::vector<IndexPoint> points;
    std::optional<QString> problem;
};

// How long a keyword read whose rows are not all read yet stays open after its last page was
// given: an open read keeps the library as it was when it began (on a file the journal cannot be
// folded back meanwhile, on a server old rows cannot be cleaned up, and a server may end a session
// that idles in a transaction).
inline constexpr std::chrono::milliseconds kIdleReadLimit{30000};

// Reads the library for its window on a thread of its own, through a connection of its own, so
// that no read holds the window. Requests are queued and answered in order by the signals below,
// on the thread that made the reader; a read that a newer one of its kind has overtaken is not
// made, and a keyword read under way is interrupted (on a server it finishes: a cancel there could
// end the next read instead). A keyword read left unfinished `idleRead` after its last page is
// ended; asked for its next page after that, the reader reads the rows given so far and the next
// page again, as the library holds them now, and gives them as a first page. Destroying the reader
// interrupts the read under way, on a server too, and waits for the thread to end.
class LibraryReader : public QObject
{
    Q_OBJECT

public:
    // `options` as LibraryView takes them.
    explicit LibraryReader(const QString &path, const QString &options = {},
                           std::chrono::milliseconds idleRead = kIdleReadLimit);
    ~LibraryReader() override;

    std::uint64_t ReadRuns();
    // The first page of the keywords, then their count.
    std::uint64_t ReadKeywords(const KeywordChoice &choice);
    void ReadMoreKeywords(std::uint64_t generation);
    std::uint64_t ReadTrend(const QByteArray &keywordGbk);
    // Runs `read` on the reading thread with its view, in turn with the other requests; what it
    // gives back then runs on the reader's own thread, if the reader still lives. For a read
    // that no newer one overtakes. Nothing is run while the library cannot be read.
    void ReadThen(std::function<std::function<void()>(LibraryView &)> read);
    // Runs the delete on the reader's thread; RunsDeleted follows.
    void DeleteRuns(const std::vector<RunId> &runs);

Q_SIGNALS:
    // Once, first: whether the library can be read, and any problem the opening met.
    void Opened(bool usable, const std::optional<QString> &problem);
    void RunsRead(const RunsAnswer &answer);
    void KeywordsRead(const KeywordPage &page);
    void KeywordsCounted(const KeywordCount &count);
    void TrendRead(const TrendAnswer &answer);
    void RunsDeleted(const std::optional<QString> &problem);

private:
    class Thread;

    // Emits what the thread has told, on the reader's own thread.
    Q_INVOKABLE void Deliver();
    // Queues a read of a kind whose latest request `latest` names: it is made only if no newer one
    // of its kind was asked for before it started.
    std::uint64_t Ask(std::atomic<std::uint64_t> &latest,
                      std::function<void(LibraryView &, std::uint64_t)> read);

    std::unique_ptr<Thread> m_thread;
    std::uint64_t m_generation = 0;
};
