/*
 * Works out where each line and record of a run belongs, so that a retry's results land where the
 * failures behind them were met. A crawl appends, and notes for each failure the row and record
 * index reached; a retry walks those failures in order, inserts at their places and shifts the
 * ones still ahead. In a retry, KeepRecord must get a newly listed record before PlaceLine does:
 * PlaceLine enters it in m_listed, and KeepRecord passes over an insertion it finds there.
 */
#include "ShownRun.h"

#include <algorithm>
#include <utility>

#include "crawl/RunTexts.h"

namespace {

bool SameKeyword(const ResultRecord &a, const ResultRecord &b)
{
    return a.level == b.level && a.keyword == b.keyword && a.origin == b.origin;
}

// Found on a page below `above`: `above`'s origin and keyword start the record's origin.
bool FoundBelow(const ResultRecord &record, const ResultRecord &above)
{
    const Origin &path = record.origin;
    // The size test comes first, as it keeps both reads of path in range. For an above with origin
    // {a} and keyword b, {a, b} and {a, b, c} match, {a} and {a, c} do not.
    return path.size() > above.origin.size() &&
        std::equal(above.origin.begin(), above.origin.end(), path.begin()) &&
        path[above.origin.size()] == above.keyword;
}

}  // namespace

void ShownRun::BeginRun()
{
    *this = ShownRun();
}

bool ShownRun::BeginRetry(const std::vector<ResultRecord> &failed)
{
    const bool same =
        std::equal(failed.begin(), failed.end(), m_failures.begin(), m_failures.end(),
                   [](const ResultRecord &a, const Failure &b) {
                       return SameKeyword(a, b.record) && a.failedLookup == b.record.failedLookup;
                   });
    // Nothing has changed yet at this point, so a refused retry leaves the shown run as it was.
    if (!same)
        return false;
    // Emptied so that it gathers what fails in this retry, ready for the next one.
    m_retried = std::exchange(m_failures, {});
    m_current = 0;
    m_retrying = true;
    return true;
}

ShownRun::Identity ShownRun::IdentityOf(const ResultRecord &record)
{
    return {record.level, record.keyword, record.origin};
}

std::size_t ShownRun::RetriedFrom(const ResultRecord &record)
{
    // Searches forward only, so records must come in the order of the failures; one that matches
    // nothing ahead stays with the current failure.
    for (std::size_t i = m_current; i < m_retried.size(); ++i) {
        const ResultRecord &failed = m_retried[i].record;
        if (SameKeyword(record, failed) || FoundBelow(record, failed)) {
            m_current = i;
            break;
        }
    }
    return m_current;
}

ShownRun::Failure *ShownRun::RetriedFailure(const ResultRecord &record)
{
    if (!m_retrying || m_retried.empty())
        return nullptr;
    return &m_retried[RetriedFrom(record)];
}

ShownRun::Place ShownRun::PlaceLine(const std::string &line,
                                    const std::optional<ResultRecord> &record)
{
    if (!m_retrying) {
        if (record)
            m_listed.insert(IdentityOf(*record));
        m_endsInError = line == kErrorLine;
        return {Place::Kind::Insert, m_rows++};
    }
    if (!record) {
        if (m_endsInError && line.starts_with(kEndTimePrefix)) {
            // The end time takes the error line's row, once: with 12 rows that is row 11, and
            // m_rows stays 12.
            m_endsInError = false;
            return {Place::Kind::Replace, m_rows - 1};
        }
        return {Place::Kind::Drop};
    }
    // The seed line of a retry that makes the seed's page again is listed already.
    if (!m_listed.insert(IdentityOf(*record)).second)
        return {Place::Kind::Drop};
    const Failure *from = RetriedFailure(*record);
    const int row = from ? from->row : m_rows;
    // Everything the crawl listed after this line moves down by one, and the record's next line
    // goes after this one.
    if (from) {
        // With failures at rows 5, 5 and 9, an insert for the first makes them 6, 6 and 10.
        for (std::size_t i = m_current; i < m_retried.size(); ++i)
            ++m_retried[i].row;
    }
    ++m_rows;
    return {Place::Kind::Insert, row};
}

void ShownRun::KeepRecord(const ResultRecord &record)
{
    Failure *from = RetriedFailure(record);
    int at = int(m_records.size());
    if (!from) {
        m_records.push_back(record);
    } else if (from->ownRecord && SameKeyword(record, from->record)) {
        // The failed keyword made again, in the place of its failed record.
        at = from->recordRow;
        m_records[std::size_t(at)] = record;
        from->ownRecord = false;
        // Overwriting moves no other record, so only this index steps on, and what is found below
        // the keyword follows it.
        ++from->recordRow;
    } else if (record.status == RecordStatus::Listed && m_listed.count(IdentityOf(record))) {
        return;
    } else {
        at = from->recordRow;
        m_records.insert(m_records.begin() + at, record);
        for (std::size_t i = m_current; i < m_retried.size(); ++i)
            ++m_retried[i].recordRow;
    }
    if (record.status == RecordStatus::Skipped)
        m_failures.push_back({record, from ? from->row : m_rows, at, true});
}

void ShownRun::NotePageFailure(const ResultRecord &record)
{
    const Failure *from = RetriedFailure(record);
    // The page's failure has no entry in m_records, hence ownRecord is false: a retry inserts at
    // that index and overwrites nothing.
    m_failures.push_back(
        {record, from ? from->row : m_rows, from ? from->recordRow : int(m_records.size()), false});
}
