/*
 * Tests the command line from inside and from outside. In process, table rows go through
 * CommandLine::Read and the request that comes back is compared with what the row expects; from
 * outside, the built program is started and its output and exit status are examined. Qt Test hands
 * the rows of a _data method one at a time to the method of the same name, which fetches the
 * columns by name. The last test holds the names in the help text against the manual page, without
 * starting the program.
 */
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "app/CommandLine.h"
#include "library/LibrarySchema.h"

// Lets the enum be the type of a test-data column, which Qt Test stores and checks by meta-type.
// The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(CommandLineRequest::Mode)

class CommandLineTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs the private slots in the order of their declaration. A slot ending in "_data"
    // is not a test of its own but runs before its partner to fill the table.
    void readsArguments_data();
    void readsArguments();
    void answersWithoutDisplay_data();
    void answersWithoutDisplay();
    void opensTheWindowWithQtOptions();
    void manualPageKeepsStepWithHelp();
};

// A row holds the arguments without the program's name, the expected mode and the exact error
// text; an empty error means that the arguments are accepted. For accepted rows readsArguments
// also works out expected option values from the same argument list, so a new row has to spell its
// options in a form that method can look up.
void CommandLineTest::readsArguments_data()
{
    using Mode = CommandLineRequest::Mode;
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<QString>("error");

    QTest::newRow("none") << QStringList{} << Mode::Window << QString();
    QTest::newRow("--help") << QStringList{QStringLiteral("--help")} << Mode::Help << QString();
    QTest::newRow("-h") << QStringList{QStringLiteral("-h")} << Mode::Help << QString();
    QTest::newRow("--version") << QStringList{QStringLiteral("--version")} << Mode::Version
                               << QString();
    QTest::newRow("-v") << QStringList{QStringLiteral("-v")} << Mode::Version << QString();
    // The version option stands first here, so the row would fail if the first of the two decided
    // the mode.
    QTest::newRow("help wins") << QStringList{QStringLiteral("--version"), QStringLiteral("--help")}
                               << Mode::Help << QString();
    QTest::newRow("unknown long") << QStringList{QStringLiteral("--bogus")} << Mode::UsageError
                                  << QStringLiteral("Unknown option 'bogus'.");
    QTest::newRow("unknown short") << QStringList{QStringLiteral("-x")} << Mode::UsageError
                                   << QStringLiteral("Unknown option 'x'.");
    // A wrong option is reported even where help was asked for, so a typo does not vanish behind
    // the help text.
    QTest::newRow("unknown beside help")
        << QStringList{QStringLiteral("--help"), QStringLiteral("--bogus")} << Mode::UsageError
        << QStringLiteral("Unknown option 'bogus'.");
    QTest::newRow("value to a flag")
        << QStringList{QStringLiteral("--version=2")} << Mode::UsageError
        << QStringLiteral("Unexpected value after '--version'.");
    // Files open in the window's seed list; a batch names its seeds with --batch.
    QTest::newRow("seed files") << QStringList{QStringLiteral("a.txt"), QStringLiteral("b.csv")}
                                << Mode::Window << QString();
    // "s.txt" is taken as the value of --batch, which leaves "seeds.txt" over. The same bare name
    // without --batch would be a seed file for the window.
    QTest::newRow("positional beside a batch")
        << QStringList{QStringLiteral("--batch"), QStringLiteral("s.txt"),
                       QStringLiteral("seeds.txt")}
        << Mode::UsageError << QStringLiteral("Unexpected argument 'seeds.txt'.");
    QTest::newRow("batch") << QStringList{QStringLiteral("--batch"), QStringLiteral("s.txt"),
                                          QStringLiteral("--depth"), QStringLiteral("3")}
                           << Mode::Batch << QString();
    QTest::newRow("batch option alone")
        << QStringList{QStringLiteral("--depth"), QStringLiteral("2")} << Mode::UsageError
        << QStringLiteral("'--depth' needs '--batch'.");
    // --retry-failed leads to Batch mode without any seed file being named, and it accepts
    // --library and --interval as a batch does.
    QTest::newRow("retry failed") << QStringList{QStringLiteral("--retry-failed"),
                                                 QStringLiteral("--library"),
                                                 QStringLiteral("l.sqlite"),
                                                 QStringLiteral("--interval"), QStringLiteral("2")}
                                  << Mode::Batch << QString();
    QTest::newRow("retry failed keeps each run's depth")
        << QStringList{QStringLiteral("--retry-failed"), QStringLiteral("--depth"),
                       QStringLiteral("2")}
        << Mode::UsageError << QStringLiteral("'--depth' does not go with '--retry-failed'.");
    QTest::newRow("retry failed or seeds")
        << QStringList{QStringLiteral("--retry-failed"), QStringLiteral("--batch"),
                       QStringLiteral("s.txt")}
        << Mode::UsageError << QStringLiteral("'--batch' does not go with '--retry-failed'.");
    // --batch is the last argument, so there is nothing to take as its value. That differs from
    // "--batch=" further down, where a value is given but empty, and the message differs with it.
    QTest::newRow("batch without seeds")
        << QStringList{QStringLiteral("--batch")} << Mode::UsageError
        << QStringLiteral("Missing value after '--batch'.");
    // "offscreen" belongs to -platform and must not be left over as a file: readsArguments expects
    // an empty seed file list for this row.
    QTest::newRow("Qt's platform")
        << QStringList{QStringLiteral("-platform"), QStringLiteral("offscreen")} << Mode::Window
        << QString();
    QTest::newRow("Qt's style") << QStringList{QStringLiteral("-style"), QStringLiteral("fusion")}
                                << Mode::Window << QString();
    // Qt's options are also taken with two dashes and with the value joined by "=". --reverse has
    // no value, so the argument after it is read as an option of its own.
    QTest::newRow("Qt's options, two dashes and '='")
        << QStringList{QStringLiteral("--reverse"), QStringLiteral("-stylesheet=a.qss")}
        << Mode::Window << QString();
    // An option of Qt's does not settle the mode by itself; help is still the answer.
    QTest::newRow("Qt's option beside help")
        << QStringList{QStringLiteral("-platform"), QStringLiteral("offscreen"),
                       QStringLiteral("--help")}
        << Mode::Help << QString();
    QTest::newRow("Qt's option without its value")
        << QStringList{QStringLiteral("-platform")} << Mode::UsageError
        << QStringLiteral("Missing value after '-platform'.");
    QTest::newRow("Qt's option in a batch")
        << QStringList{QStringLiteral("--batch"), QStringLiteral("s.txt"),
                       QStringLiteral("-platform"), QStringLiteral("offscreen")}
        << Mode::UsageError << QStringLiteral("'-platform' is for the window, not for '--batch'.");
    // Qt's option does not stand in for --batch, so --depth is refused with the same text as when
    // it is given alone.
    QTest::newRow("batch option beside Qt's")
        << QStringList{QStringLiteral("-platform"), QStringLiteral("offscreen"),
                       QStringLiteral("--depth"), QStringLiteral("2")}
        << Mode::UsageError << QStringLiteral("'--depth' needs '--batch'.");
    QTest::newRow("unknown beside Qt's")
        << QStringList{QStringLiteral("-style"), QStringLiteral("fusion"),
                       QStringLiteral("--bogus")}
        << Mode::UsageError << QStringLiteral("Unknown option 'bogus'.");
    // Puts the extra arguments behind "--batch s.txt", so that a row shows only what it is about.
    // Latin-1 is enough because the rows pass nothing but ASCII here.
    const auto batchWith = [](std::initializer_list<const char *> extra) {
        QStringList arguments{QStringLiteral("--batch"), QStringLiteral("s.txt")};
        for (const char *argument : extra)
            arguments << QString::fromLatin1(argument);
        return arguments;
    };
    // This row and the next take both ends of the accepted pause, 0 and 86400; the two refused
    // values after them, 86401 and -1, lie just outside. A pause of 0 must also stay apart from no
    // pause option at all, which readsArguments expects to give 60.
    QTest::newRow("no pause, resume")
        << batchWith({"--block-pause", "0", "--from", "4"}) << Mode::Batch << QString();
    QTest::newRow("longest pause, overwrite, keep asking")
        << batchWith({"--block-pause", "86400", "--overwrite", "--keep-asking"}) << Mode::Batch
        << QString();
    QTest::newRow("pause too long")
        << batchWith({"--block-pause", "86401"}) << Mode::UsageError
        << QStringLiteral("Block pause must be whole seconds, 0 to 86400, not '86401'.");
    // "-1" begins with a dash but is still taken as the option's value. The complaint is therefore
    // about the range and not about an unknown option "1".
    QTest::newRow("pause negative")
        << batchWith({"--block-pause", "-1"}) << Mode::UsageError
        << QStringLiteral("Block pause must be whole seconds, 0 to 86400, not '-1'.");
    // Seed numbers start at 1. A number out of range and a word that is no number, as in the next
    // row, give the same text with the value quoted.
    QTest::newRow("from 0") << batchWith({"--from", "0"}) << Mode::UsageError
                            << QStringLiteral("From must be a seed number, 1 or more, not '0'.");
    QTest::newRow("from text") << batchWith({"--from", "two"}) << Mode::UsageError
                               << QStringLiteral(
                                      "From must be a seed number, 1 or more, not 'two'.");
    QTest::newRow("from and overwrite")
        << batchWith({"--from", "2", "--overwrite"}) << Mode::UsageError
        << QStringLiteral("'--from' resumes a batch, '--overwrite' replaces it: give one of them.");
    QTest::newRow("keep asking alone")
        << QStringList{QStringLiteral("--keep-asking")} << Mode::UsageError
        << QStringLiteral("'--keep-asking' needs '--batch'.");
    QTest::newRow("overwrite alone")
        << QStringList{QStringLiteral("--overwrite")} << Mode::UsageError
        << QStringLiteral("'--overwrite' needs '--batch'.");
    // The only accepted row in Refresh mode. readsArguments repeats its values (30 days, limit 5,
    // interval 2 and the filter) as constants, so the row and those checks have to change
    // together, and another accepted Refresh row would need the same values. The filter holds a
    // space and stays one argument.
    QTest::newRow("refresh")
        << QStringList{QStringLiteral("--refresh"), QStringLiteral("--library"),
                       QStringLiteral("l.sqlite"),  QStringLiteral("--older-than"),
                       QStringLiteral("30"),        QStringLiteral("--filter"),
                       QStringLiteral("手机 -壳"),  QStringLiteral("--limit"),
                       QStringLiteral("5"),         QStringLiteral("--interval"),
                       QStringLiteral("2")}
        << Mode::Refresh << QString();
    // FROM is the value of --library-copy, while TO is the plain argument after it. readsArguments
    // reads the two back from positions 1 and 2 of this list.
    QTest::newRow("library copy") << QStringList{QStringLiteral("--library-copy"),
                                                 QStringLiteral("local.sqlite"),
                                                 QStringLiteral("postgresql://team@db/library")}
                                  << Mode::LibraryCopy << QString();
    QTest::newRow("library copy without TO")
        << QStringList{QStringLiteral("--library-copy"), QStringLiteral("local.sqlite")}
        << Mode::UsageError
        << QStringLiteral("'--library-copy FROM' needs the library TO after it.");
    QTest::newRow("library copy with a batch option")
        << QStringList{QStringLiteral("--library-copy"), QStringLiteral("a.sqlite"),
                       QStringLiteral("b.sqlite"), QStringLiteral("--depth"), QStringLiteral("2")}
        << Mode::UsageError << QStringLiteral("'--depth' is not for '--library-copy'.");
    // The first plain argument becomes TO, so only the one after it is unexpected.
    QTest::newRow("library copy with a third library")
        << QStringList{QStringLiteral("--library-copy"), QStringLiteral("a.sqlite"),
                       QStringLiteral("b.sqlite"), QStringLiteral("c.sqlite")}
        << Mode::UsageError << QStringLiteral("Unexpected argument 'c.sqlite'.");
    QTest::newRow("refresh limit 0")
        << QStringList{QStringLiteral("--refresh"), QStringLiteral("--limit"), QStringLiteral("0")}
        << Mode::UsageError
        << QStringLiteral("'--limit' must be a whole number, 1 or more, not '0'.");
    QTest::newRow("refresh with a batch option")
        << QStringList{QStringLiteral("--refresh"), QStringLiteral("--depth"), QStringLiteral("2")}
        << Mode::UsageError << QStringLiteral("'--depth' is not for '--refresh'.");
    QTest::newRow("older than alone")
        << QStringList{QStringLiteral("--older-than"), QStringLiteral("3")} << Mode::UsageError
        << QStringLiteral("'--older-than' needs '--refresh'.");
    // A value given twice would silently lose one of them; an empty one would silently mean
    // the default.
    for (const char *option : {"--depth", "--library", "--out", "--batch", "--limit"}) {
        const QString name = QString::fromLatin1(option);
        // The rows build on batchWith, so --batch occurs three times in its own row ("s.txt", "2"
        // and "3") and the other options twice; the text is the same for both. The option's name
        // goes into the tag so that each row can be told apart in a report.
        QTest::newRow(qPrintable(name + QStringLiteral(" twice")))
            << batchWith({option, "2", option, "3"}) << Mode::UsageError
            << QStringLiteral("'%1' is given more than once.").arg(name);
    }
    // The joined and the separate spelling count as the same option, and giving the same value
    // both times does not excuse the repetition.
    QTest::newRow("--depth twice, once with '='")
        << batchWith({"--depth=2", "--depth", "2"}) << Mode::UsageError
        << QStringLiteral("'--depth' is given more than once.");
    QTest::newRow("--interval thrice")
        << batchWith({"--interval", "1", "--interval", "2", "--interval", "3"}) << Mode::UsageError
        << QStringLiteral("'--interval' is given more than once.");
    QTest::newRow("--library= in a batch") << batchWith({"--library="}) << Mode::UsageError
                                           << QStringLiteral("Empty value after '--library'.");
    // Here the empty value is an argument of its own, as a shell passes it for '' or for an empty
    // quoted variable. It is refused with the same text as the joined "--library=" above.
    QTest::newRow("--library '' in a refresh")
        << QStringList{QStringLiteral("--refresh"), QStringLiteral("--library"), QString()}
        << Mode::UsageError << QStringLiteral("Empty value after '--library'.");
    QTest::newRow("--out=") << batchWith({"--out="}) << Mode::UsageError
                            << QStringLiteral("Empty value after '--out'.");
    QTest::newRow("--batch=") << QStringList{QStringLiteral("--batch=")} << Mode::UsageError
                              << QStringLiteral("Empty value after '--batch'.");
    QTest::newRow("--library-copy= and an empty TO")
        << QStringList{QStringLiteral("--library-copy="), QStringLiteral("b.sqlite")}
        << Mode::UsageError << QStringLiteral("Empty value after '--library-copy'.");
    // TO is a plain argument and not an option's value, so an empty one has a message of its own.
    // It counts as given but empty, unlike the row above that leaves TO out altogether.
    QTest::newRow("--library-copy with an empty TO")
        << QStringList{QStringLiteral("--library-copy"), QStringLiteral("a.sqlite"), QString()}
        << Mode::UsageError << QStringLiteral("Empty library TO after '--library-copy FROM'.");
    // A flag carries no value, so a repetition has nothing to lose and is accepted, unlike the
    // options with values above.
    QTest::newRow("a flag twice is the flag")
        << batchWith({"--overwrite", "--overwrite"}) << Mode::Batch << QString();
    // A batch takes at most N seeds; what a re-check alone chooses by is refused, not ignored.
    QTest::newRow("batch limit") << batchWith({"--limit", "5", "--from", "3"}) << Mode::Batch
                                 << QString();
    QTest::newRow("batch limit 0")
        << batchWith({"--limit", "0"}) << Mode::UsageError
        << QStringLiteral("'--limit' must be a whole number, 1 or more, not '0'.");
    QTest::newRow("batch older than") << batchWith({"--older-than", "3"}) << Mode::UsageError
                                      << QStringLiteral("'--older-than' is for '--refresh'.");
    QTest::newRow("batch filter")
        << batchWith({"--filter", "a"}) << Mode::UsageError
        << QStringLiteral("'--filter' is for '--refresh', '--export' or '--groups'.");
    QTest::newRow("retry limit") << QStringList{QStringLiteral("--retry-failed"),
                                                QStringLiteral("--limit"), QStringLiteral("2")}
                                 << Mode::Batch << QString();
    QTest::newRow("limit alone")
        << QStringList{QStringLiteral("--limit"), QStringLiteral("2")} << Mode::UsageError
        << QStringLiteral(
               "'--limit' needs '--batch', '--retry-failed', '--refresh' or '--groups'.");
    // The long and the short spelling must both set the quiet option; readsArguments accepts
    // either name when it works out what to expect.
    QTest::newRow("quiet batch") << batchWith({"--quiet"}) << Mode::Batch << QString();
    QTest::newRow("-q batch") << batchWith({"-q"}) << Mode::Batch << QString();
    QTest::newRow("quiet alone")
        << QStringList{QStringLiteral("--quiet")} << Mode::UsageError
        << QStringLiteral("'--quiet' needs '--batch', '--retry-failed', '--refresh', '--export' "
                          "or '--groups'.");
    // --export and --groups read the library: the window's filter, --out for the export's file
    // by its name, --limit for the words.
    const auto listing = [](const char *mode, std::initializer_list<const char *> rest) {
        // The library's name is fixed because readsArguments compares it with "l.sqlite" for each
        // accepted listing row. The remaining arguments are read as UTF-8, since some filters hold
        // Chinese text that Latin-1 would garble.
        QStringList arguments{QString::fromLatin1(mode), QStringLiteral("--library"),
                              QStringLiteral("l.sqlite")};
        for (const char *argument : rest)
            arguments << QString::fromUtf8(argument);
        return arguments;
    };
    QTest::newRow("export") << listing("--export", {"--filter", "手机 -壳"}) << Mode::Export
                            << QString();
    // The ending is recognised in capitals too, and the name has to come back as it was typed:
    // readsArguments compares it with "k.XLSX".
    QTest::newRow("export to a workbook")
        << listing("--export", {"--out", "k.XLSX", "-q"}) << Mode::Export << QString();
    QTest::newRow("export to a text file")
        << listing("--export", {"--out=k.txt"}) << Mode::Export << QString();
    // The ending is judged while the arguments are read, so an unusable file name is a usage error
    // like the others.
    QTest::newRow("export to a strange file")
        << listing("--export", {"--out", "k.doc"}) << Mode::UsageError
        << QStringLiteral("'--out' must name a .csv, .xlsx or .txt file, not 'k.doc'.");
    QTest::newRow("export limit") << listing("--export", {"--limit", "3"}) << Mode::UsageError
                                  << QStringLiteral("'--limit' is not for '--export'.");
    QTest::newRow("export depth") << listing("--export", {"--depth", "3"}) << Mode::UsageError
                                  << QStringLiteral("'--depth' is not for '--export'.");
    QTest::newRow("groups") << listing("--groups", {"--limit", "20", "--filter", "手机 -壳"})
                            << Mode::Groups << QString();
    QTest::newRow("groups out") << listing("--groups", {"--out", "g.csv"}) << Mode::UsageError
                                << QStringLiteral("'--out' is not for '--groups'.");
    QTest::newRow("groups limit 0")
        << listing("--groups", {"--limit", "0"}) << Mode::UsageError
        << QStringLiteral("'--limit' must be a whole number, 1 or more, not '0'.");
    // Leaving --filter out is allowed, but an explicitly empty one is refused.
    QTest::newRow("groups empty filter") << listing("--groups", {"--filter="}) << Mode::UsageError
                                         << QStringLiteral("Empty value after '--filter'.");
    QTest::newRow("groups filter twice")
        << listing("--groups", {"--filter", "a", "--filter", "b"}) << Mode::UsageError
        << QStringLiteral("'--filter' is given more than once.");
    // Two modes that both read the library get a message that tells them apart. The next row shows
    // the general text for a mode that does not go with --export.
    QTest::newRow("export and groups")
        << listing("--export", {"--groups"}) << Mode::UsageError
        << QStringLiteral("'--export' writes the keywords, '--groups' their words: give one of "
                          "them.");
    QTest::newRow("export and refresh")
        << listing("--export", {"--refresh"}) << Mode::UsageError
        << QStringLiteral("'--refresh' does not go with '--export'.");
    // "fusion" is still taken as the value of -style, so the fault named is the option and not an
    // unexpected argument.
    QTest::newRow("groups with Qt's option")
        << listing("--groups", {"-style", "fusion"}) << Mode::UsageError
        << QStringLiteral("'-style' is for the window, not for '--groups'.");
    // The file to write is named by --out; a plain argument does not take its place.
    QTest::newRow("export with a file argument")
        << listing("--export", {"k.csv"}) << Mode::UsageError
        << QStringLiteral("Unexpected argument 'k.csv'.");
    QTest::newRow("filter alone") << QStringList{QStringLiteral("--filter"), QStringLiteral("a")}
                                  << Mode::UsageError
                                  << QStringLiteral(
                                         "'--filter' needs '--refresh', '--export' or '--groups'.");
    QTest::newRow("quiet library copy")
        << QStringList{QStringLiteral("--library-copy"), QStringLiteral("a.sqlite"),
                       QStringLiteral("b.sqlite"), QStringLiteral("--quiet")}
        << Mode::UsageError << QStringLiteral("'--quiet' is not for '--library-copy'.");
}

