#include "host/orx_codec.h"

#include "platform/code_page.h"
#include "platform/text_file.h"

#include <QStringList>
#include <array>

namespace orv::orx {

namespace {

// Every byte at an even position of the file is rotated left by this many bits
// (and back when read). A rotation keeps 0 as 0, so a file cut short reads as
// NULs, which are dropped, rather than as stray characters.
constexpr int kEvenByteRotation = 3;

constexpr QChar kLineSeparator = QChar(0x1E);

struct WordCode {
    QChar code;
    const char16_t* word;
};

// Procedure keywords, particles and brackets, the words programs use most.
// Longer words come first so that the encoder prefers them.
const std::array<WordCode, 13> kWordTable = {{
    {QChar(0x10), u"手順は"},
    {QChar(0x11), u"終わり"},
    {QChar(0x12), u"もし"},
    {QChar(0x13), u"なら"},
    {QChar(0x14), u"を"},
    {QChar(0x15), u"に"},
    {QChar(0x16), u"へ"},
    {QChar(0x17), u"で"},
    {QChar(0x18), u"と"},
    {QChar(0x19), u"「"},
    {QChar(0x1A), u"」"},
    {QChar(0x1B), u"（"},
    {QChar(0x1C), u"）"},
}};

quint8 rotateLeft(quint8 b, int n)
{
    return quint8((b << n) | (b >> (8 - n)));
}

bool isCodecControl(QChar c)
{
    if (c == kLineSeparator)
        return true;
    for (const WordCode& w : kWordTable)
        if (c == w.code)
            return true;
    return false;
}

QString reversed(QStringView line)
{
    QString out;
    out.reserve(line.size());
    for (qsizetype i = line.size(); i-- > 0;)
        out.append(line[i]);
    return out;
}

QString expandWords(const QString& line)
{
    QString out;
    out.reserve(line.size() * 2);
    for (QChar c : line) {
        const WordCode* hit = nullptr;
        for (const WordCode& w : kWordTable) {
            if (c == w.code) {
                hit = &w;
                break;
            }
        }
        if (hit)
            out.append(QString::fromUtf16(hit->word));
        else
            out.append(c);
    }
    return out;
}

QString compressWords(QStringView line)
{
    QString out;
    out.reserve(line.size());
    for (qsizetype i = 0; i < line.size();) {
        const WordCode* hit = nullptr;
        for (const WordCode& w : kWordTable) {
            if (line.mid(i).startsWith(QStringView(w.word))) {
                hit = &w;
                break;
            }
        }
        if (hit) {
            out.append(hit->code);
            i += QStringView(hit->word).size();
        } else {
            out.append(line[i++]);
        }
    }
    return out;
}

} // namespace

QString decode(const QByteArray& bytes)
{
    const qsizetype last = bytes.size() & ~qsizetype(3);   // L: the file read is L + 1 bytes
    QByteArray plain(last + 1, '\0');
    for (qsizetype i = 0; i <= last; ++i) {
        const quint8 b = i < bytes.size() ? quint8(bytes[i]) : 0;
        plain[last - i] = char(i % 2 == 0 ? rotateLeft(b, 8 - kEvenByteRotation) : b);
    }
    QString text = codepage::decode(plain, codepage::Encoding::Cp932);
    text.remove(QChar(0));

    QStringList lines;
    for (QStringView line : QStringView(text).split(kLineSeparator))
        lines.append(expandWords(reversed(line)));
    return lines.join(QStringLiteral("\r\n"));
}

std::optional<QByteArray> encode(const QString& text)
{
    QString unified = text;
    unified.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    for (QChar c : unified)
        if (isCodecControl(c) || c.isNull())
            return std::nullopt;

    QString joined;
    bool first = true;
    for (QStringView line : QStringView(unified).split(u'\n')) {
        if (!first)
            joined.append(kLineSeparator);
        first = false;
        joined.append(reversed(compressWords(line)));
    }
    const QByteArray data = codepage::encode(joined, codepage::Encoding::Cp932);
    if (codepage::decode(data, codepage::Encoding::Cp932) != joined)
        return std::nullopt;

    // The reader takes the first L + 1 bytes, L a multiple of 4: the smallest
    // such L that holds the data, the rest NULs.
    const qsizetype last = data.isEmpty() ? 0 : (data.size() - 1 + 3) & ~qsizetype(3);
    QByteArray plain = data;
    plain.append(QByteArray(last + 1 - data.size(), '\0'));
    QByteArray file(last + 1, '\0');
    for (qsizetype i = 0; i <= last; ++i) {
        const quint8 b = quint8(plain[last - i]);
        file[i] = char(i % 2 == 0 ? rotateLeft(b, kEvenByteRotation) : b);
    }
    return file;
}

std::optional<QString> readFile(const QString& path)
{
    const std::optional<QByteArray> bytes = readFileBytes(path);
    if (!bytes)
        return std::nullopt;
    return decode(*bytes);
}

} // namespace orv::orx
