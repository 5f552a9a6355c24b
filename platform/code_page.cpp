#include "platform/code_page.h"

#include <QStringDecoder>
#include <QSysInfo>

#include <QHash>

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <deque>
#include <optional>
#include <utility>

namespace orv::codepage {

namespace {

// QString holds UTF-16 in the machine's byte order; naming the order keeps
// iconv from adding or expecting a byte-order mark.
const char* const kUtf16 =
    QSysInfo::ByteOrder == QSysInfo::LittleEndian ? "UTF-16LE" : "UTF-16BE";

// The EUC-JP that Windows and Unix tools share for code page 932's NEC and
// IBM extensions (①, Ⅰ, 纊 …) and that maps "～" to the full-width tilde.
const char* const kEucJp = "EUC-JP-MS";
const char* const kCp932 = "CP932";

// Code page 932 gives these JIS characters Microsoft's code points, while
// iconv's ISO-2022-JP variants know only the JIS ones. Text always holds the
// code page 932 form, so a "～" read from one file can be written to any.
struct CodePointPair {
    char16_t microsoft;
    char16_t jis;
};
constexpr CodePointPair kJisVariants[] = {
    {u'～', u'〜'}, {u'∥', u'‖'}, {u'－', u'−'},
    {u'￠', u'¢'}, {u'￡', u'£'}, {u'￢', u'¬'},
};

QString toMicrosoftVariants(QString text)
{
    for (const auto& pair : kJisVariants)
        text.replace(QChar(pair.jis), QChar(pair.microsoft));
    return text;
}

// Opening a converter loads its module and closing the last one unloads it,
// which costs more than most conversions: each thread keeps one converter per
// direction and lends it out, opening another only while it is lent.
class ConverterCache {
public:
    struct Entry {
        const char* to;
        const char* from;
        iconv_t cd;
        bool lent;
    };
    ~ConverterCache()
    {
        for (const Entry& entry : entries_)
            iconv_close(entry.cd);
    }
    Entry* borrow(const char* to, const char* from)
    {
        for (Entry& entry : entries_) {
            if (!entry.lent && std::strcmp(entry.to, to) == 0 && std::strcmp(entry.from, from) == 0) {
                iconv(entry.cd, nullptr, nullptr, nullptr, nullptr);   // back to the initial state
                entry.lent = true;
                return &entry;
            }
        }
        return nullptr;
    }
    // Keeps a newly opened converter when none of its direction is kept yet.
    bool keep(const char* to, const char* from, iconv_t cd)
    {
        for (const Entry& entry : entries_)
            if (std::strcmp(entry.to, to) == 0 && std::strcmp(entry.from, from) == 0)
                return false;
        entries_.push_back({to, from, cd, true});
        return true;
    }
    void giveBack(iconv_t cd)
    {
        for (Entry& entry : entries_)
            if (entry.cd == cd)
                entry.lent = false;
    }

private:
    std::deque<Entry> entries_;
};

ConverterCache& converters()
{
    thread_local ConverterCache cache;
    return cache;
}

class Iconv {
public:
    Iconv(const char* to, const char* from)
    {
        if (ConverterCache::Entry* entry = converters().borrow(to, from)) {
            cd_ = entry->cd;
            kept_ = true;
            return;
        }
        cd_ = iconv_open(to, from);
        kept_ = valid() && converters().keep(to, from, cd_);
    }
    ~Iconv()
    {
        if (kept_)
            converters().giveBack(cd_);
        else if (valid())
            iconv_close(cd_);
    }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;

