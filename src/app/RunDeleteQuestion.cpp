/*
 * Goes through the makers once, counting the runs that are not the user's own and gathering their
 * makers' names, then picks the short or the long question.
 */
#include "RunDeleteQuestion.h"

#include <QStringList>

#include "app/LibraryWindowTexts.h"

QString RunDeleteQuestion(const std::vector<RunMaker> &makers, const RunMaker &self)
{
    qsizetype others = 0;
    QStringList names;
    for (const RunMaker &maker : makers) {
        if (maker.machine == self.machine && maker.user == self.user)
            continue;
        // Runs are counted here, not makers: three runs by one other user give 3 but a single
        // name.
        ++others;
        const QString name = MakerText(maker);
        names << (name.isEmpty() ? kUnknownMakerText : name);
    }
    const QString count = QString::number(makers.size());
    if (others == 0)
        return kConfirmDeleteRunsText.arg(count);
    names.sort();
    names.removeDuplicates();
    return kConfirmDeleteOthersRunsText.arg(count, QString::number(others),
                                            names.join(kMakerSeparator));
}
