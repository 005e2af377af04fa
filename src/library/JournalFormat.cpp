/*
 * Turns a writer's work into checksummed frames and back. Appending writes a frame's content into
 * a buffer of its own, then puts its length and checksum before it. ReadJournal walks the frames
 * in order and hands each content to the reader that its first byte names, so a Write overload and
 * its Read function must keep the same fields in the same order and widths. The magic stands
 * before the first frame, and that frame holds the library's name as plain UTF-8.
 */
#include "JournalFormat.h"

#include <QDataStream>
#include <QDateTime>
#include <QIODevice>

namespace {

// The header's first bytes; a later format would take another.
const QByteArray kMagic = QByteArrayLiteral("vornix-journal-1\n");

// Frame kinds, the content's first byte.
enum class Frame : quint8
{
    // These letters are stored in journals: with one changed, reading an older journal would stop
    // at its first frame of that kind.
    Begun = 'B',
    Record = 'R',
    Ended = 'E',
    Kept = 'K',
};

// Length (4 bytes) and checksum (2 bytes) before each frame's content.
constexpr int kFrameHead = 6;
// Larger than any record: a length past it is a damaged frame.
constexpr quint32 kLongestFrame = 16 * 1024 * 1024;

// Fixed for writing and reading, so that a journal's fields are laid out alike whichever Qt
// version the program runs with.
constexpr QDataStream::Version kStreamVersion = QDataStream::Qt_6_0;

QByteArray Bytes(const std::string &text)
{
    return QByteArray::fromStdString(text);
}

void Write(QDataStream &out, const RunBegun &begun)
{
    const RunInfo &info = begun.info;
    out << quint8(Frame::Begun) << qint64(begun.run) << qint64(info.started.toMSecsSinceEpoch())
        << Bytes(info.seed) << quint8(info.engines.size());
    for (const Engine engine : info.engines)
        out << quint8(engine);
    // An optional is written as a flag and a value, 0 when there is none, so the reader must take
    // the value even when the flag is false.
    out << qint32(info.depth) << qint32(info.interval) << info.lowIndexFilter << quint8(info.mode)
        << quint8(info.kind) << info.retryOf.has_value() << qint64(info.retryOf.value_or(0));
}

void Write(QDataStream &out, const RecordFound &found)
{
    const ResultRecord &record = found.record;
    out << quint8(Frame::Record) << qint64(found.run) << qint64(found.found)
        << quint8(record.engine) << qint32(record.level) << Bytes(record.keyword)
        << qint32(record.indexValue) << record.pageCount.has_value()
        << qint32(record.pageCount.value_or(0)) << quint32(record.origin.size());
    for (const std::string &keyword : record.origin)
        out << Bytes(keyword);
    out << quint8(record.status) << record.cause.has_value();
    // Unlike the other optionals, a missing cause writes nothing after its flag.
    if (record.cause) {
        out << quint8(record.cause->kind) << qint32(record.cause->status)
            << Bytes(record.cause->address) << Bytes(record.cause->detail);
    }
    // Without a failed lookup, Lookup::Index only fills the place; the flag before it tells.
    out << record.failedLookup.has_value() << quint8(record.failedLookup.value_or(Lookup::Index))
        << record.indexMeasured << record.pageCountMeasured;
}

void Write(QDataStream &out, const RunEnded &ended)
{
    out << quint8(Frame::Ended) << qint64(ended.run) << quint8(ended.outcome)
        << qint32(ended.counts.listed) << qint32(ended.counts.filtered)
        << qint32(ended.counts.skipped) << qint32(ended.counts.requests) << qint64(ended.ended);
}

void AppendFrame(QByteArray &out, const QByteArray &content)
{
    const quint32 length = quint32(content.size());
    const quint16 sum = qChecksum(content, Qt::ChecksumIso3309);
    // Least significant byte first on any machine: a length of 300 (0x012C) is stored as 2C 01 00
    // 00.
    const char head[kFrameHead] = {char(length),       char(length >> 8), char(length >> 16),
                                   char(length >> 24), char(sum),         char(sum >> 8)};
    out.append(head, kFrameHead);
    out.append(content);
}

template <typename Write>
void AppendContent(QByteArray &out, Write write)
{
    QByteArray content;
    {
        // The stream ends with this block, before the bytes it wrote are measured and framed.
        QDataStream stream(&content, QIODevice::WriteOnly);
        stream.setVersion(kStreamVersion);
        write(stream);
    }
    AppendFrame(out, content);
}

// Reads one frame's content; a value out of its range makes the stream fail, as a cut one does.
class FrameReader
{
public:
    explicit FrameReader(const QByteArray &content)
        : m_stream(content)
    {
        m_stream.setVersion(kStreamVersion);
    }

