// Splits each line of standard input (UTF-8) into words as the library's groups do and prints
// them joined by '|'; with --no-word-list by ICU alone, without the shipped list and the user's.
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include <QCoreApplication>
#include <QStringList>

#include "library/KeywordWords.h"

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vornix"));
    const bool bare = argc > 1 && std::strcmp(argv[1], "--no-word-list") == 0;
    const KeywordWords words(bare ? WordList() : WordList::Standard());
    std::string line;
    while (std::getline(std::cin, line)) {
        const QString keyword = QString::fromUtf8(line).trimmed();
        std::cout << words.Split(keyword).join(QLatin1Char('|')).toStdString() << '\n';
    }
    return 0;
}