// Reads one row's arguments, compares mode and error, then checks the options that belong to the
// resulting mode. For batches and listings the expected values come from the row's own arguments,
// which saves a column per option. That works only where name and value are separate arguments: a
// joined "--from=4" would be looked up as absent.
void CommandLineTest::readsArguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(CommandLineRequest::Mode, mode);
    QFETCH(QString, error);

    CommandLine commandLine;
    // Read takes the list as a program receives it, with the program's name first; "vornix" fills
    // that place.
    const CommandLineRequest request =
        commandLine.Read(QStringList{QStringLiteral("vornix")} + arguments);
    // QCOMPARE leaves the method when the values differ, so the blocks below run only for a row
    // whose mode came out as expected.
    QCOMPARE(request.mode, mode);
    QCOMPARE(request.error, error);
    if (mode == CommandLineRequest::Mode::Batch) {
        const BatchOptions &batch = request.batch;
        // Finds the option and converts the argument after it. In "--batch s.txt --block-pause 0
        // --from 4" the name --from is at 4 and its value at 5, which gives 4. An absent option
        // gives an empty optional, so that a given 0 stays distinct from nothing. The option must
        // not be the last argument, which holds for accepted rows because it needs a value.
        const auto valueOf = [&arguments](const QString &name) {
            const qsizetype at = arguments.indexOf(name);
            return at < 0 ? std::optional<int>() : arguments.at(at + 1).toInt();
        };
        // 60 is the pause expected when the option is absent; a given 0 is kept, because value_or
        // replaces only an empty optional.
        QCOMPARE(batch.blockPause, valueOf(QStringLiteral("--block-pause")).value_or(60));
        QCOMPARE(batch.from, valueOf(QStringLiteral("--from")));
        QCOMPARE(batch.overwrite, arguments.contains(QStringLiteral("--overwrite")));
        QCOMPARE(batch.keepAsking, arguments.contains(QStringLiteral("--keep-asking")));
        QCOMPARE(batch.limit, valueOf(QStringLiteral("--limit")));
        QCOMPARE(batch.quiet,
                 arguments.contains(QStringLiteral("--quiet")) ||
                     arguments.contains(QStringLiteral("-q")));
    }
    if (mode == CommandLineRequest::Mode::Export || mode == CommandLineRequest::Mode::Groups) {
        const ListingOptions &listing = request.listing;
        // An absent option gives a null string, which compares equal to an empty one, so the
        // checks below also hold for options that the row leaves out.
        const auto valueOf = [&arguments](const QString &name) {
            const qsizetype at = arguments.indexOf(name);
            return at < 0 ? QString() : arguments.at(at + 1);
        };
        QCOMPARE(listing.library, QStringLiteral("l.sqlite"));
        QCOMPARE(listing.filter, valueOf(QStringLiteral("--filter")));
        // Without the option both sides come to 0, since a null string converts to 0. That cannot
        // hide a given limit, because a limit of 0 is refused as a usage error.
        QCOMPARE(listing.limit.value_or(0), valueOf(QStringLiteral("--limit")).toInt());
        QCOMPARE(listing.quiet, arguments.contains(QStringLiteral("-q")));
        // This row joins name and value in one argument, so valueOf would not find "--out" and
        // would expect an empty name.
        if (!arguments.contains(QStringLiteral("--out=k.txt")))
            QCOMPARE(listing.out, valueOf(QStringLiteral("--out")));
    }
    if (mode == CommandLineRequest::Mode::Window) {
        // The seed files row holds nothing else; Qt's options and their values are none.
        const bool files = QByteArray(QTest::currentDataTag()) == "seed files";
        // For Qt's options the list must be empty: "-platform offscreen" would otherwise offer
        // "offscreen" as a file to open.
        QCOMPARE(request.seedFiles, files ? arguments : QStringList());
    }
    if (mode == CommandLineRequest::Mode::LibraryCopy) {
        // Position 0 holds --library-copy itself, so FROM is at 1 and TO at 2. An accepted copy
        // row has to begin with the option for this to hold.
        QCOMPARE(request.copyFrom, arguments.at(1));
        QCOMPARE(request.copyTo, arguments.at(2));
    }
    if (mode == CommandLineRequest::Mode::Refresh) {
        const RefreshOptions &refresh = request.refresh;
        QCOMPARE(refresh.library, QStringLiteral("l.sqlite"));
        QCOMPARE(refresh.olderThanDays, std::optional(30));
        QCOMPARE(refresh.filter, QStringLiteral("手机 -壳"));
        QCOMPARE(refresh.limit, std::optional(5));
        QCOMPARE(refresh.interval, 2);
    }
}

