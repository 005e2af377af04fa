/*
 * Turns the program's arguments into one request that names the mode to run and its settings, or
 * carries the text of a refusal. ArgumentsOf decodes argv, the constructor registers the options
 * with a QCommandLineParser, and Read parses the list, settles the mode and hands over to the
 * reader for that mode. Those readers query the parser state Read has just filled, so they mean
 * nothing before it. A refusal travels back as an ordinary request; Answer does the printing, be
 * it help, version or the fault, and gives the exit status.
 */
#include "CommandLine.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <optional>

#include <QTextStream>

#include "crawl/Engines.h"
#include "library/LibrarySchema.h"
#include "resources/ProgramVersion.h"

namespace {

const QString kProgramName = QStringLiteral("vornix");

// HelpText puts this after the parser's own text, which covers options and arguments only. Nothing
// wraps it, so the line breaks and columns are set by hand. The status for unusable arguments is
// written out here while Answer returns kUsageErrorStatus: a change to one needs the other.
const QString kEnvironmentAndStatusHelp = QStringLiteral(
    "\n"
    "Environment:\n"
    "  VORNIX_BAIDU_HOST  Baidu web search site, host or host:port (www.baidu.com).\n"
    "  VORNIX_INDEX_HOST  Baidu Index site, host or host:port (index.baidu.com).\n"
    "  VORNIX_SOGOU_HOST  Sogou web search site, host or host:port (www.sogou.com).\n"
    "  VORNIX_LIBRARY     the keyword library, a file or a postgresql:// address.\n"
    "\n"
    "\n"
    "Messages and a line per seed go to standard error, with a progress line on a terminal;\n"
    "data (--refresh's keyword lines, --export's CSV, --groups's words) to standard output.\n"
    "\n"
    "Exit status:\n"
    "  0    the window closed, every seed of the batch ran (or --limit seeds did), the\n"
    "       library copy ended, or the export or the words were written\n"
    "  1    a seed was skipped, a crawl failed or a file was not written; a retry failed again;\n"
    "       a library copy stopped midway (what it copied stays); an export was cut off\n"
    "  2    unusable arguments, seeds, sites, output folder or library; nothing written\n"
    "  3    three seeds in a row were blocked; the last line says where to resume\n"
    "  4    in place of 0 for a batch, --retry-failed or --refresh: records did not reach\n"
    "       the library asked for (kept in the local library file, or lost, as said)\n"
    "  130  stopped by Ctrl+C or SIGTERM; the last line says where to resume\n");

// %1 the library version, %2 the server table that holds it.
const QString kLibraryVersionText = QStringLiteral(
    "keyword library version %1 (a file's PRAGMA user_version, a server's %2 table)\n");

CommandLineRequest WithMode(CommandLineRequest::Mode mode)
{
    CommandLineRequest request;
    request.mode = mode;
    return request;
}

// Makes a bad command line a return value: nothing is printed and the program is not ended here.
// Callers return it at once, so the user hears of the first fault found and settings read up to
// then are dropped.
CommandLineRequest Refused(const QString &why)
{
    CommandLineRequest request = WithMode(CommandLineRequest::Mode::UsageError);
    request.error = why;
    return request;
}

// The options that QGuiApplication, QApplication and the X11 platform take out of the arguments,
// with whether a value follows. Which of them Qt really takes depends on the platform; the rest
// is read again once it has.
struct QtOption
{
    // Without its dash, as QCommandLineOption wants its names.
    const char *name;
    // Decides what becomes of the next word: in "-geometry 800x600 seeds.txt" the size belongs to
    // the option and only seeds.txt is a seed file. Were this false for geometry, 800x600 would be
    // read as a seed file too.
    bool takesValue;
};

constexpr QtOption kQtOptions[] = {
    {"platform", true},
    {"platformpluginpath", true},
    {"platformtheme", true},
    {"plugin", true},
    {"qwindowgeometry", true},
    {"qwindowtitle", true},
    {"qwindowicon", true},
    {"session", true},
    {"reverse", false},
    {"testability", false},
    {"qmljsdebugger", true},
    {"style", true},
    {"stylesheet", true},
    {"widgetcount", false},
    {"display", true},
    {"geometry", true},
    {"title", true},
    {"icon", true},
    {"name", true},
    {"visual", true},
    {"nograb", false},
    {"dograb", false},
};

QCommandLineOption QtOptionOf(const QtOption &qt)
{
    QCommandLineOption option(QString::fromLatin1(qt.name));
    // A value name is what makes the parser expect a value; an option without one is a plain
    // switch.
    if (qt.takesValue)
        option.setValueName(QStringLiteral("VALUE"));
    option.setFlags(QCommandLineOption::HiddenFromHelp);
    return option;
}

// The engines as --engines takes them: "baidu, sogou or baidu,sogou".
QString EngineChoices()
{
    // Printed both in the help of --engines and in ReadBatch's refusal, so a new row in
    // AllEngines() reaches both. A third key x would give "baidu, sogou, x or baidu,sogou,x".
    QStringList keys;
    for (const EngineEntry &entry : AllEngines())
        keys.append(QString::fromLatin1(entry.key));
    return keys.join(QStringLiteral(", ")) + QStringLiteral(" or ") + keys.join(QLatin1Char(','));
}

// A day: a longer wait after a refusal looks like a slip of the finger.
constexpr int kLongestBlockPause = 24 * 60 * 60;

// The text as a whole number from `least` to `most`, without spaces around it.
std::optional<int> WholeNumber(const QString &text, int least, int most = INT_MAX)
{
    bool whole = false;
    const int value = text.toInt(&whole);
    // toInt skips white space around a number, so " 5" converts to 5 and only the comparison with
    // the trimmed text refuses it. Text such as "", "3.5" or a number too large for an int leaves
    // `whole` false, so nothing is cut short or wrapped round.
    if (!whole || value < least || value > most || text.trimmed() != text)
        return std::nullopt;
    return value;
}

// The engines a batch runs when --engines is not given.
QString DefaultEngines()
{
    QStringList keys;
    // Taken from a default BatchOptions, so the help cannot drift from what a batch does. The loop
    // binds to a member of the temporary, which keeps the whole temporary alive until the loop
    // ends; a reference returned by a function called on it would not do so in general.
    for (const Engine engine : BatchOptions{}.engines)
        keys.append(QString::fromLatin1(EntryOf(engine).key));
    return keys.join(QLatin1Char(','));
}

}  // namespace

