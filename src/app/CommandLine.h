#pragma once

#include <optional>

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QList>
#include <QString>
#include <QStringList>

#include "app/ListingMode.h"
#include "batch/BatchOptions.h"
#include "batch/RefreshOptions.h"

class QTextStream;

// What the program was started to do, decided from its arguments alone.
struct CommandLineRequest
{
    enum class Mode
    {
        Window,
        Help,
        Version,
        Batch,
        Refresh,
        LibraryCopy,
        Export,
        Groups,
        UsageError
    };

    Mode mode = Mode::Window;
    QString error;  // why the arguments were refused; UsageError only
    QStringList seedFiles;  // Window only: to open in the seed list
    BatchOptions batch;  // Batch only
    RefreshOptions refresh;  // Refresh only
    ListingOptions listing;  // Export and Groups only
    // LibraryCopy only: the library whose runs are copied, and the one they go to.
    QString copyFrom;
    QString copyTo;
};

// Exit status for arguments the program does not accept.
inline constexpr int kUsageErrorStatus = 2;

// The arguments as Qt would list them, read before any application object exists.
QStringList ArgumentsOf(int argc, char *argv[]);

// The program's options. No window system is touched here, so the modes that only print work
// on a machine without a display.
class CommandLine
{
public:
    // Qt's own options (-platform, -style, ...) are the window's: accepted where Qt will take them
    // out of the arguments, or refused, for what is left once Qt has.
    enum class QtOptions
    {
        Accepted,
        Refused
    };

    explicit CommandLine(QtOptions qtOptions = QtOptions::Accepted);

    // `arguments` starts with the program name, as argv does.
    CommandLineRequest Read(const QStringList &arguments);

    QString HelpText() const;
    static QString VersionText();

    // Prints what a request other than Window asks for and returns the exit status.
    int Answer(const CommandLineRequest &request, QTextStream &out, QTextStream &err) const;
    int Answer(const CommandLineRequest &request) const;

private:
    // The batch options checked as the window's settings would be; an error names the fault.
    CommandLineRequest ReadBatch() const;
    CommandLineRequest ReadRefresh() const;
    CommandLineRequest ReadLibraryCopy() const;
    // --export and --groups, `mode` the one given.
    CommandLineRequest ReadListing(CommandLineRequest::Mode mode) const;
    // A whole number option, `least` or more, into `value` when it is given; else why not.
    std::optional<QString> ReadCount(const QCommandLineOption &option, int least,
                                     std::optional<int> &value) const;

    QCommandLineParser m_parser;
    QCommandLineOption m_help;
    QCommandLineOption m_version;
    QCommandLineOption m_batch;
    QCommandLineOption m_retryFailed;
    QCommandLineOption m_out;
    QCommandLineOption m_depth;
    QCommandLineOption m_interval;
    QCommandLineOption m_engines;
    QCommandLineOption m_keepLowIndex;
    QCommandLineOption m_blockPause;
    QCommandLineOption m_keepAsking;
    QCommandLineOption m_from;
    QCommandLineOption m_overwrite;
    QCommandLineOption m_library;
    QCommandLineOption m_noLibrary;
    QCommandLineOption m_refresh;
    QCommandLineOption m_olderThan;
    QCommandLineOption m_filter;
    QCommandLineOption m_limit;
    QCommandLineOption m_quiet;
    QCommandLineOption m_libraryCopy;
    QCommandLineOption m_export;
    QCommandLineOption m_groups;
    QList<QCommandLineOption> m_qtOptions;  // empty when refused
};