    bool valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // Converts as much of the input as it can, appending the output to `out`.
    // Answers false when it stopped at input it cannot convert (EILSEQ, or an
    // incomplete sequence at the end); `in` then points at that input.
    bool convert(const char*& in, size_t& inLeft, QByteArray& out)
    {
        char buffer[4096];
        for (;;) {
            char* next = buffer;
            size_t room = sizeof buffer;
            // Passing a null input flushes the shift state (ISO-2022-JP's return to ASCII).
            const size_t result = iconv(cd_, in ? const_cast<char**>(&in) : nullptr,
                                        in ? &inLeft : nullptr, &next, &room);
            const int error = errno;
            out.append(buffer, next - buffer);
            if (result != size_t(-1))
                return true;
            if (error != E2BIG)
                return false;
        }
    }

private:
    iconv_t cd_;
    bool kept_ = false;
};

QString fromUtf16Bytes(const QByteArray& utf16)
{
    QString text(utf16.size() / 2, Qt::Uninitialized);
    std::memcpy(text.data(), utf16.constData(), size_t(text.size()) * 2);
    return text;
}

// Bytes that start no character become U+FFFD, one each.
QString decodeWith(const char* encoding, const QByteArray& bytes)
{
    Iconv cd(kUtf16, encoding);
    if (!cd.valid())
        return QString::fromLatin1(bytes);
    QByteArray utf16;
    utf16.reserve(bytes.size() * 2);
    const char* in = bytes.constData();
    size_t inLeft = size_t(bytes.size());
    const QByteArray replacement(reinterpret_cast<const char*>(u"\uFFFD"), 2);
    while (!cd.convert(in, inLeft, utf16) && inLeft > 0) {
        utf16.append(replacement);
        ++in;
        --inLeft;
    }
    return fromUtf16Bytes(utf16);
}

// Characters that cannot be converted become "?", one for a surrogate pair.
QByteArray encodeWith(const char* encoding, const QString& text)
{
    Iconv cd(encoding, kUtf16);
    if (!cd.valid())
        return text.toLatin1();
    QByteArray out;
    out.reserve(text.size() * 2);
    const char* const begin = reinterpret_cast<const char*>(text.utf16());
    const char* in = begin;
    size_t inLeft = size_t(text.size()) * 2;
    while (!cd.convert(in, inLeft, out) && inLeft > 0) {
        const char* mark = reinterpret_cast<const char*>(u"?");
        size_t markLeft = 2;
        cd.convert(mark, markLeft, out);
        const qsizetype at = (in - begin) / 2;
        const bool pair = text[at].isHighSurrogate() && at + 1 < text.size()
                          && text[at + 1].isLowSurrogate();
        const size_t skipped = pair ? 4 : 2;
        in += std::min(skipped, inLeft);
        inLeft -= std::min(skipped, inLeft);
    }
    const char* flush = nullptr;
    size_t none = 0;
    cd.convert(flush, none, out);
    return out;
}

// A text assembled from runs of bytes in different encodings: each run is
// converted as a whole when the encoding changes.
class TextBuilder {
public:
    void add(const char* encoding, QByteArrayView bytes)
    {
        if (encoding != encoding_)
            flush();
        encoding_ = encoding;
        pending_.append(bytes);
    }
    void add(const QString& text)
    {
        flush();
        text_ += text;
    }
    QString take()
    {
        flush();
        return std::move(text_);
    }

private:
    void flush()
    {
        if (!pending_.isEmpty())
            text_ += decodeWith(encoding_, pending_);
        pending_.clear();
    }