    // A stream keeps its first failure, so the Read functions take field after field and the
    // caller checks once, at the end.
    bool Failed() const { return m_stream.status() != QDataStream::Ok; }
    // Bytes left over mean a frame of another layout, refused just as one that is too short.
    bool Whole() const { return !Failed() && m_stream.atEnd(); }

    template <typename T>
    T Get()
    {
        T value{};
        m_stream >> value;
        return value;
    }
    std::string Text() { return Get<QByteArray>().toStdString(); }
    // An enumeration whose last value is `last`.
    template <typename E>
    E Enum(E last)
    {
        const quint8 value = Get<quint8>();
        // With `last` at 3, a byte of 7 fails the stream and yields 3, so no value outside the
        // enumeration gets out. An enumerator added after `last` needs the calls below changed, or
        // frames holding it are refused.
        if (value > quint8(last))
            m_stream.setStatus(QDataStream::ReadCorruptData);
        return E(std::min(value, quint8(last)));
    }

private:
    QDataStream m_stream;
};

std::optional<LibraryWork> ReadBegun(FrameReader &in)
{
    RunBegun begun;
    begun.run = in.Get<qint64>();
    begun.info.started = QDateTime::fromMSecsSinceEpoch(in.Get<qint64>());
    begun.info.seed = in.Text();
    const quint8 engines = in.Get<quint8>();
    // A count above kEngineCount does not lengthen the loop; the check at the end then refuses the
    // frame.
    for (quint8 i = 0; i < engines && i < kEngineCount; ++i)
        begun.info.engines.push_back(in.Enum(Engine::Sogou));
    begun.info.depth = in.Get<qint32>();
    begun.info.interval = in.Get<qint32>();
    begun.info.lowIndexFilter = in.Get<bool>();
    begun.info.mode = in.Enum(RunMode::Batch);
    begun.info.kind = in.Enum(RunKind::Refresh);
    const bool retry = in.Get<bool>();
    const qint64 retryOf = in.Get<qint64>();
    if (retry)
        begun.info.retryOf = retryOf;
    if (engines > kEngineCount)
        return std::nullopt;
    return begun;
}

std::optional<LibraryWork> ReadRecord(FrameReader &in)
{
    RecordFound found;
    found.run = in.Get<qint64>();
    found.found = in.Get<qint64>();
    ResultRecord &record = found.record;
    record.engine = in.Enum(Engine::Sogou);
    record.level = in.Get<qint32>();
    record.keyword = in.Text();
    record.indexValue = in.Get<qint32>();
    const bool pageCount = in.Get<bool>();
    const qint32 pages = in.Get<qint32>();
    if (pageCount)
        record.pageCount = pages;
    const quint32 origin = in.Get<quint32>();
    // The count is not trusted for its size: the loop ends at the first keyword that cannot be
    // read, however large the number.
    for (quint32 i = 0; i < origin && !in.Failed(); ++i)
        record.origin.push_back(in.Text());
    record.status = in.Enum(RecordStatus::Skipped);
    if (in.Get<bool>()) {
        FailureCause cause;
        cause.kind = in.Enum(FailureKind::NotAsked);
        cause.status = in.Get<qint32>();
        cause.address = in.Text();
        cause.detail = in.Text();
        record.cause = std::move(cause);
    }
    const bool failed = in.Get<bool>();
    const Lookup lookup = in.Enum(Lookup::Page);
    if (failed)
        record.failedLookup = lookup;
    record.indexMeasured = in.Get<bool>();
    record.pageCountMeasured = in.Get<bool>();
    return found;
}

std::optional<LibraryWork> ReadEnded(FrameReader &in)
{
    RunEnded ended;
    ended.run = in.Get<qint64>();
    ended.outcome = in.Enum(RunOutcome::Interrupted);
    ended.counts.listed = in.Get<qint32>();
    ended.counts.filtered = in.Get<qint32>();
    ended.counts.skipped = in.Get<qint32>();
    ended.counts.requests = in.Get<qint32>();
    ended.ended = in.Get<qint64>();
    return ended;
}

}  // namespace

