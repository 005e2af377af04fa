/*
 * Times only the appends of one fixed record, each round on a new journal, and reduces the rounds
 * to one figure.
 */
#include "JournalCost.h"

#include <algorithm>
#include <chrono>
#include <vector>

#include <QTemporaryDir>

#include "library/LibraryJournal.h"

double JournalMicrosPerRecord()
{
    constexpr int kRecords = 20000;
    constexpr int kRounds = 5;
    ResultRecord record;
    record.level = 2;
    record.keyword = "\xca\xd6\xbb\xfa\xbf\xc7\xb6\xa8\xd6\xc6";  // 手机壳定制 in GBK
    record.indexValue = 1234;
    record.pageCount = 5600000;
    record.origin = {"\xca\xd6\xbb\xfa", "\xca\xd6\xbb\xfa\xbf\xc7"};
    record.indexMeasured = record.pageCountMeasured = true;
    std::vector<double> micros;
    for (int round = 0; round < kRounds; ++round) {
        // Declared before the journal, so the journal is destroyed first and its folder removed
        // after it.
        const QTemporaryDir dir;
        LibraryJournal journal(dir.filePath(QStringLiteral("library.sqlite")),
                               QStringLiteral("bench"));
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kRecords; ++i)
            journal.Add(RecordFound{1, record, i});
        // An average over the round: 50,000 us for 20,000 records gives 2.5.
        micros.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                .count() /
            kRecords);
        // Runs after the clock is read, so its cost stays out of the figure.
        journal.Keep(kRecords);
    }
    std::sort(micros.begin(), micros.end());
    // With five rounds this is index 2, the true middle; an even count would give the upper of
    // two.
    return micros[micros.size() / 2];
}
