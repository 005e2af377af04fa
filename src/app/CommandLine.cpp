#include "CommandLine.h"

#include "ProgramVersion.h"

#include <cstdio>

#include <QTextStream>

namespace {

const QString kProgramName = QStringLiteral("vornix");

const QString kEnvironmentHelp = QStringLiteral(
    "\n"
    "Environment:\n"
    "  VORNIX_BAIDU_HOST  Baidu web search site, host or host:port (www.baidu.com).\n"
    "  VORNIX_INDEX_HOST  Baidu Index site, host or host:port (index.baidu.com).\n"
    "  VORNIX_SOGOU_HOST  Sogou web search site, host or host:port (www.sogou.com).\n");

} // namespace

QStringList ArgumentsOf(int argc, char *argv[])
{
    QStringList arguments;
    arguments.reserve(argc);
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

CommandLine::CommandLine()
    : m_help({QStringLiteral("h"), QStringLiteral("help")},
             QStringLiteral("Displays this help and exits."))
    , m_version({QStringLiteral("v"), QStringLiteral("version")},
                QStringLiteral("Displays the version and exits."))
{
    m_parser.setApplicationDescription(QStringLiteral(
        "Keyword research on Baidu and Sogou. Without options, opens the window."));
    // "-platform" is refused as one unknown word, not as eight unknown letters.
    m_parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    m_parser.addOption(m_help);
    m_parser.addOption(m_version);
}

CommandLineRequest CommandLine::Read(const QStringList &arguments)
{
    if (!m_parser.parse(arguments))
        return {CommandLineRequest::Mode::UsageError, m_parser.errorText()};
    if (!m_parser.positionalArguments().isEmpty()) {
        return {CommandLineRequest::Mode::UsageError,
                QStringLiteral("Unexpected argument '%1'.").arg(m_parser.positionalArguments().first())};
    }
    if (m_parser.isSet(m_help))
        return {CommandLineRequest::Mode::Help, {}};
    if (m_parser.isSet(m_version))
        return {CommandLineRequest::Mode::Version, {}};
    return {};
}

QString CommandLine::HelpText() const
{
    // The usage line names the installed command, as the manual page does, rather than
    // whatever path the program was started by.
    const QString options = m_parser.helpText();
    return QStringLiteral("Usage: %1 [options]").arg(kProgramName)
        + options.mid(options.indexOf(QLatin1Char('\n'))) + kEnvironmentHelp;
}

QString CommandLine::VersionText()
{
    return kProgramName + QLatin1Char(' ') + QLatin1String(ProgramVersion::kText)
        + QLatin1Char('\n');
}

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
        err << kProgramName << ": " << request.error << '\n' << HelpText();
        return kUsageErrorStatus;
    case CommandLineRequest::Mode::Window:
        break; // the window prints nothing here
    }
    return 0;
}

int CommandLine::Answer(const CommandLineRequest &request) const
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    return Answer(request, out, err);
}
