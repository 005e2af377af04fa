/*
 * Reads the text once, character by character: an alternative grows until | or a space ends it, a
 * space also ends the word, and a finished word's alternatives go to the include or the exclude
 * list.
 */
#include "FilterWords.h"

namespace {

// One word as typed: its alternatives, and whether it began with an unquoted -.
struct TypedWord
{
    QStringList alternatives;
    bool leftOut = false;
};

}  // namespace

FilterWords ParseFilterWords(const QString &text)
{
    FilterWords words;
    TypedWord typed;
    QString alternative;
    bool quoted = false;
    bool started = false;  // the word has a character, quoted or not
    const auto endAlternative = [&] {
        if (!alternative.isEmpty())
            typed.alternatives << alternative;
        alternative.clear();
    };
    const auto endWord = [&] {
        endAlternative();
        if (typed.leftOut)
            words.exclude << typed.alternatives;
        else if (!typed.alternatives.isEmpty())
            words.include.push_back(typed.alternatives);
        typed = {};
        started = false;
    };
    // For example, a|b -"c d" gives include {{a, b}} and exclude {c d}.
    for (const QChar c : text) {
        if (c == u'"') {
            quoted = !quoted;
            // A quote counts as the word's start, so the - in "-a" is text, and so is one after an
            // empty pair of quotes.
            started = true;
        } else if (quoted) {
            alternative += c;
        } else if (c.isSpace()) {
            endWord();
        } else if (c == u'|') {
            endAlternative();
            started = true;
        } else if (c == u'-' && !started) {
            typed.leftOut = true;
            started = true;
        } else {
            alternative += c;
            started = true;
        }
    }
    // No space need follow the last word, so it is ended here.
    endWord();
    return words;
}
