#pragma once

#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "crawl/ResultRecord.h"

// One engine's run as the window shows it, made whole by its retries: where each line goes in
// the list, and every record in crawl order. After a retry the list shows the run as it now
// stands, its own lines and what the retry recovered at the place where the crawl would have
// listed it, and the records are the run's with each retried one in the place of the failed
// record it makes again. A run remembers the place of each record it failed (a skipped keyword,
// a page), which is where a retry's lines and records for it go. Rows count from 0.
class ShownRun
{
public:
    struct Place
    {
        enum class Kind
        {
            Insert,  // a new line at `row`
            Replace,  // the line at `row` gives way to this one
            Drop,  // the line is not shown
        } kind;
        int row = 0;
    };

    // A run of its own: its lines follow one another from the first row.
    void BeginRun();
    // A retry of the run shown, of its `failed` records in the order the run noted them; false,
    // and nothing changed, when they are not the failures of the run shown.
    bool BeginRetry(const std::vector<ResultRecord> &failed);

    // Where the run's next line goes. A retry's own waiting and start-time lines go nowhere; its
    // end-time line takes the place of the error line of a run that the retry made whole.
    Place PlaceLine(const std::string &line, const std::optional<ResultRecord> &record);
    // A record of the run, listed or not, before the line that lists it; a skipped one is a
    // failure for the next retry.
    void KeepRecord(const ResultRecord &record);
    // A page of the run that failed, noted where the run met it.
    void NotePageFailure(const ResultRecord &record);

    // The run's records as they now stand, in crawl order.
    const std::vector<ResultRecord> &Records() const { return m_records; }

private:
    struct Failure
    {
        ResultRecord record;
        // Where lines and records made again from it go: before whatever the crawl found after
        // it. A skipped keyword's record is the run's own, at `recordRow`, until a retry's
        // record of that keyword takes its place.
        int row;
        int recordRow;
        bool ownRecord;
    };
    using Identity = std::tuple<int, std::string, Origin>;
    static Identity IdentityOf(const ResultRecord &record);

    // The failed record of the retry under way that `record` was made again from (its keyword,
    // or one found below it); the one made now when none is.
    std::size_t RetriedFrom(const ResultRecord &record);
    // The failure of the retry under way that a line, record or failure of it belongs to; none
    // when the retry makes nothing again.
    Failure *RetriedFailure(const ResultRecord &record);

    int m_rows = 0;
    bool m_retrying = false;
    bool m_endsInError = false;
    std::set<Identity> m_listed;
    std::vector<ResultRecord> m_records;
    std::vector<Failure> m_failures;  // the run's, for the next retry
    std::vector<Failure> m_retried;  // the failures the retry under way makes again
    std::size_t m_current = 0;  // the one among them it makes now
};
