#pragma once

#include <QFile>

#include "results/AppendSink.h"

// A file on disk as an AppendSink: written without Qt's buffer, so every failure shows at the
// call that met it, with the system's reason.
class FileAppendSink : public AppendSink
{
public:
    explicit FileAppendSink(const QString &path);

    // Opens the file for appending, `truncate` empties it first. False with the reason.
    bool Open(bool truncate, QString &reason);
    QString Path() const { return m_file.fileName(); }

    qint64 Size() const override;
    bool Append(std::string_view bytes, QString &reason) override;
    bool CutBack(qint64 size, QString &reason) override;
    bool Sync(QString &reason) override;

private:
    QFile m_file;
};
