/*
 * Reads standard MIDI file bytes directly. `midiTitleOf` takes the first track's first name or
 * text meta event and decodes it with the code page. `TempoMap::read` walks every track, collects
 * set-tempo events and the latest tick, and sorts the changes. `ticksToMs` and `msToTicks` then
 * convert through those tempo segments using the ticks-per-quarter division, or at a fixed rate
 * for time-code division.
 */
#include "media/midi_file.h"

#include "platform/code_page.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace orv {

namespace {

// Combines `bytes` bytes, most significant first; callers must keep `at + bytes` inside `b`.
std::uint32_t bigEndian(const QByteArray& b, qsizetype at, int bytes)
{
    std::uint32_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v = (v << 8) | std::uint8_t(b[at + i]);
    return v;
}

// A variable-length number; false when it runs past `end` or over four bytes.
bool readVarLength(const QByteArray& b, qsizetype& at, qsizetype end, std::uint32_t& value)
{
    value = 0;
    for (int i = 0; i < 4; ++i) {
        if (at >= end)
            return false;
        const std::uint8_t byte = std::uint8_t(b[at++]);
        value = (value << 7) | (byte & 0x7F);
        if (!(byte & 0x80))
            return true;
    }
    return false;
}

} // namespace

QString midiTitleOf(const QByteArray& b)
{
    // The first chunk is read at 14, which assumes the usual 6-byte header, so track data starts
    // at 22.
    if (b.size() <= 20)
        return {};
    if (!b.startsWith("MThd"))
        return QStringLiteral("MIDIファイルではありません");
    if (b.mid(14, 4) != "MTrk")
        return QStringLiteral("トラックが見つかりません");
    const std::uint32_t length = bigEndian(b, 18, 4);
    if (length > std::uint32_t(b.size() - 20) || length > 0x7FFFFFFFu)
        return {};
    const qsizetype start = 22;
    const qsizetype end = start + qsizetype(length);
    // Scans byte by byte rather than event by event. It stops two bytes before the track's end, so
    // `at + 1` stays inside, and the scan is capped in length.
    const qsizetype last = std::min<qsizetype>(4998, qsizetype(length) - 2);
    for (qsizetype i = 0; i < last; ++i) {
        const qsizetype at = start + i;
        if (std::uint8_t(b[at]) != 0xFF || (b[at + 1] != 0x03 && b[at + 1] != 0x01))
            continue;
        qsizetype text = at + 2;
        std::uint32_t size = 0;
        // A text whose size runs past the track yields an empty title rather than a later match.
        if (!readVarLength(b, text, end, size) || text + qsizetype(size) > end)
            return {};
        return codepage::decode(b.mid(text, size));
    }
    return {};
}

QString midiTitle(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return midiTitleOf(file.readAll());
}