// The output columns are regular expressions that need to match only somewhere in the text, so the
// rows anchor them with "^" and "$" where nothing else may appear. "^$" demands that a stream
// stays empty, which also pins down whether an answer goes to standard output or standard error.
void CommandLineTest::answersWithoutDisplay_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitStatus");
    QTest::addColumn<QString>("standardOutput");  // patterns
    QTest::addColumn<QString>("standardError");

    // Escaped because a dot in the version would otherwise match any character.
    const QString version = QRegularExpression::escape(QStringLiteral(VORNIX_EXPECTED_VERSION));
    const QString usage = QStringLiteral("Usage: vornix \\[options\\]\n");
    // The library version comes from the schema's constant, so raising it there needs no change in
    // this row.
    QTest::newRow("--version") << QStringList{QStringLiteral("--version")} << 0
                               << QStringLiteral("^vornix %1\nkeyword library version %2 "
                                                 "\\(a file's PRAGMA user_version, a "
                                                 "server's library_version table\\)\n$")
                                      .arg(version, QString::number(kLibraryVersion))
                               << QStringLiteral("^$");
    // A dot does not match a line break in these patterns, so "(.|\n)*" is what spans the lines in
    // between. The help has to begin with the usage line, then list the version option and later
    // name the Sogou variable.
    QTest::newRow("--help")
        << QStringList{QStringLiteral("--help")} << 0
        << QStringLiteral("^%1(.|\n)*  -v, --version  (.|\n)*VORNIX_SOGOU_HOST").arg(usage)
        << QStringLiteral("^$");
    // A usage error is the fault and where to read more, two lines, not the whole help.
    const QString tryHelp = QStringLiteral("Try 'vornix --help' for more information.\n$");
    QTest::newRow("unknown option")
        << QStringList{QStringLiteral("--bogus")} << 2 << QStringLiteral("^$")
        << QStringLiteral("^vornix: Unknown option 'bogus'.\n%1").arg(tryHelp);
    QTest::newRow("positional")
        << QStringList{QStringLiteral("--batch"), QStringLiteral("s.txt"),
                       QStringLiteral("seeds.txt")}
        << 2 << QStringLiteral("^$")
        << QStringLiteral("^vornix: Unexpected argument 'seeds.txt'.\n%1").arg(tryHelp);
    QTest::newRow("repeated option")
        << QStringList{QStringLiteral("--batch"), QStringLiteral("s.txt"),
                       QStringLiteral("--depth"), QStringLiteral("2"), QStringLiteral("--depth=3")}
        << 2 << QStringLiteral("^$")
        << QStringLiteral("^vornix: '--depth' is given more than once.\n%1").arg(tryHelp);
    // Listing a library that is not there makes none.
    QTest::newRow("export without a library")
        << QStringList{QStringLiteral("--export")} << 2 << QStringLiteral("^$")
        << QStringLiteral("^vornix: No keyword library at '[^']*library.sqlite'.\n$");
    // The library lies in a temporary directory whose name changes from run to run, so the pattern
    // takes anything up to the closing quote. The status is 2 as for a usage error, but no "Try"
    // line follows.
    QTest::newRow("groups without a library")
        << QStringList{QStringLiteral("--groups"), QStringLiteral("--limit"), QStringLiteral("5")}
        << 2 << QStringLiteral("^$")
        << QStringLiteral("^vornix: No keyword library at '[^']*library.sqlite'.\n$");
    // The offscreen platform does not take X11's -display, so it is left over once Qt has run;
    // Qt may warn first.
    QTest::newRow("Qt's option that Qt left")
        << QStringList{QStringLiteral("-platform"), QStringLiteral("offscreen"),
                       QStringLiteral("-display"), QStringLiteral(":9")}
        << 2 << QStringLiteral("^$")
        << QStringLiteral("vornix: Unknown option 'display'.\n%1").arg(tryHelp);
}

