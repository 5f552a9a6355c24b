/*
 * Reads and writes keyword=value lines of one settings file, each keyword and value enciphered by
 * AngouOut and deciphered by AngouIn; both answer empty text unless given the build's key. The
 * cipher maps digits and the special kana to control codes and single-byte code-page characters to
 * a private-use range. Double-byte ones go to the next defined code-page character, and AngouIn
 * undoes each step. Entries are separated by CRLF, the whole file is read on every call, and
 * SetYSetting rewrites it through QSaveFile.
 */
#include "platform/pell_sys.h"

#include "platform/code_page.h"
#include "platform/data_root.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <algorithm>
#include <array>

namespace orv {

namespace {

// The substitution. The file is ours alone, so its symbols are chosen to
// never collide: control codes for the digits and the special kana, the
// private-use block from U+F800 for shifted single-byte characters, and real
// characters of the code page for shifted double-byte ones. Stored as UTF-8.
constexpr std::array<char16_t, 10> kDigitCodes = {1, 2, 3, 4, 5, 6, 7, 8, 11, 12};
// The kana takes code 14, after the digit codes, which leave out 9, 10 and 13, so an enciphered
// digit is never a tab or a line break.
constexpr char16_t kSpecialKana = u'ヶ';
constexpr char16_t kSpecialKanaCode = 14;
// A single byte b becomes U+F800 + b - 0x11 + 0x100, e.g. byte 0x41 becomes U+F930; every byte
// value lands inside the range U+F800 to U+F9FF that AngouIn tests.
constexpr int kOffset = 0x11;
constexpr char16_t kShiftedBase = 0xF800;

// SetYSetting compares this with the value as given, before line feeds are removed.
const QString kDeleteMark = QStringLiteral("{{{Del}}}");

bool isDoubleByte(QChar c, QByteArray& bytes)
{
    // `bytes` is set even when the answer is false, since AngouOut's single-byte branch reads its
    // size and first byte next.
    bytes = codepage::encode(QString(c));
    return bytes.size() == 2;
}

// The character of the code page whose code is `step` away, skipping codes
// the code page does not define; the character itself when there is none.
QChar neighbour(const QByteArray& bytes, int step)
{
    // The two bytes form one code, e.g. 0x82 0xA0 gives 0x82A0; a step that leaves the range
    // 0x8140 to 0xFCFC ends the search.
    int code = (uchar(bytes[0]) << 8) | uchar(bytes[1]);
    for (int tries = 0; tries < 4096; ++tries) {
        code += step;
        if (code < 0x8140 || code > 0xFCFC)
            break;
        QByteArray candidate;
        candidate.append(char(code >> 8)).append(char(code & 0xFF));
        const QString decoded = codepage::decode(candidate);
        // A candidate counts only when it decodes to one character that is not the replacement
        // character and encodes back to the same two bytes. Undefined codes are skipped this way,
        // and so a step of -1 from the answer comes back to a character that round-trips the same
        // way.
        if (decoded.size() == 1 && decoded[0] != QChar(0xFFFD) &&
            codepage::encode(decoded) == candidate)
            return decoded[0];
    }
    const QString itself = codepage::decode(bytes);
    return itself.isEmpty() ? QChar() : itself[0];
}

QString settingsFile()
{
    return PellSys::WindowsSDir() + QStringLiteral("sysdatpell.prf");
}

QString readAll(const QString& file)
{
    QFile in(file);
    // A missing or unreadable file reads as empty text, so GetYSetting answers the default and
    // SetYSetting starts a new file.
    if (!in.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(in.readAll());
}

} // namespace

PellSys::PellSys() : file_(settingsFile()) {}

PellSys::PellSys(QString file) : file_(std::move(file)) {}

QString PellSys::cipherKey()
{
    return QStringLiteral(ORVRUN_CIPHER_KEY);
}

QString PellSys::AngouOut(const QString& text, const QString& key)
{
    if (key != cipherKey())
        return {};
    QString out;
    out.reserve(text.size());
    QByteArray bytes;
    // Each branch appends exactly one character, so the enciphered text is as long as the plain
    // text.
    for (QChar c : text) {
        if (c == kSpecialKana)
            out += QChar(kSpecialKanaCode);
        else if (c >= u'0' && c <= u'9')
            out += QChar(kDigitCodes[size_t(c.unicode() - u'0')]);
        else if (isDoubleByte(c, bytes))
            out += neighbour(bytes, +1);
        else if (bytes.size() == 1)
            out += QChar(char16_t(kShiftedBase + uchar(bytes[0]) - kOffset + 0x100));
        else
            out += c;   // not in the code page: kept as it is
    }
    return out;
}

QString PellSys::AngouIn(const QString& text, const QString& key)
{
    if (key != cipherKey())
        return {};
    QString out;
    out.reserve(text.size());
    QByteArray bytes;
    // The tests follow AngouOut's output: its control codes first, then line breaks passed
    // through, then the private-use range, and only then code-page characters, which are stepped
    // back.
    for (QChar c : text) {
        const char16_t u = c.unicode();
        const auto digit = std::find(kDigitCodes.begin(), kDigitCodes.end(), u);
        if (u == kSpecialKanaCode)
            out += QChar(kSpecialKana);
        else if (digit != kDigitCodes.end())
            out += QChar(char16_t(u'0' + (digit - kDigitCodes.begin())));
        else if (u == u'\r' || u == u'\n')
            out += c;
        else if (u >= kShiftedBase && u < kShiftedBase + 0x200)
            out += codepage::decode(QByteArray(1, char(u - kShiftedBase - 0x100 + kOffset)));
        else if (isDoubleByte(c, bytes))
            out += neighbour(bytes, -1);
        else
            out += c;
    }
    return out;
}

QString PellSys::WindowsSDir()
{
    // The folder is created on every call, so the settings file can be written there.
    const QString folder = dataRoot() + QStringLiteral("system/");
    QDir().mkpath(folder);
    return folder;
}

QString PellSys::WindowsMDir()
{
    QString root = dataRoot();
    // Drops the data root's final character, the "/" that WindowsSDir appends to directly.
    root.chop(1);
    return root;
}

QString PellSys::GetYSetting(const QString& Keyword, const QString& Nomal) const
{
    const QString text = readAll(file_);
    // The search runs on enciphered text, so the marker is the enciphered "Keyword=".
    const QString marker = AngouOut(Keyword + u'=', cipherKey());
    const qsizetype at = text.indexOf(marker);
    if (marker.isEmpty() || at < 0)
        return Nomal;
    const qsizetype start = at + marker.size();
    // The value runs to the next CRLF or to the end of the file.
    qsizetype end = text.indexOf(QStringLiteral("\r\n"), start);
    if (end < 0)
        end = text.size();
    return AngouIn(text.mid(start, end - start), cipherKey());
}

bool PellSys::SetYSetting(const QString& Keyword, const QString& value)
{
    QString text = readAll(file_);
    // The final CRLF comes off here and goes back on when writing, so entries stay joined by
    // single CRLFs.
    if (text.endsWith(QStringLiteral("\r\n")))
        text.chop(2);
    QString plain = value;
    // A line feed would break the entry over two lines, so it is removed before enciphering.
    plain.remove(u'\n');
    const QString marker = AngouOut(Keyword + u'=', cipherKey());
    const QString entry = marker + AngouOut(plain, cipherKey());
    const qsizetype at = text.indexOf(marker);
    if (at >= 0) {
        qsizetype end = text.indexOf(QStringLiteral("\r\n"), at);
        if (end < 0)
            end = text.size();
        if (value == kDeleteMark) {
            // The entry goes with the line break in front of it, or after it for the first.
            const qsizetype from = at >= 2 ? at - 2 : at;
            // E.g. in "A\r\nB" with B at 3, the range is 1 to the end, removing "\r\nB"; with A at
            // 0 it is 0 to its end plus 2, removing "A\r\n".
            const qsizetype to = at >= 2 ? end : std::min(end + 2, text.size());
            text.remove(from, to - from);
        } else {
            text.replace(at, end - at, entry);
        }
    } else if (value != kDeleteMark) {
        // A new entry goes in front of the existing ones.
        text = text.isEmpty() ? entry : entry + QStringLiteral("\r\n") + text;
    }

    QSaveFile out(file_);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    out.write((text + QStringLiteral("\r\n")).toUtf8());
    // The hook runs after the temporary file is written but before commit; cancelWriting discards
    // that file, so the previous one stays in place.
    if (beforeReplace && !beforeReplace()) {
        out.cancelWriting();
        return false;
    }
    return out.commit();
}

} // namespace orv
