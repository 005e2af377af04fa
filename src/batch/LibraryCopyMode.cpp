/*
 * Runs a library copy and turns its result into printed lines and an exit status. A problem and
 * the counts can both appear, since a copy that failed midway still reports what it managed.
 */
#include "LibraryCopyMode.h"

#include "batch/BatchRun.h"
#include "batch/BatchTexts.h"
#include "library/LibraryCopy.h"

namespace {

constexpr int kUnusableStatus = 2;

}  // namespace

int RunLibraryCopy(const QString &from, const QString &to, QTextStream &err)
{
    const LibraryCopyResult result = CopyLibrary(from, to);
    if (result.problem) {
        err << QStringLiteral("vornix: ") << *result.problem << '\n';
        err.flush();
    }
    if (result.opened) {
        err << kLibraryCopyText.arg(
                   QString::number(result.runsCopied), QString::number(result.recordsCopied),
                   QString::number(result.runsPresent), QString::number(result.runsRunning))
            << '\n';
    }
    err.flush();
    if (!result.problem)
        return 0;
    // Only reached with a problem: opened libraries mean a partial copy, status 1; otherwise
    // status 2.
    return result.opened ? kBatchFailedStatus : kUnusableStatus;
}