namespace {

// The built program, started with no display and no platform chosen: creating any window
// system object would make it fail, unless its arguments choose a platform. A window it opens
// keeps its runs in a library of the test's own.
void StartWithoutDisplay(QProcess &program, const QStringList &arguments)
{
    // Static, so that the directory outlives this call and serves all the programs started here. A
    // local one would be deleted on return, while the program may still be using it.
    static const QTemporaryDir libraryDir;
    // The rest of the environment is passed on, since the program may need it to start at all, for
    // instance to find its shared libraries.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString &name : {QStringLiteral("DISPLAY"), QStringLiteral("WAYLAND_DISPLAY"),
                                QStringLiteral("QT_QPA_PLATFORM")})
        environment.remove(name);
    environment.insert(QStringLiteral("VORNIX_LIBRARY"),
                       libraryDir.filePath(QStringLiteral("library.sqlite")));
    program.setProcessEnvironment(environment);
    // Returns without waiting for the program to end. The caller has to keep the QProcess alive
    // and wait on it.
    program.start(QStringLiteral(VORNIX_PROGRAM_FILE), arguments);
}

}  // namespace

void CommandLineTest::answersWithoutDisplay()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitStatus);
    QFETCH(QString, standardOutput);
    QFETCH(QString, standardError);

    QProcess program;
    StartWithoutDisplay(program, arguments);
    // If the program hangs, the check fails after ten seconds and leaves the method; the
    // destructor of QProcess then kills the program.
    QVERIFY(program.waitForFinished(10000));
    // Tells a crash from an ordinary ending; after a crash the exit code checked below would mean
    // nothing.
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    const QString out = QString::fromUtf8(program.readAllStandardOutput());
    const QString err = QString::fromUtf8(program.readAllStandardError());
    QVERIFY2(QRegularExpression(standardOutput).match(out).hasMatch(), qPrintable(out));
    QVERIFY2(QRegularExpression(standardError).match(err).hasMatch(), qPrintable(err));
    // Checked last, so that a wrong answer is first reported with the text the program printed and
    // not just as two differing numbers.
    QCOMPARE(program.exitCode(), exitStatus);
}