    QString text_;
    QByteArray pending_;
    const char* encoding_ = kCp932;
};

// Unix files end their lines with LF alone; the language's lines end in CR LF.
QByteArray withCrLf(const QByteArray& bytes)
{
    QByteArray out;
    out.reserve(bytes.size() + bytes.size() / 32);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r'))
            out.append('\r');
        out.append(bytes[i]);
    }
    return out;
}

bool inJisRange(int byte)
{
    return byte >= 0x21 && byte <= 0x7E;
}

// The arithmetic mapping between Shift-JIS pairs and JIS X 0208 codes.
std::optional<std::pair<int, int>> sjisToJis(int s1, int s2)
{
    if (s2 < 0x40 || s2 == 0x7F || s2 > 0xFC)
        return std::nullopt;
    int j1 = (s1 <= 0x9F ? s1 - 0x70 : s1 - 0xB0) * 2;
    int j2;
    if (s2 < 0x9F) {
        j1 -= 1;
        j2 = s2 - (s2 > 0x7F ? 0x20 : 0x1F);
    } else {
        j2 = s2 - 0x7E;
    }
    if (!inJisRange(j1) || !inJisRange(j2))
        return std::nullopt;
    return std::pair{j1, j2};
}

std::array<char, 2> jisToSjis(int j1, int j2)
{
    const int s1 = ((j1 + 1) >> 1) + (j1 <= 0x5E ? 0x70 : 0xB0);
    const int s2 = (j1 & 1) ? j2 + (j2 <= 0x5F ? 0x1F : 0x20) : j2 + 0x7E;
    return {char(s1), char(s2)};
}

bool isLeadByte(int byte)
{
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

quint16 pairCode(int s1, int s2)
{
    return quint16((s1 << 8) | s2);
}

// Code page 932 writes the IBM extension characters (leads 0xFA-0xFC), which
// have no JIS code, while their NEC forms (rows 13 and 89-92) and a few JIS
// symbols have one: the JIS encodings write those forms, as Windows does.
const QHash<quint16, quint16>& jisFormsOfIbmCharacters()
{
    static const QHash<quint16, quint16> forms = [] {
        Iconv cd(kUtf16, kCp932);
        auto characterOf = [&cd](int s1, int s2) -> char16_t {
            const char pair[2] = {char(s1), char(s2)};
            const char* in = pair;
            size_t inLeft = 2;
            QByteArray utf16;
            if (!cd.convert(in, inLeft, utf16) || utf16.size() != 2)
                return 0;
            return fromUtf16Bytes(utf16).at(0).unicode();
        };
        QHash<char16_t, quint16> jisCode;
        for (int s1 : {0x81, 0x87, 0xED, 0xEE})
            for (int s2 = 0x40; s2 <= 0xFC; ++s2)
                if (const char16_t c = characterOf(s1, s2); c && !jisCode.contains(c))
                    jisCode.insert(c, pairCode(s1, s2));
        QHash<quint16, quint16> forms;
        for (int s1 = 0xFA; s1 <= 0xFC; ++s1)
            for (int s2 = 0x40; s2 <= 0xFC; ++s2)
                if (const char16_t c = characterOf(s1, s2); c && jisCode.contains(c))
                    forms.insert(pairCode(s1, s2), jisCode.value(c));
        return forms;
    }();
    return forms;
}

// JIS with ESC $ B for two-byte characters and ESC ( B for single bytes, on
// top of the code page 932 form; half-width katakana, which ISO-2022-JP
// proper cannot carry, go in the JIS X 0201 katakana set (ESC ( I) that
// Windows and iconv's ISO-2022-JP-3 use, since raw 8-bit bytes are not read
// by other programs.
QByteArray encodeJis(const QString& text)
{
    enum class Mode { Start, Roman, Kanji, Kana };
    const QByteArray sjis = encodeWith(kCp932, text);
    QByteArray out;
    out.reserve(sjis.size() * 2);
    Mode mode = Mode::Start;
    auto enter = [&](Mode wanted, const char* escape) {
        if (mode != wanted)
            out.append(escape);
        mode = wanted;
    };
    auto single = [&](char byte) {
        enter(Mode::Roman, "\x1B(B");
        out.append(byte);
    };
    for (qsizetype i = 0; i < sjis.size();) {
        const int b = static_cast<unsigned char>(sjis[i]);
        if (isLeadByte(b) && i + 1 < sjis.size()) {
            int s1 = b;
            int s2 = static_cast<unsigned char>(sjis[i + 1]);
            i += 2;
            if (s1 >= 0xFA) {
                const quint16 form = jisFormsOfIbmCharacters().value(pairCode(s1, s2));
                s1 = form >> 8;
                s2 = form & 0xFF;
            }
            const auto jis = sjisToJis(s1, s2);
            if (!jis) {
                single('?');   // user-defined characters have no JIS code
                continue;
            }
            enter(Mode::Kanji, "\x1B$B");
            out.append(char(jis->first));
            out.append(char(jis->second));
        } else if (b >= 0xA1 && b <= 0xDF) {
            enter(Mode::Kana, "\x1B(I");
            out.append(char(b - 0x80));
            ++i;
        } else {
            single(sjis[i]);
            ++i;
        }
    }
    if (mode == Mode::Kanji || mode == Mode::Kana)
        out.append("\x1B(B");
    return out;
}

// Sets other than JIS X 0208, JIS X 0201 and ASCII (JIS X 0213 planes, JIS X
// 0212, …) as iconv's ISO-2022-JP variants write them.
QString decodeOtherJisSet(const QByteArray& run)
{
    const QByteArray bytes = run + "\x1B(B";
    // Each variant passes the escapes it does not know through as text.
    const bool jisX0213 = run.startsWith("\x1B$(O") || run.startsWith("\x1B$(Q")
                          || run.startsWith("\x1B$(P");
    return toMicrosoftVariants(decodeWith(jisX0213 ? "ISO-2022-JP-3" : "ISO-2022-JP-2", bytes));
}

QString decodeJis(const QByteArray& source)
{
    enum class Mode { Roman, Kanji, Kana, Other };
    const QByteArray bytes = withCrLf(source);
    const qsizetype n = bytes.size();
    auto at = [&bytes](qsizetype i) { return int(static_cast<unsigned char>(bytes[i])); };
    TextBuilder text;
    Mode mode = Mode::Roman;
    QByteArray escape;   // the designation of an Other set
    for (qsizetype i = 0; i < n;) {
        const int b = at(i);
        if (b == 0x1B) {
            qsizetype end = i + 1;
            while (end < n && at(end) >= 0x20 && at(end) <= 0x2F)
                ++end;
            if (end >= n || at(end) < 0x30 || at(end) > 0x7E) {
                text.add(QString(QChar::ReplacementCharacter));
                ++i;
                continue;
            }
            const QByteArray sequence = bytes.mid(i + 1, end - i);
            i = end + 1;
            if (sequence == "$B" || sequence == "$@" || sequence == "$(B" || sequence == "$(@") {
                mode = Mode::Kanji;
            } else if (sequence == "(I") {
                mode = Mode::Kana;
            } else if (sequence.startsWith('(')) {
                mode = Mode::Roman;   // ASCII, JIS-Roman and the like
            } else {
                mode = Mode::Other;
                escape = "\x1B" + sequence;
            }
            continue;
        }
        if (b == 0x0E || b == 0x0F) {   // shift out / in: katakana as some mailers write it
            mode = b == 0x0E ? Mode::Kana : Mode::Roman;
            ++i;
            continue;
        }
        if (mode == Mode::Other) {
            qsizetype end = i;
            while (end < n && at(end) != 0x1B)
                ++end;
            text.add(decodeOtherJisSet(escape + bytes.mid(i, end - i)));
            i = end;
            continue;
        }
        if (mode == Mode::Kanji && inJisRange(b)) {
            if (i + 1 < n && inJisRange(at(i + 1))) {
                const auto pair = jisToSjis(b, at(i + 1));
                text.add(kCp932, QByteArrayView(pair.data(), 2));
                i += 2;
            } else {
                text.add(QString(QChar::ReplacementCharacter));
                ++i;
            }
            continue;
        }
        // Single bytes, control characters in every mode, and the 8-bit
        // katakana that older programs wrote without an escape.
        const char byte = char(mode == Mode::Kana && b >= 0x21 && b <= 0x5F ? b | 0x80 : b);
        text.add(kCp932, QByteArrayView(&byte, 1));
        ++i;
    }
    return text.take();
}

// EUC-JP as iconv's EUC-JP-MS reads it, except rows 89-92, which hold the NEC
// selection of IBM extension characters as Windows and web browsers write
// them (EUC-JP-MS reads those rows as user-defined characters).
QString decodeEuc(const QByteArray& source)
{
    const QByteArray bytes = withCrLf(source);
    const qsizetype n = bytes.size();
    auto at = [&bytes](qsizetype i) { return int(static_cast<unsigned char>(bytes[i])); };
    auto isTrail = [&](qsizetype i) { return i < n && at(i) >= 0xA1 && at(i) <= 0xFE; };
    TextBuilder text;
    for (qsizetype i = 0; i < n;) {
        const int b = at(i);
        qsizetype length = 1;
        if (b == 0x8F && isTrail(i + 1) && isTrail(i + 2))
            length = 3;
        else if ((b == 0x8E || (b >= 0xA1 && b <= 0xFE)) && isTrail(i + 1))
            length = 2;
        if (length == 2 && b >= 0xF9 && b <= 0xFC) {
            const auto pair = jisToSjis(b - 0x80, at(i + 1) - 0x80);
            text.add(kCp932, QByteArrayView(pair.data(), 2));
        } else {
            text.add(kEucJp, QByteArrayView(bytes).sliced(i, length));
        }
        i += length;
    }
    return text.take();
}

bool isAscii(QByteArrayView bytes)
{
    for (char byte : bytes)
        if (static_cast<unsigned char>(byte) >= 0x80)
            return false;
    return true;
}

} // namespace

QString decode(const QByteArray& bytes, Encoding from)
{
    switch (from) {
    // ASCII reads the same in Shift_JIS; the converter is loaded only when needed.
    case Encoding::Cp932: return isAscii(bytes) ? QString::fromLatin1(bytes) : decodeWith(kCp932, bytes);
    case Encoding::EucJp: return decodeEuc(bytes);
    case Encoding::Iso2022Jp: return decodeJis(bytes);
    case Encoding::Utf8: break;
    }
    return QString::fromUtf8(bytes);
}

QByteArray encode(const QString& text, Encoding to)
{
    switch (to) {
    case Encoding::Cp932: return encodeWith(kCp932, text);
    case Encoding::EucJp: return encodeWith(kEucJp, text);
    case Encoding::Iso2022Jp: return encodeJis(text);
    case Encoding::Utf8: break;
    }
    return text.toUtf8();
}

QString decodeProgram(const QByteArray& bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(QByteArrayView(bytes).sliced(3));
    if (!isAscii(bytes)) {
        // Stateless, so that a sequence cut short at the end counts as an error.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString text = utf8.decode(bytes);
        if (!utf8.hasError())
            return text;
    }
    return decode(bytes, Encoding::Cp932);
}

} // namespace orv::codepage
