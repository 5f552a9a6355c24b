#include "platform/code_page.h"

#include <QStringDecoder>
#include <QSysInfo>

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace orv::codepage {

namespace {

// QString holds UTF-16 in the machine's byte order; naming the order keeps
// iconv from adding or expecting a byte-order mark.
const char* const kUtf16 =
    QSysInfo::ByteOrder == QSysInfo::LittleEndian ? "UTF-16LE" : "UTF-16BE";

const char* iconvName(Encoding encoding)
{
    switch (encoding) {
    case Encoding::Cp932: return "CP932";
    case Encoding::EucJp: return "EUC-JP";
    case Encoding::Iso2022Jp: return "ISO-2022-JP";
    case Encoding::Utf8: break;
    }
    return "UTF-8";
}

// Code page 932 gives these JIS characters Microsoft's code points, while
// iconv's EUC-JP and ISO-2022-JP know only the JIS ones. Text always holds
// the code page 932 form, so a "～" read from one file can be written to any.
struct CodePointPair {
    char16_t microsoft;
    char16_t jis;
};
constexpr CodePointPair kJisVariants[] = {
    {u'～', u'〜'}, {u'∥', u'‖'}, {u'－', u'−'},
    {u'￠', u'¢'}, {u'￡', u'£'}, {u'￢', u'¬'},
};

bool usesJisVariants(Encoding encoding)
{
    return encoding == Encoding::EucJp || encoding == Encoding::Iso2022Jp;
}

QString toJisVariants(QString text)
{
    for (const auto& pair : kJisVariants)
        text.replace(QChar(pair.microsoft), QChar(pair.jis));
    return text;
}

QString toMicrosoftVariants(QString text)
{
    for (const auto& pair : kJisVariants)
        text.replace(QChar(pair.jis), QChar(pair.microsoft));
    return text;
}

class Iconv {
public:
    Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Iconv()
    {
        if (valid())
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
};

} // namespace

QString decode(const QByteArray& bytes, Encoding from)
{
    if (from == Encoding::Utf8)
        return QString::fromUtf8(bytes);
    Iconv cd(kUtf16, iconvName(from));
    if (!cd.valid())
        return QString::fromLatin1(bytes);
    QByteArray utf16;
    utf16.reserve(bytes.size() * 2);
    const char* in = bytes.constData();
    size_t inLeft = size_t(bytes.size());
    const QByteArray replacement(reinterpret_cast<const char*>(u"\uFFFD"), 2);
    while (!cd.convert(in, inLeft, utf16) && inLeft > 0) {
        utf16.append(replacement); // one byte that starts no character
        ++in;
        --inLeft;
    }
    QString text(utf16.size() / 2, Qt::Uninitialized);
    std::memcpy(text.data(), utf16.constData(), size_t(text.size()) * 2);
    return usesJisVariants(from) ? toMicrosoftVariants(text) : text;
}

QByteArray encode(const QString& text, Encoding to)
{
    if (to == Encoding::Utf8)
        return text.toUtf8();
    Iconv cd(iconvName(to), kUtf16);
    if (!cd.valid())
        return text.toLatin1();
    const QString source = usesJisVariants(to) ? toJisVariants(text) : text;
    QByteArray out;
    out.reserve(source.size() * 2);
    const char* const begin = reinterpret_cast<const char*>(source.utf16());
    const char* in = begin;
    size_t inLeft = size_t(source.size()) * 2;
    while (!cd.convert(in, inLeft, out) && inLeft > 0) {
        // The "?" goes through iconv too, so a shifted encoding returns to ASCII first.
        const char* mark = reinterpret_cast<const char*>(u"?");
        size_t markLeft = 2;
        cd.convert(mark, markLeft, out);
        const qsizetype at = (in - begin) / 2;
        const bool pair = source[at].isHighSurrogate() && at + 1 < source.size()
                          && source[at + 1].isLowSurrogate();
        const size_t skipped = pair ? 4 : 2;
        in += std::min(skipped, inLeft);
        inLeft -= std::min(skipped, inLeft);
    }
    const char* flush = nullptr;
    size_t none = 0;
    cd.convert(flush, none, out);
    return out;
}

QString decodeProgram(const QByteArray& bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(QByteArrayView(bytes).sliced(3));
    bool multiByte = false;
    for (char byte : bytes) {
        if (static_cast<unsigned char>(byte) >= 0x80) {
            multiByte = true;
            break;
        }
    }
    if (multiByte) {
        // Stateless, so that a sequence cut short at the end counts as an error.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString text = utf8.decode(bytes);
        if (!utf8.hasError())
            return text;
    }
    return decode(bytes, Encoding::Cp932);
}

} // namespace orv::codepage
