/*
 * Add counts keywords and index values per word in a hash, and Sorted orders a copy of the groups,
 * so more keywords may be added after it.
 */
#include "KeywordGroups.h"

#include <algorithm>

// Only a reference is kept: `words` must outlive this object.
KeywordGroups::KeywordGroups(const KeywordWords &words)
    : m_words(words)
{
}

void KeywordGroups::Add(const QString &keyword, std::optional<qint64> indexValue)
{
    for (const QString &word : m_words.GroupWords(keyword)) {
        WordGroup &group = m_groups[word];
        group.word = word;
        ++group.keywords;
        group.indexSum += indexValue.value_or(0);
    }
}

std::vector<WordGroup> KeywordGroups::Sorted(std::optional<qint64> limit) const
{
    std::vector<WordGroup> groups(m_groups.cbegin(), m_groups.cend());
    const auto before = [](const WordGroup &a, const WordGroup &b) {
        if (a.keywords != b.keywords)
            return a.keywords > b.keywords;
        if (a.indexSum != b.indexSum)
            return a.indexSum > b.indexSum;
        // Each word has one group, so this settles every tie and the hash's own order never shows.
        return a.word < b.word;
    };
    const auto kept =
        std::min<qint64>(limit.value_or(qint64(groups.size())), qint64(groups.size()));
    // Only the first `kept` groups are put in order; the rest are cut off next.
    std::partial_sort(groups.begin(), groups.begin() + kept, groups.end(), before);
    groups.resize(std::size_t(kept));
    return groups;
}
