#pragma once

#include <QString>
#include <QTextStream>

// A line of standard error rewritten in place while a seed runs, as curl and rsync show theirs:
// only when standard error is a terminal, so that a log or a pipe gets lines and nothing else.
class ProgressLine
{
public:
    // `wanted`: the user did not ask for quiet. `err` writes to standard error.
    ProgressLine(QTextStream &err, bool wanted);

    bool Shown() const { return m_terminal; }
    // Replaces the line with `text`, cut to the terminal's width so that it never wraps.
    void Show(const QString &text);
    // Takes the line away, before a line of its own is printed.
    void Clear();

private:
    QTextStream &m_err;
    const bool m_terminal;
    bool m_onScreen = false;
};