// The library's name is framed without a QDataStream, so ReadJournal decodes that content directly
// and gives it to no FrameReader.
QByteArray JournalHeader(const QString &library)
{
    QByteArray header = kMagic;
    AppendFrame(header, library.toUtf8());
    return header;
}

// The work's type picks the Write overload. Another alternative in LibraryWork needs an overload,
// a frame letter and a case in ReadJournal.
void AppendWorkFrame(QByteArray &out, const LibraryWork &work)
{
    AppendContent(out, [&work](QDataStream &stream) {
        std::visit([&stream](const auto &w) { Write(stream, w); }, work);
    });
}

void AppendKeptFrame(QByteArray &out, std::uint64_t entries)
{
    AppendContent(
        out, [entries](QDataStream &stream) { stream << quint8(Frame::Kept) << quint64(entries); });
}

// Returns what was read before the first frame that is cut off, damaged or unknown; a wrong magic
// or an unreadable library frame gives nothing at all.
std::optional<JournalContents> ReadJournal(const QByteArray &bytes)
{
    if (!bytes.startsWith(kMagic))
        return std::nullopt;
    JournalContents contents;
    bool headerRead = false;
    for (qsizetype at = kMagic.size(); at + kFrameHead <= bytes.size();) {
        // Each byte passes through quint8 first: a plain char may be signed, and 0x80 or more
        // would then spread ones over the higher bits.
        const auto byte = [&bytes, at](int i) { return quint32(quint8(bytes[at + i])); };
        const quint32 length = byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
        const quint16 sum = quint16(byte(4) | byte(5) << 8);
        // A frame that claims 100 bytes with 40 left was cut off. Checking the length first also
        // keeps mid() from returning a shorter content as if it were whole.
        if (length > kLongestFrame || at + kFrameHead + qsizetype(length) > bytes.size())
            break;
        const QByteArray content = bytes.mid(at + kFrameHead, length);
        if (qChecksum(content, Qt::ChecksumIso3309) != sum)
            break;
        // Moved on before the content is read, since the header and the kept marks go to the next
        // frame by continue.
        at += kFrameHead + length;
        if (!headerRead) {
            contents.library = QString::fromUtf8(content);
            headerRead = true;
            continue;
        }
        FrameReader in(content);
        std::optional<LibraryWork> work;
        switch (Frame(in.Get<quint8>())) {
        case Frame::Begun:
            work = ReadBegun(in);
            break;
        case Frame::Record:
            work = ReadRecord(in);
            break;
        case Frame::Ended:
            work = ReadEnded(in);
            break;
        case Frame::Kept: {
            const quint64 kept = in.Get<quint64>();
            if (!in.Whole())
                return contents;
            // A mark counts work frames from the journal's start, not since the last mark: marks
            // of 3 and then 5 mean five kept, and a smaller later mark takes nothing back.
            contents.kept = std::max<std::size_t>(contents.kept, kept);
            continue;
        }
        default:
            return contents;
        }
        // The checksum only shows that the bytes are as written; the fields must also fit their
        // ranges and use up the content.
        if (!work || !in.Whole())
            break;
        contents.work.push_back(*std::move(work));
    }
    if (!headerRead)
        return std::nullopt;
    contents.kept = std::min(contents.kept, contents.work.size());
    return contents;
}
