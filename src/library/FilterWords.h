#pragma once

#include <vector>

#include <QString>
#include <QStringList>

// The words of a keyword filter as the user types them, separated by spaces: a keyword must hold
// each word, one of the alternatives of a word written a|b|c, and none of a -word (-a|b leaves out
// both). A word in double quotes may hold spaces, | and a leading -; a quote left open runs to the
// end. Empty alternatives and a lone - or | count for nothing.
struct FilterWords
{
    std::vector<QStringList> include;  // each word's alternatives
    QStringList exclude;
};

FilterWords ParseFilterWords(const QString &text);
