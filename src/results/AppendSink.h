#pragma once

#include <string_view>

#include <QString>
#include <QtGlobal>

// Where the bytes of a file that only grows go: the file itself, or a test's double. Each call
// says plainly whether it worked and, when not, why in the system's words.
class AppendSink
{
public:
    virtual ~AppendSink() = default;

    // The number of bytes held so far.
    virtual qint64 Size() const = 0;
    // Adds the bytes at the end; on failure some of them may have arrived.
    virtual bool Append(std::string_view bytes, QString &reason) = 0;
    // Cuts the bytes back to the first `size`.
    virtual bool CutBack(qint64 size, QString &reason) = 0;
    // Returns once what was appended is on the disk.
    virtual bool Sync(QString &reason) = 0;
};

// Appends the bytes whole, synced, or not at all: after a failure the sink is cut back to what
// it held before, so a reader never meets half of them. False with the reason of the first
// failure (the cut-back's own failure is added to it).
bool AppendWhole(AppendSink &sink, std::string_view bytes, QString &reason);
