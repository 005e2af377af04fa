#include "ResultRecord.h"

#include <QStringList>

#include "crawl/GbkText.h"
#include "crawl/KeywordForms.h"

QString OriginText(const ResultRecord &record)
{
    // Each keyword is decoded alone: a byte that GBK cannot read must not swallow the " > ".
    QStringList keywords;
    for (const std::string &keyword : record.origin)
        keywords << FromGbk(keyword);
    return keywords.join(QStringLiteral(" > "));
}

std::string KeywordForBox(const ResultRecord &record)
{
    return Percent20AsSpaces(record.keyword);
}