// Qt's options reach Qt: the platform they choose opens the window, which stays open until it is
// closed, here by the test.
void CommandLineTest::opensTheWindowWithQtOptions()
{
    QProcess program;
    StartWithoutDisplay(program,
                        {QStringLiteral("-platform"), QStringLiteral("offscreen"),
                         QStringLiteral("-style"), QStringLiteral("fusion"),
                         QStringLiteral("-reverse")});
    // Success is that this wait runs out: a refused option would end the program early. A passing
    // run therefore takes the full two seconds.
    const bool ended = program.waitForFinished(2000);
    const QByteArray err = program.readAllStandardError();
    // The window would stay open otherwise. The wait after it lets the process be gone before
    // program is destroyed, as QProcess warns when it is destroyed while still running.
    program.kill();
    program.waitForFinished(10000);
    // Comes after the clean-up because a failed check returns at once. The error output read above
    // then tells why the program ended.
    QVERIFY2(!ended, err.constData());
}

namespace {

// Gives each distinct match once, in the order of first appearance. The whole match is taken, not
// the group inside the pattern.
QStringList Matches(const QString &pattern, const QString &text)
{
    QStringList found;
    for (const QRegularExpressionMatch &match : QRegularExpression(pattern).globalMatch(text))
        found << match.captured();
    found.removeDuplicates();
    return found;
}

}  // namespace