bool TempoMap::read(const QByteArray& b)
{
    // Clearing first means a failed read leaves no earlier tempo changes behind.
    changes_.clear();
    totalTicks_ = 0;
    if (b.size() < 14 || !b.startsWith("MThd"))
        return false;
    const std::uint32_t headerLength = bigEndian(b, 4, 4);
    const int tracks = int(bigEndian(b, 10, 2));
    const std::int16_t division = std::int16_t(bigEndian(b, 12, 2));
    // A negative division is a time code: for 0xE728 the high byte -25 gives 25 frames a second
    // and the low byte 40 ticks a frame, so 1000 ticks a second.
    if (division > 0) {
        division_ = division;
    } else {
        const int framesPerSecond = -(division >> 8);
        const int ticksPerFrame = division & 0xFF;
        if (framesPerSecond <= 0 || ticksPerFrame <= 0)
            return false;
        smpteTicksPerSecond_ = double(framesPerSecond) * ticksPerFrame;
    }
    // The first chunk follows the header at its stated length, and that length is capped.
    qsizetype at = 8 + qsizetype(std::min<std::uint32_t>(headerLength, 1u << 20));
    for (int t = 0; t < tracks && at + 8 <= b.size(); ++t) {
        const bool isTrack = b.mid(at, 4) == "MTrk";
        // The chunk end is clipped to the file, and chunks that are not tracks are skipped.
        const qsizetype end = std::min<qsizetype>(b.size(), at + 8 + qsizetype(bigEndian(b, at + 4, 4)));
        qsizetype p = at + 8;
        at = end;
        if (!isTrack)
            continue;
        std::int64_t tick = 0;
        std::uint8_t status = 0;
        while (p < end) {
            std::uint32_t delta = 0;
            if (!readVarLength(b, p, end, delta) || p >= end)
                break;
            tick += delta;
            std::uint8_t first = std::uint8_t(b[p]);
            // A data byte in the status position reuses the previous status, as running status
            // requires.
            if (first & 0x80) {
                status = first;
                ++p;
            }
            if (status == 0xFF) {
                if (p >= end)
                    break;
                const std::uint8_t type = std::uint8_t(b[p++]);
                std::uint32_t size = 0;
                if (!readVarLength(b, p, end, size) || p + qsizetype(size) > end)
                    break;
                // Set-tempo (0x51) carries three bytes of microseconds per quarter; end-of-track
                // (0x2F) stops this track.
                if (type == 0x51 && size == 3)
                    changes_.push_back({tick, double(bigEndian(b, p, 3))});
                p += size;
                if (type == 0x2F)
                    break;
            } else if (status == 0xF0 || status == 0xF7) {
                std::uint32_t size = 0;
                if (!readVarLength(b, p, end, size) || p + qsizetype(size) > end)
                    break;
                p += size;
            } else if (status >= 0x80) {
                const int high = status & 0xF0;
                // Program change and channel pressure carry one data byte; other channel messages
                // carry two.
                p += (high == 0xC0 || high == 0xD0) ? 1 : 2;
            } else {
                break;   // data without a status
            }
            totalTicks_ = std::max(totalTicks_, tick);
        }
    }
    // A stable sort keeps file order at equal ticks, so in `ticksToMs` the later of two changes at
    // one tick wins, because the earlier one spans zero ticks.
    std::stable_sort(changes_.begin(), changes_.end(),
                     [](const Change& a, const Change& b) { return a.tick < b.tick; });
    // The MIDI default of 500000 µs per quarter, which is 120 a minute, applies until the first
    // change.
    if (changes_.empty() || changes_.front().tick != 0)
        changes_.insert(changes_.begin(), {0, 500000.0});
    return true;
}

double TempoMap::ticksToMs(std::int64_t ticks) const
{
    if (smpteTicksPerSecond_ > 0)
        return double(ticks) * 1000.0 / smpteTicksPerSecond_;
    double ms = 0;
    // Sums each tempo segment up to `ticks`. At division 96 and 500000 µs, 96 ticks give 96 ×
    // 500000 / 1000 / 96 = 500 ms.
    for (size_t i = 0; i < changes_.size(); ++i) {
        const std::int64_t from = changes_[i].tick;
        if (ticks <= from)
            break;
        const std::int64_t to = i + 1 < changes_.size() ? std::min(ticks, changes_[i + 1].tick) : ticks;
        ms += double(to - from) * changes_[i].microsecondsPerQuarter / 1000.0 / division_;
    }
    return ms;
}

// The inverse of `ticksToMs`, rounded to the nearest tick: 500 ms gives 96 in the example above.
// Zero, negative and NaN give 0, and time past the last change uses that change's tempo.
std::int64_t TempoMap::msToTicks(double ms) const
{
    if (!(ms > 0))
        return 0;
    if (smpteTicksPerSecond_ > 0)
        return std::int64_t(ms * smpteTicksPerSecond_ / 1000.0);
    double passed = 0;
    for (size_t i = 0; i < changes_.size(); ++i) {
        const double perTick = changes_[i].microsecondsPerQuarter / 1000.0 / division_;
        const bool last = i + 1 == changes_.size();
        const double span = last ? 0 : double(changes_[i + 1].tick - changes_[i].tick) * perTick;
        if (last || passed + span > ms)
            return changes_[i].tick + std::int64_t((ms - passed) / perTick + 0.5);
        passed += span;
    }
    return 0;
}

} // namespace orv
