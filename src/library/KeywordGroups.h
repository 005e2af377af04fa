#pragma once

#include <optional>
#include <vector>

#include <QHash>
#include <QString>

#include "library/KeywordWords.h"

// A root word (词根) of a list of keywords: how many keywords hold it and their summed index
// value.
struct WordGroup
{
    QString word;
    qint64 keywords = 0;
    qint64 indexSum = 0;
};

// Gathers the groups of keywords as they are added, each keyword counted once per word of its
// own (KeywordWords::GroupWords).
class KeywordGroups
{
public:
    explicit KeywordGroups(const KeywordWords &words);

    // A keyword without a measured index value adds nothing to the sums.
    void Add(const QString &keyword, std::optional<qint64> indexValue);

    // Most keywords first, then the larger sum, then the word; at most `limit`.
    std::vector<WordGroup> Sorted(std::optional<qint64> limit = std::nullopt) const;

private:
    const KeywordWords &m_words;
    QHash<QString, WordGroup> m_groups;
};