// Every option and variable that --help names is in the manual page, and the page documents
// no long option that the program does not have.
void CommandLineTest::manualPageKeepsStepWithHelp()
{
    QFile page(QStringLiteral(VORNIX_MANUAL_PAGE));
    QVERIFY(page.open(QIODevice::ReadOnly));
    // The page writes a hyphen as "\-".
    const QString manual = QString::fromUtf8(page.readAll()).remove(QLatin1Char('\\'));
    // Taken from the class directly, so no program has to be started for the comparison.
    const QString help = CommandLine().HelpText();

    // The lookbehind keeps a hyphen inside a word from counting as an option: in "re-check" the
    // "-check" follows a letter. It also stops "--version" from giving "-version" as a second
    // name, since that part follows a dash.
    const QString names = QStringLiteral("(?<![\\w-])(--?[a-z][a-z-]*|VORNIX_[A-Z_]+)");
    const QStringList inHelp = Matches(names, help);
    // Makes sure that the pattern finds names at all. With an empty list the loop below would pass
    // without having compared anything.
    QVERIFY(inHelp.contains(QStringLiteral("--version")));
    for (const QString &name : inHelp)
        QVERIFY2(Matches(names, manual).contains(name), qPrintable(name));
    // This direction looks at names with two dashes only, so short options and variables in the
    // page are not compared with the help.
    for (const QString &name : Matches(QStringLiteral("(?<![\\w-])--[a-z][a-z-]*"), manual))
        QVERIFY2(inHelp.contains(name), qPrintable(name));
}

// Sets up a QCoreApplication, which needs no platform plugin. The moc output is included after it
// because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(CommandLineTest)
#include "CommandLineTest.moc"
