#include "ProgressLine.h"

#include <cstdio>

#ifdef _WIN32
#include <io.h>
#else
#include <sys/ioctl.h>
#include <unistd.h>
#endif

namespace {

// Carriage return, and the rest of the row erased (ECMA-48's EL).
const QString kBackToStart = QStringLiteral("\r\x1b[K");

bool StandardErrorIsTerminal()
{
#ifdef _WIN32
    return _isatty(_fileno(stderr)) != 0;
#else
    return isatty(STDERR_FILENO) == 1;
#endif
}

int TerminalColumns()
{
#ifndef _WIN32
    winsize size{};
    if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        return size.ws_col;
#endif
    return 80;
}

}  // namespace

ProgressLine::ProgressLine(QTextStream &err, bool wanted)
    : m_err(err)
    , m_terminal(wanted && StandardErrorIsTerminal())
{
}

void ProgressLine::Show(const QString &text)
{
    if (!m_terminal)
        return;
    // The last column stays free: a terminal that wraps on it would leave the line behind.
    m_err << kBackToStart << text.left(TerminalColumns() - 1);
    m_err.flush();
    m_onScreen = true;
}

void ProgressLine::Clear()
{
    if (!m_onScreen)
        return;
    m_err << kBackToStart;
    m_err.flush();
    m_onScreen = false;
}