// The program's name stays first in the list, because QCommandLineParser::parse skips the first
// element. The list is a copy: options that Qt later removes from argv are still in it, so a
// reading after that needs a fresh call with the new argc.
QStringList ArgumentsOf(int argc, char *argv[])
{
    QStringList arguments;
    arguments.reserve(argc);
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

// Keeps each option as a member so that the readers ask for it by object, not by spelling; a third
// argument here means that it takes a value. A new option needs more than its line here: it must
// join the list added to the parser below, and Read and the reader of each mode must either use it
// or refuse it. Apart from ReadLibraryCopy, which refuses whatever it does not know, they ignore
// an option they do not name.
CommandLine::CommandLine(QtOptions qtOptions)
    : m_help({QStringLiteral("h"), QStringLiteral("help")},
             QStringLiteral("Displays this help and exits."))
    , m_version({QStringLiteral("v"), QStringLiteral("version")},
                QStringLiteral("Displays the version and exits."))
    , m_batch(QStringLiteral("batch"),
              QStringLiteral("Researches every seed of SEEDS (a file, one keyword a line, or - for "
                             "standard input) without a window."),
              QStringLiteral("SEEDS"))
    , m_retryFailed(QStringLiteral("retry-failed"),
                    QStringLiteral("Retries, without a window, every run of the library with "
                                   "failed keywords or pages and no completed retry, each with "
                                   "its own settings; the batch options --out, --interval, "
                                   "--library, --overwrite, --block-pause, --keep-asking, "
                                   "--limit and --quiet apply."))
    , m_out(QStringLiteral("out"),
            QStringLiteral("Batch: folder for the result files (the working directory); "
                           "export: the file, .csv, .xlsx or .txt (one keyword a line), by its "
                           "name (CSV to standard output)."),
            QStringLiteral("DIR|FILE"))
    , m_depth(QStringLiteral("depth"), QStringLiteral("Batch: Baidu depth 1, 2 or 3 (1)."),
              QStringLiteral("1|2|3"))
    , m_interval(QStringLiteral("interval"),
                 QStringLiteral("Batch: seconds to wait before each keyword (0)."),
                 QStringLiteral("SECONDS"))
    , m_engines(
          QStringLiteral("engines"),
          QStringLiteral("Batch: engines to run, %1 (%2).").arg(EngineChoices(), DefaultEngines()),
          QStringLiteral("LIST"))
    , m_keepLowIndex(QStringLiteral("keep-low-index"),
                     QStringLiteral("Batch: keep keywords with an index value of 300 or less."))
    , m_blockPause(QStringLiteral("block-pause"),
                   QStringLiteral("Batch: seconds to wait after a seed a site refused, doubled "
                                  "for each such seed in a row; 0 waits not at all (%1). Three "
                                  "in a row end the batch with status 3.")
                       .arg(BatchOptions{}.blockPause),
                   QStringLiteral("SECONDS"))
    , m_keepAsking(QStringLiteral("keep-asking"),
                   QStringLiteral("Batch: go on asking a site that has refused three times in a "
                                  "row within a seed (by default it is asked nothing more in "
                                  "that seed)."))
    , m_from(QStringLiteral("from"),
             QStringLiteral("Batch: resume an earlier batch in DIR at seed N, keeping the files "
                            "of the seeds before it."),
             QStringLiteral("N"))
    , m_overwrite(QStringLiteral("overwrite"),
                  QStringLiteral("Batch: remove an earlier batch's result files from DIR first."))
    , m_library(
          QStringLiteral("library"),
          QStringLiteral(
              "Batch: keep every seed's run in this keyword library, a file "
              "or a postgresql:// address (the window's: VORNIX_LIBRARY, else "
              "the one chosen in the library window, else library.sqlite in "
              "the program's data folder); refresh, export and groups: the library they read."),
          QStringLiteral("PATH"))
    , m_noLibrary(QStringLiteral("no-library"),
                  QStringLiteral("Batch: keep nothing in the keyword library."))
    , m_refresh(QStringLiteral("refresh"),
                QStringLiteral("Looks the index value and page count of the keywords kept in "
                               "the library (--library) up again, without a window."))
    , m_olderThan(QStringLiteral("older-than"),
                  QStringLiteral("Refresh: only keywords last looked up more than DAYS ago "
                                 "or never."),
                  QStringLiteral("DAYS"))
    , m_filter(QStringLiteral("filter"),
               QStringLiteral("Refresh, export and groups: only keywords with these words (one "
                              "of a|b) and without the -words, as the library window's filter "
                              "reads them."),
               QStringLiteral("WORDS"))
    , m_limit(QStringLiteral("limit"),
              QStringLiteral("Batch: at most N seeds, from the first one run on; retry: at most "
                             "N runs, the oldest first; refresh: at most N keywords, the oldest "
                             "first; groups: at most N words, the most used first."),
              QStringLiteral("N"))
    , m_quiet({QStringLiteral("q"), QStringLiteral("quiet")},
              QStringLiteral("Batch, retry and refresh: print no progress and no line for a seed "
                             "that went well, nor the summary of a re-check that measured "
                             "every keyword; errors, and refresh's lines of keywords, are still "
                             "printed. Export: no line saying what the file holds."))
    , m_libraryCopy(QStringLiteral("library-copy"),
                    QStringLiteral("Copies the runs of the library FROM (a file or a "
                                   "postgresql:// address) that the library TO, given after it, "
                                   "lacks, with their records, without a window; runs still "
                                   "running are left for later."),
                    QStringLiteral("FROM"))
    , m_export(QStringLiteral("export"),
               QStringLiteral("Writes the merged keywords of the library (--library) as the "
                              "library window shows them and exports them, without a window: "
                              "CSV to standard output, or the file of --out."))
    , m_groups(QStringLiteral("groups"),
               QStringLiteral("Prints the root words of the library's keywords (--library) as "
                              "CSV, 词根,关键字数,指数合计: how many keywords hold each word and "
                              "their summed index value, most keywords first."))
{
    m_parser.setApplicationDescription(
        QStringLiteral("Keyword research on Baidu and Sogou. Without options, opens the window, "
                       "with the seed files given in its seed list; Qt's own options, such as "
                       "-platform or -style, go to Qt."));
    // This only adds to the help text. The parser accepts positional arguments in any number and
    // place, so refusing them where they don't belong is left to Read and ReadLibraryCopy.
    m_parser.addPositionalArgument(QStringLiteral("SEEDFILE"),
                                   QStringLiteral("A seed file to open in the window's seed list."),
                                   QStringLiteral("[SEEDFILE...]"));
    // "-platform" is one word, as Qt reads it, not eight letters.
    m_parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    m_parser.addOption(m_help);
    m_parser.addOption(m_version);
    // The help lists options in the order they are added. An option left out here would be unknown
    // to the parser, and a command line using it would fail in parse.
    for (const QCommandLineOption *option :
         {&m_batch,        &m_retryFailed, &m_out,        &m_depth,  &m_interval,  &m_engines,
          &m_keepLowIndex, &m_blockPause,  &m_keepAsking, &m_from,   &m_overwrite, &m_library,
          &m_noLibrary,    &m_refresh,     &m_olderThan,  &m_filter, &m_limit,     &m_quiet,
          &m_libraryCopy,  &m_export,      &m_groups})
        m_parser.addOption(*option);
    // For a reading made while Qt's options are still among the arguments: knowing them, the
    // parser neither fails on "-platform offscreen" nor takes "offscreen" for a seed file. Without
    // them, one that is left over is an unknown option and refused by parse.
    if (qtOptions == QtOptions::Accepted) {
        for (const QtOption &qt : kQtOptions)
            m_qtOptions.append(QtOptionOf(qt));
        m_parser.addOptions(m_qtOptions);
    }
}

// The order of the checks decides which answer wins. Unknown options and repeated or empty values
// come first, so "--help --depth 1 --depth 2" is refused; help and version then come before the
// conflicts between modes. The window is what remains when no option has chosen a mode, which is
// why the checks near the end can refuse the options that need one.
CommandLineRequest CommandLine::Read(const QStringList &arguments)
{
    // parse only reports an error, where process would print it and end the program by itself.
    if (!m_parser.parse(arguments))
        return Refused(m_parser.errorText());
    // Of an option given twice Qt keeps both values and its value() the last: a typo's depth
    // would silently win or lose.
    for (const QCommandLineOption *option :
         {&m_batch, &m_out, &m_depth, &m_interval, &m_engines, &m_blockPause, &m_from, &m_library,
          &m_olderThan, &m_filter, &m_limit, &m_libraryCopy}) {
        const QStringList values = m_parser.values(*option);
        const QString name = option->names().first();
        if (values.size() > 1)
            return Refused(QStringLiteral("'--%1' is given more than once.").arg(name));
        // An empty value often comes from an unset shell variable, as in --library "$LIB". The
        // readers could not tell it from an option that was not given, since value() is empty for
        // both, and would quietly go on with the default.
        if (values.size() == 1 && values.first().isEmpty())
            return Refused(QStringLiteral("Empty value after '--%1'.").arg(name));
    }
    // Branches off before the check on positional arguments, because TO is one. With --help or
    // --version also given the copy is passed over, and TO does no harm on the way to their
    // answers.
    if (m_parser.isSet(m_libraryCopy) && !m_parser.isSet(m_help) && !m_parser.isSet(m_version))
        return ReadLibraryCopy();
    // Files are the window's: seed files it opens in the seed list.
    if (!m_parser.positionalArguments().isEmpty() &&
        (m_parser.isSet(m_batch) || m_parser.isSet(m_retryFailed) || m_parser.isSet(m_refresh) ||
         m_parser.isSet(m_export) || m_parser.isSet(m_groups))) {
        return Refused(QStringLiteral("Unexpected argument '%1'.")
                           .arg(m_parser.positionalArguments().first()));
    }
    if (m_parser.isSet(m_help))
        return WithMode(CommandLineRequest::Mode::Help);
    if (m_parser.isSet(m_version))
        return WithMode(CommandLineRequest::Mode::Version);
    if (m_parser.isSet(m_export) || m_parser.isSet(m_groups)) {
        return ReadListing(m_parser.isSet(m_export) ? CommandLineRequest::Mode::Export
                                                    : CommandLineRequest::Mode::Groups);
    }
    // A --batch together with --retry-failed passes this test; the loop over the options a retry
    // does not take refuses it further down.
    if (m_parser.isSet(m_refresh) && (m_parser.isSet(m_batch) || m_parser.isSet(m_retryFailed))) {
        return Refused(
            QStringLiteral("'--batch' researches seeds, '--retry-failed' retries failed "
                           "runs, '--refresh' re-checks the library: give one of them."));
    }
    if (m_parser.isSet(m_batch) || m_parser.isSet(m_retryFailed) || m_parser.isSet(m_refresh)) {
        // Only for the wording of the refusal. Refresh stands alone by now, but batch and retry
        // may both be set, and then the retry is named.
        const QString mode = m_parser.isSet(m_refresh) ? QStringLiteral("refresh")
            : m_parser.isSet(m_retryFailed)            ? QStringLiteral("retry-failed")
                                                       : QStringLiteral("batch");
        // The list is empty when Qt's options were not accepted at construction; parse has then
        // already refused them as unknown.
        for (const QCommandLineOption &qt : m_qtOptions) {
            if (m_parser.isSet(qt))
                return Refused(QStringLiteral("'-%1' is for the window, not for '--%2'.")
                                   .arg(qt.names().first(), mode));
        }
        if (m_parser.isSet(m_refresh))
            return ReadRefresh();
        if (!m_parser.isSet(m_retryFailed))
            return ReadBatch();
        // A retry runs with the settings of the runs it retries.
        for (const QCommandLineOption *option :
             {&m_batch, &m_depth, &m_engines, &m_keepLowIndex, &m_from, &m_noLibrary}) {
            if (m_parser.isSet(*option)) {
                return Refused(QStringLiteral("'--%1' does not go with '--retry-failed'.")
                                   .arg(option->names().first()));
            }
        }
        // A retry shares the batch's reader. --batch was refused above, so seedsFile is empty, and
        // depth, engines and the index filter stay at their defaults. If ReadBatch refuses, the
        // flag is set on that request too, but its mode is still UsageError, and that is what
        // Answer goes by.
        CommandLineRequest request = ReadBatch();
        request.batch.retryFailed = true;
        return request;
    }
    // No mode is set from here on, so an option that belongs to one is refused instead of being
    // ignored while the window opens: "vornix --older-than 7" is told that it needs '--refresh'.
    for (const QCommandLineOption *option : {&m_olderThan, &m_filter}) {
        if (m_parser.isSet(*option))
            return Refused(QStringLiteral("'--%1' needs '--refresh'%2.")
                               .arg(option->names().first(),
                                    option == &m_filter
                                        ? QStringLiteral(", '--export' or '--groups'")
                                        : QString()));
    }
    if (m_parser.isSet(m_limit))
        return Refused(QStringLiteral("'--limit' needs '--batch', '--retry-failed', '--refresh' or "
                                      "'--groups'."));
    // Kept out of the loops that print names().first(): for this option that is the letter q, and
    // the message would say '--q'.
    if (m_parser.isSet(m_quiet))
        return Refused(QStringLiteral("'--quiet' needs '--batch', '--retry-failed', '--refresh', "
                                      "'--export' or '--groups'."));
    for (const QCommandLineOption *option :
         {&m_out, &m_depth, &m_interval, &m_engines, &m_keepLowIndex, &m_blockPause, &m_keepAsking,
          &m_from, &m_overwrite, &m_library, &m_noLibrary}) {
        if (m_parser.isSet(*option)) {
            return Refused(QStringLiteral("'--%1' needs '--batch'.").arg(option->names().first()));
        }
    }
    // A request left at its defaults stands for the window. The seed files may be none, and Qt's
    // own options are not passed on in it.
    CommandLineRequest window;
    window.seedFiles = m_parser.positionalArguments();
    return window;
}

// Serves --batch and --retry-failed alike. Settings that were not given keep the defaults of
// BatchOptions, hence the isSet tests before most assignments: value() of an absent option would
// replace a default with an empty text.
CommandLineRequest CommandLine::ReadBatch() const
{
    CommandLineRequest request = WithMode(CommandLineRequest::Mode::Batch);
    BatchOptions &batch = request.batch;
    if (m_parser.isSet(m_olderThan))
        return Refused(QStringLiteral("'--older-than' is for '--refresh'."));
    if (m_parser.isSet(m_filter))
        return Refused(QStringLiteral("'--filter' is for '--refresh', '--export' or '--groups'."));
    batch.seedsFile = m_parser.value(m_batch);
    batch.quiet = m_parser.isSet(m_quiet);
    if (const auto refusal = ReadCount(m_limit, 1, batch.limit))
        return Refused(*refusal);
    if (m_parser.isSet(m_out))
        batch.outDir = m_parser.value(m_out);
    if (m_parser.isSet(m_depth)) {
        const QString depth = m_parser.value(m_depth);
        // Compared as text, since toInt would also take "01" or " 2". After this the conversion
        // below cannot fail.
        if (depth != QStringLiteral("1") && depth != QStringLiteral("2") &&
            depth != QStringLiteral("3"))
            return Refused(QStringLiteral("Depth must be 1, 2 or 3, not '%1'.").arg(depth));
        batch.depth = depth.toInt();
    }
    if (m_parser.isSet(m_interval)) {
        const QString interval = m_parser.value(m_interval);
        const std::optional<int> seconds = WholeNumber(interval, 0);
        if (!seconds)
            return Refused(QStringLiteral("Interval must be whole seconds, 0 or more, not '%1'.")
                               .arg(interval));
        batch.interval = *seconds;
        // Tells "--interval 0" from no --interval at all, which the number alone cannot where the
        // default is 0 as well.
        batch.intervalGiven = true;
    }
    if (m_parser.isSet(m_blockPause)) {
        const QString pause = m_parser.value(m_blockPause);
        // 0 is let through, as it turns the wait off; the upper end is 86400, so 86401 is refused.
        const std::optional<int> seconds = WholeNumber(pause, 0, kLongestBlockPause);
        if (!seconds)
            return Refused(QStringLiteral("Block pause must be whole seconds, 0 to %1, not '%2'.")
                               .arg(QString::number(kLongestBlockPause), pause));
        batch.blockPause = *seconds;
    }
    batch.keepAsking = m_parser.isSet(m_keepAsking);
    if (m_parser.isSet(m_from)) {
        // `from` is itself optional, so a number that is refused leaves it empty and the next line
        // can test it directly. "0" is refused, as seeds count from 1.
        batch.from = WholeNumber(m_parser.value(m_from), 1);
        if (!batch.from)
            return Refused(QStringLiteral("From must be a seed number, 1 or more, not '%1'.")
                               .arg(m_parser.value(m_from)));
        if (m_parser.isSet(m_overwrite))
            return Refused(QStringLiteral("'--from' resumes a batch, '--overwrite' replaces it: "
                                          "give one of them."));
    }
    batch.overwrite = m_parser.isSet(m_overwrite);
    if (m_parser.isSet(m_library) && m_parser.isSet(m_noLibrary))
        return Refused(QStringLiteral("'--library' keeps the runs, '--no-library' keeps none: "
                                      "give one of them."));
    batch.library = m_parser.value(m_library);
    // The two options were refused together just above, so a library path never arrives with
    // keeping turned off. An empty path means that none was named on the command line.
    batch.keepInLibrary = !m_parser.isSet(m_noLibrary);
    if (m_parser.isSet(m_engines)) {
        // The defaults have to go first, or an engine among them would count as a duplicate when
        // the user names it. The engines then stand in the order given.
        batch.engines.clear();
        for (const QString &key : m_parser.value(m_engines).split(QLatin1Char(','))) {
            // The key must match exactly. Split keeps empty parts, so "baidu," yields "baidu" and
            // "", and the empty one matches no engine; "baidu, sogou" fails on the space before
            // its second key, and "baidu,baidu" on the search for engines already taken. The end
            // of the list is tested before the entry is used.
            const auto entry =
                std::find_if(AllEngines().begin(), AllEngines().end(),
                             [&key](const EngineEntry &s) { return key == QLatin1String(s.key); });
            if (entry == AllEngines().end() ||
                std::find(batch.engines.begin(), batch.engines.end(), entry->engine) !=
                    batch.engines.end())
                return Refused(QStringLiteral("Engines must be %1, not '%2'.")
                                   .arg(EngineChoices(), m_parser.value(m_engines)));
            batch.engines.push_back(entry->engine);
        }
    }
    // The option is worded the other way round from the setting: the filter is on unless
    // --keep-low-index is given.
    batch.lowIndexFilter = !m_parser.isSet(m_keepLowIndex);
    return request;
}

// Returns the text of a refusal, or nothing both when the option is absent and when its number is
// good. An absent option leaves `value` untouched, so "not given" stays distinct from a number.
// With `least` 1, "--limit 0" gives "'--limit' must be a whole number, 1 or more, not '0'."
std::optional<QString> CommandLine::ReadCount(const QCommandLineOption &option, int least,
                                              std::optional<int> &value) const
{
    if (!m_parser.isSet(option))
        return std::nullopt;
    value = WholeNumber(m_parser.value(option), least);
    if (value)
        return std::nullopt;
    // One arg call with three texts fills the places in a single pass, so a "%2" typed by the user
    // is printed as it stands. Chained calls would put a later text into it.
    return QStringLiteral("'--%1' must be a whole number, %2 or more, not '%3'.")
        .arg(option.names().first(), QString::number(least), m_parser.value(option));
}

CommandLineRequest CommandLine::ReadRefresh() const
{
    CommandLineRequest request = WithMode(CommandLineRequest::Mode::Refresh);
    RefreshOptions &refresh = request.refresh;
    // Read has already refused the other modes, Qt's options and positional arguments; these are
    // the batch options with no meaning for a re-check. --interval, --library, --limit and --quiet
    // are shared with the batch and read below.
    for (const QCommandLineOption *option :
         {&m_out, &m_depth, &m_engines, &m_keepLowIndex, &m_blockPause, &m_keepAsking, &m_from,
          &m_overwrite, &m_noLibrary}) {
        if (m_parser.isSet(*option))
            return Refused(
                QStringLiteral("'--%1' is not for '--refresh'.").arg(option->names().first()));
    }
    // An age of 0 days is allowed, unlike a limit of 0, and differs from giving no age, which
    // leaves olderThanDays as it was.
    if (const auto refusal = ReadCount(m_olderThan, 0, refresh.olderThanDays))
        return Refused(*refusal);
    if (const auto refusal = ReadCount(m_limit, 1, refresh.limit))
        return Refused(*refusal);
    if (m_parser.isSet(m_interval)) {
        const std::optional<int> seconds = WholeNumber(m_parser.value(m_interval), 0);
        if (!seconds)
            return Refused(QStringLiteral("Interval must be whole seconds, 0 or more, not '%1'.")
                               .arg(m_parser.value(m_interval)));
        refresh.interval = *seconds;
    }
    // Passed on as typed: the words are not examined here, and an absent filter is an empty text.
    refresh.filter = m_parser.value(m_filter);
    refresh.library = m_parser.value(m_library);
    refresh.quiet = m_parser.isSet(m_quiet);
    return request;
}

// FROM is the option's value and TO the single positional argument after it, so the parser cannot
// check that TO is there; that is done here, before the other options are looked at.
CommandLineRequest CommandLine::ReadLibraryCopy() const
{
    const QStringList rest = m_parser.positionalArguments();
    if (rest.isEmpty())
        return Refused(QStringLiteral("'--library-copy FROM' needs the library TO after it."));
    if (rest.size() > 1)
        return Refused(QStringLiteral("Unexpected argument '%1'.").arg(rest.at(1)));
    // Read's check for empty values covers options only, so an empty TO has to be caught here.
    if (rest.first().isEmpty())
        return Refused(QStringLiteral("Empty library TO after '--library-copy FROM'."));
    // Goes through the names found on the command line and not through a list of forbidden ones,
    // so an option added later is refused with a copy until it is let through here.
    for (const QString &name : m_parser.optionNames()) {
        if (m_libraryCopy.names().contains(name))
            continue;
        // Only for the spelling in the message: Qt's options are written with one dash, the
        // program's own with two.
        const bool qt =
            std::any_of(m_qtOptions.begin(), m_qtOptions.end(),
                        [&name](const QCommandLineOption &o) { return o.names().contains(name); });
        return Refused(QStringLiteral("'%1%2' is not for '--library-copy'.")
                           .arg(qt ? QStringLiteral("-") : QStringLiteral("--"), name));
    }
    CommandLineRequest request = WithMode(CommandLineRequest::Mode::LibraryCopy);
    request.copyFrom = m_parser.value(m_libraryCopy);
    request.copyTo = rest.first();
    return request;
}

CommandLineRequest CommandLine::ReadListing(CommandLineRequest::Mode mode) const
{
    // Whatever is not Export is treated as Groups, so call this with one of these two. When both
    // options are given Read passes Export, and the check below refuses the pair.
    const bool exporting = mode == CommandLineRequest::Mode::Export;
    const QString name = exporting ? QStringLiteral("export") : QStringLiteral("groups");
    if (m_parser.isSet(m_export) && m_parser.isSet(m_groups))
        return Refused(QStringLiteral("'--export' writes the keywords, '--groups' their words: "
                                      "give one of them."));
    for (const QCommandLineOption *other : {&m_batch, &m_retryFailed, &m_refresh}) {
        if (m_parser.isSet(*other))
            return Refused(QStringLiteral("'--%1' does not go with '--%2'.")
                               .arg(other->names().first(), name));
    }
    for (const QCommandLineOption &qt : m_qtOptions) {
        if (m_parser.isSet(qt))
            return Refused(QStringLiteral("'-%1' is for the window, not for '--%2'.")
                               .arg(qt.names().first(), name));
    }
    // The last entry depends on the mode: an export takes --out but no --limit, the groups take
    // --limit but no --out. Below, therefore, the limit can be set only for groups and the file
    // only for an export.
    for (const QCommandLineOption *option :
         {&m_depth, &m_interval, &m_engines, &m_keepLowIndex, &m_blockPause, &m_keepAsking, &m_from,
          &m_overwrite, &m_noLibrary, &m_olderThan, exporting ? &m_limit : &m_out}) {
        if (m_parser.isSet(*option))
            return Refused(
                QStringLiteral("'--%1' is not for '--%2'.").arg(option->names().first(), name));
    }
    CommandLineRequest request = WithMode(mode);
    ListingOptions &listing = request.listing;
    if (const auto refusal = ReadCount(m_limit, 1, listing.limit))
        return Refused(*refusal);
    listing.out = m_parser.value(m_out);
    // Judges the file by its name while the arguments are still being read, so a wrong ending is a
    // usage error and not a failure after the work has begun. An empty name stands for standard
    // output and is not checked.
    if (!listing.out.isEmpty() && !TableSaveFor(listing.out))
        return Refused(QStringLiteral("'--out' must name a .csv, .xlsx or .txt file, not '%1'.")
                           .arg(listing.out));
    listing.library = m_parser.value(m_library);
    listing.filter = m_parser.value(m_filter);
    listing.quiet = m_parser.isSet(m_quiet);
    return request;
}

QString CommandLine::HelpText() const
{
    // The usage line names the installed command, as the manual page does, rather than
    // whatever path the program was started by.
    const QString options = m_parser.helpText();
    // The parser's text opens with a usage line of its own. It is cut at the first line break,
    // which is kept, so the new first line runs straight into the rest.
    return QStringLiteral("Usage: %1 [options]").arg(kProgramName) +
        options.mid(options.indexOf(QLatin1Char('\n'))) + kEnvironmentAndStatusHelp;
}

QString CommandLine::VersionText()
{
    // The second line says which libraries this program may write: a library of a newer version
    // is kept from, its runs going into the local file instead.
    return kProgramName + QLatin1Char(' ') + QLatin1String(ProgramVersion::kText) +
        QLatin1Char('\n') +
        kLibraryVersionText.arg(QString::number(kLibraryVersion), kServerVersionTable);
}

// Returns 0 without printing for the modes that still have work to do, so a 0 does not mean that
// the program is finished: the caller has to look at request.mode. Help and version go to `out`,
// where they can be piped, a refusal to `err`.
int CommandLine::Answer(const CommandLineRequest &request, QTextStream &out, QTextStream &err) const
{
    switch (request.mode) {
    case CommandLineRequest::Mode::Help:
        out << HelpText();
        return 0;
    case CommandLineRequest::Mode::Version:
        out << VersionText();
        return 0;
    case CommandLineRequest::Mode::UsageError:
        // As curl and the GNU tools answer: the fault and where to read more, not the whole help.
        err << kProgramName << ": " << request.error << '\n'
            << QStringLiteral("Try '%1 --help' for more information.").arg(kProgramName) << '\n';
        return kUsageErrorStatus;
    // The modes are named one by one with no default, so a compiler that warns about unhandled
    // enumerators points here when a mode is added.
    case CommandLineRequest::Mode::Window:
    case CommandLineRequest::Mode::Batch:
    case CommandLineRequest::Mode::Refresh:
    case CommandLineRequest::Mode::LibraryCopy:
    case CommandLineRequest::Mode::Export:
    case CommandLineRequest::Mode::Groups:
        break;  // they print nothing here
    }
    return 0;
}

int CommandLine::Answer(const CommandLineRequest &request) const
{
    // Each stream holds its own buffer and writes it out when destroyed, so the text has left both
    // by the time this returns and the caller may exit at once.
    QTextStream out(stdout);
    QTextStream err(stderr);
    return Answer(request, out, err);
}
