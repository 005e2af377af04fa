#pragma once

#include <limits>

#include <QSet>
#include <QString>
#include <QStringList>

// The words that a keyword's split keeps whole (词典): the list the program ships with for common
// brand and product words, and the user's own file beside the library, one word a line, which
// adds to it. Words are kept as a split compares them: NFKC and case-folded.
class WordList
{
public:
    // No words: the split is ICU's alone.
    WordList() = default;
    explicit WordList(const QStringList &words);

    // The shipped list with the user's file added, when there is one.
    static WordList Standard();
    // The shipped list alone.
    static WordList Shipped();

    // Adds the words of a word-list file's bytes: UTF-8 (a byte-order mark is skipped), else GBK;
    // blank lines and spaces around a word are ignored.
    void AddFileBytes(const QByteArray &bytes);
    void Add(const QString &word);

    bool IsEmpty() const { return m_words.isEmpty(); }
    qsizetype Size() const { return m_words.size(); }
    // The length of the longest listed word, `most` long at most, that `text` holds at `from`;
    // 0 for none.
    qsizetype LongestAt(const QString &text, qsizetype from,
                        qsizetype most = std::numeric_limits<qsizetype>::max()) const;

private:
    QSet<QString> m_words;
    qsizetype m_longest = 0;
};

// The user's word list: words.txt in the program's data folder, beside the library file.
QString UserWordListPath();

// A keyword's text as the split and the word list compare it.
QString FoldedWordText(const QString &text);
