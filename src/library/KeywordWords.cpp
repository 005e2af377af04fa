/*
 * Cuts a keyword into words in one pass from left to right over its folded text. At each place a
 * run of letters and digits is taken first, then the longest listed word; a Chinese character that
 * neither covers waits in a buffer. The buffer goes to ICU's word break once something else ends
 * the stretch, so ICU sees whole stretches and the words keep the keyword's order. The grouping
 * step filters this same split, so both lists agree on where words begin and end.
 */
#include "KeywordWords.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <QSet>

namespace {

// Chinese, which ICU's dictionary splits.
bool IsHan(char32_t c)
{
    return QChar::script(c) == QChar::Script_Han;
}

// Letters and digits of other scripts: one word while they run.
bool IsLatinOrDigit(char32_t c)
{
    // Marks count too, so that a combining accent does not cut the word it stands in.
    return !IsHan(c) && (QChar::isLetterOrNumber(c) || QChar::isMark(c));
}

// The code point at `at` and how many UTF-16 units it takes.
std::pair<char32_t, qsizetype> CodePointAt(const QString &text, qsizetype at)
{
    // Half a surrogate pair comes back as itself with a length of 1, so a walk over damaged text
    // still moves on and does not read past the end.
    const QChar c = text.at(at);
    if (c.isHighSurrogate() && at + 1 < text.size() && text.at(at + 1).isLowSurrogate())
        return {QChar::surrogateToUcs4(c, text.at(at + 1)), 2};
    return {c.unicode(), 1};
}

}  // namespace

KeywordWords::KeywordWords(WordList list)
    : m_list(std::move(list))
{
    UErrorCode status = U_ZERO_ERROR;
    // Splitting moves this iterator although Split is const, which is why threads cannot share a
    // splitter.
    m_chinese.reset(icu::BreakIterator::createWordInstance(icu::Locale::getChinese(), status));
    if (U_FAILURE(status))
        m_chinese.reset();
}

KeywordWords::~KeywordWords() = default;

QStringList KeywordWords::Split(const QString &keyword) const
{
    const QString text = FoldedWordText(keyword);
    QStringList words;
    QString chinese;  // the Chinese since the last listed word, for ICU
    // Has to run before any other word is appended, or the buffered Chinese would land behind it.
    const auto endChinese = [&] {
        SplitChinese(chinese, words);
        chinese.clear();
    };
    qsizetype at = 0;
    while (at < text.size()) {
        const auto [c, units] = CodePointAt(text, at);
        if (IsLatinOrDigit(c)) {
            endChinese();
            qsizetype end = at;
            while (end < text.size() && IsLatinOrDigit(CodePointAt(text, end).first))
                end += CodePointAt(text, end).second;
            words << text.mid(at, end - at);
            at = end;
            continue;
        }
        if (!IsHan(c)) {
            endChinese();  // spaces and punctuation part words and are none
            at += units;
            continue;
        }
        // A listed word that ends within a run of letters or digits would cut the run: a
        // shorter one may not.
        const auto cutsRun = [&](qsizetype length) {
            // With 苹果1 listed and 苹果15 in the text, the 1 and the 5 sit on either side of the cut,
            // so length 3 is refused and the next try asks for at most 2.
            return at + length < text.size() &&
                IsLatinOrDigit(CodePointAt(text, at + length - 1).first) &&
                IsLatinOrDigit(CodePointAt(text, at + length).first);
        };
        qsizetype listed = m_list.LongestAt(text, at);
        while (listed > 0 && cutsRun(listed))
            listed = m_list.LongestAt(text, at, listed - 1);
        if (listed > 0) {
            endChinese();
            words << text.mid(at, listed);
            at += listed;
            continue;
        }
        chinese += text.mid(at, units);
        at += units;
    }
    endChinese();
    return words;
}

void KeywordWords::SplitChinese(const QString &text, QStringList &words) const
{
    if (text.isEmpty())
        return;
    // Without ICU's word break the whole stretch stays one word.
    if (!m_chinese) {
        words << text;
        return;
    }
    // The iterator reads this string in place, so it has to outlive the loop. Both libraries count
    // in UTF-16 units, which lets ICU's boundaries serve as positions in the QString.
    const icu::UnicodeString unicode(reinterpret_cast<const UChar *>(text.utf16()),
                                     int32_t(text.size()));
    m_chinese->setText(unicode);
    int32_t start = m_chinese->first();
    for (int32_t end = m_chinese->next(); end != icu::BreakIterator::DONE;
         start = end, end = m_chinese->next())
        words << text.mid(start, end - start);
}

QStringList KeywordWords::GroupWords(const QString &keyword) const
{
    QStringList groups;
    for (const QString &word : Split(keyword)) {
        // A single Latin letter or digit does stay a group word.
        const bool singleChinese = word.size() == 1 && IsHan(word.at(0).unicode());
        if (singleChinese || IsFunctionWord(word) || groups.contains(word))
            continue;
        groups << word;
    }
    return groups;
}

bool IsFunctionWord(const QString &word)
{
    // Particles, conjunctions and prepositions: they join the words that say what is searched.
    static const QSet<QString> kFunctionWords = {
        QStringLiteral("的"),   QStringLiteral("了"),   QStringLiteral("和"),
        QStringLiteral("吗"),   QStringLiteral("呢"),   QStringLiteral("啊"),
        QStringLiteral("与"),   QStringLiteral("及"),   QStringLiteral("或"),
        QStringLiteral("吧"),   QStringLiteral("呀"),   QStringLiteral("着"),
        QStringLiteral("过"),   QStringLiteral("是"),   QStringLiteral("在"),
        QStringLiteral("把"),   QStringLiteral("被"),   QStringLiteral("给"),
        QStringLiteral("跟"),   QStringLiteral("而"),   QStringLiteral("并"),
        QStringLiteral("之"),   QStringLiteral("或者"), QStringLiteral("以及"),
        QStringLiteral("还是"), QStringLiteral("而且"), QStringLiteral("并且"),
        QStringLiteral("但是"), QStringLiteral("的话"), QStringLiteral("一下"),
        QStringLiteral("还有"), QStringLiteral("对于"),
    };
    return kFunctionWords.contains(word);
}
