#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QString>

#include "library/LibraryWork.h"

// The bytes of a library writer's journal (LibraryJournal.h): a header naming the library, then
// frames one after another, each its length, a checksum and its content. A frame is the work
// handed to the writer (a run begun, a record, a run ended) or a mark that a library has
// committed the work before a point. A program killed while it appended leaves a frame cut off
// or half written at the end: reading stops there, and everything before it holds.

// What a journal holds.
struct JournalContents
{
    QString library;  // the file's path or the server's address, as the writer was given it
    std::vector<LibraryWork> work;  // in the order it was handed over
    std::size_t kept = 0;  // the first `kept` of `work` are in a library
};

QByteArray JournalHeader(const QString &library);
void AppendWorkFrame(QByteArray &out, const LibraryWork &work);
// The first `entries` work frames of the file are in a library.
void AppendKeptFrame(QByteArray &out, std::uint64_t entries);
// None when `bytes` begin with no journal header.
std::optional<JournalContents> ReadJournal(const QByteArray &bytes);
