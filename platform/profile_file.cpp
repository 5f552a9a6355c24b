/*
 * Reads and edits INI-style profile files: every call loads the whole file into lines and finds a
 * section and a name by case-insensitive comparison of trimmed text. It then changes the lines and
 * saves them all back through QSaveFile. The encoding found on load is kept for saving: a UTF-16
 * byte-order mark, a UTF-8 mark, unmarked UTF-8 text, or else the code page. The Desktop flavour
 * starts as UTF-8 with LF line ends, any other as CRLF. The validity checks keep sections, names
 * and values from holding text that would break the line structure.
 */
#include "platform/profile_file.h"

#include "platform/code_page.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QStringList>

namespace orv {

namespace {

const QByteArray kUtf8Mark("\xEF\xBB\xBF");
const QByteArray kUtf16LeMark("\xFF\xFE");
const QByteArray kUtf16BeMark("\xFE\xFF");

// A loaded file: its lines without line ends, and the form in which to write them back.
struct Lines {
    QStringList lines;
    bool utf8 = false;
    bool mark = false;
    // A file with a UTF-16 byte-order mark (as the original platform's editors
    // save "Unicode"): read and written back in that form, mark included.
    std::optional<QStringConverter::Encoding> utf16;
    // Line ends are not taken from the file, so a file of another flavour read with LF ends is
    // written back with CRLF.
    QString lineEnd = QStringLiteral("\r\n");
};

// Text with no byte of 0x80 or above is not taken as UTF-8; otherwise valid UTF-8 is, and invalid
// bytes fall to the code page.
bool holdsMultiByteUtf8(const QByteArray& bytes)
{
    bool high = false;
    for (char c : bytes)
        high = high || (uchar(c) >= 0x80);
    if (!high)
        return false;
    // The decoder's error flag is known only after decoding, so the decoded text is thrown away.
    QStringDecoder decoder(QStringDecoder::Utf8);
    (void)QString(decoder(bytes));
    return !decoder.hasError();
}

// Nothing when the file is there but cannot be read.
std::optional<Lines> load(const QString& path, ProfileFile::Flavour flavour)
{
    Lines file;
    if (flavour == ProfileFile::Flavour::Desktop) {
        file.utf8 = true;
        file.lineEnd = QStringLiteral("\n");
    }
    QFile in(path);
    // A missing file is an empty file with the flavour's defaults, so setValue can create it.
    if (!in.exists())
        return file;
    if (!in.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = in.readAll();
    QString text;
    if (bytes.startsWith(kUtf16LeMark) || bytes.startsWith(kUtf16BeMark)) {
        file.utf16 = bytes.startsWith(kUtf16LeMark) ? QStringConverter::Utf16LE : QStringConverter::Utf16BE;
        QStringDecoder decoder(*file.utf16);
        text = decoder(bytes.mid(2));
    } else if (bytes.startsWith(kUtf8Mark)) {
        file.utf8 = file.mark = true;
        text = QString::fromUtf8(bytes.mid(kUtf8Mark.size()));
    } else if (file.utf8 || holdsMultiByteUtf8(bytes)) {
        file.utf8 = true;
        text = QString::fromUtf8(bytes);
    } else {
        text = codepage::decode(bytes);
    }
    // Empty text gives no lines rather than one empty line.
    if (text.isEmpty())
        return file;
    // Splitting on LF and dropping one trailing CR per line reads LF and CRLF files alike.
    file.lines = text.split(u'\n');
    for (QString& line : file.lines)
        if (line.endsWith(u'\r'))
            line.chop(1);
    // E.g. "a\r\nb\r\n" splits into "a", "b" and "", and the empty last piece is dropped; save's
    // line end after every line restores it.
    if (file.lines.last().isEmpty())   // the final line break
        file.lines.removeLast();
    return file;
}

bool save(const QString& path, const Lines& file)
{
    QString text;
    for (const QString& line : file.lines)
        text += line + file.lineEnd;
    QByteArray bytes;
    if (file.utf16) {
        QStringEncoder encoder(*file.utf16);
        bytes = (*file.utf16 == QStringConverter::Utf16LE ? kUtf16LeMark : kUtf16BeMark) + QByteArray(encoder(text));
    } else {
        // A UTF-8 mark is written only when one was read, so a Desktop file never gains one.
        bytes = file.utf8 ? (file.mark ? kUtf8Mark : QByteArray()) + text.toUtf8() : codepage::encode(text);
    }
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    out.write(bytes);
    return out.commit();
}

bool isBlank(QChar c)
{
    // The ideographic space U+3000 counts as blank too, so trimming drops it like space and tab.
    return c == u' ' || c == u'\t' || c == u'　';
}

QString trimmed(QStringView text)
{
    qsizetype from = 0, to = text.size();
    while (from < to && isBlank(text[from]))
        ++from;
    while (to > from && isBlank(text[to - 1]))
        --to;
    return text.mid(from, to - from).toString();
}

// The section a line opens, or nothing.
std::optional<QString> sectionOf(const QString& line)
{
    const QString text = trimmed(line);
    if (!text.startsWith(u'['))
        return std::nullopt;
    // A header without "]" takes the rest of the line as its name, e.g. "[abc" names "abc"; text
    // after "]" is ignored.
    const qsizetype close = text.indexOf(u']');
    return trimmed(QStringView(text).mid(1, close < 0 ? -1 : close - 1));
}

// The name a line gives a value to, or nothing.
std::optional<QString> nameOf(const QString& line)
{
    // A line without "=" names nothing; the name is everything before the first "=".
    const qsizetype equals = line.indexOf(u'=');
    if (equals < 0)
        return std::nullopt;
    return trimmed(QStringView(line).left(equals));
}

QString valueOf(const QString& line)
{
    // The value is everything after the first "=", trimmed, so it may itself hold "="; a single
    // quote character stays as it is.
    QString value = trimmed(QStringView(line).mid(line.indexOf(u'=') + 1));
    // A value written in quotes loses them, as the original platform reads it.
    if (value.size() >= 2 && (value[0] == u'"' || value[0] == u'\'') && value.back() == value[0])
        value = value.mid(1, value.size() - 2);
    return value;
}

bool same(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Where a section's header is, and the line after its last line that is not
// blank (its end for new names); -1 when it is missing.
struct SectionPlace {
    qsizetype header = -1;
    qsizetype end = -1;    // past the section's last line
    qsizetype fill = -1;   // past its last line that is not blank
};

SectionPlace findSection(const QStringList& lines, const QString& section)
{
    SectionPlace place;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const auto name = sectionOf(lines[i]);
        if (!name)
            continue;
        // Once the header is found, the next header of any name ends the section, so only the
        // first section of a name is ever found.
        if (place.header >= 0) {
            place.end = i;
            break;
        }
        if (same(*name, section))
            place.header = i;
    }
    if (place.header < 0)
        return place;
    if (place.end < 0)
        place.end = lines.size();
    place.fill = place.end;
    // Trailing blank lines stay after new names, e.g. a header at 0 followed by "a=1" and "" gives
    // end 3 and fill 2, so a new name follows "a=1".
    while (place.fill > place.header + 1 && trimmed(lines[place.fill - 1]).isEmpty())
        --place.fill;
    return place;
}

qsizetype findName(const QStringList& lines, const SectionPlace& place, const QString& name)
{
    // Lines without "=" are passed over; the first line whose name matches is the one used.
    for (qsizetype i = place.header + 1; i < place.end; ++i)
        if (const auto found = nameOf(lines[i]); found && same(*found, name))
            return i;
    return -1;
}

bool holdsControl(const QString& text)
{
    // Every C0 control and DEL counts, tab included, so a tab in a value is refused.
    for (QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return true;
    return false;
}

} // namespace

ProfileFile::ProfileFile(QString path, Flavour flavour) : path_(std::move(path)), flavour_(flavour) {}

bool ProfileFile::validSection(const QString& section)
{
    const QString name = trimmed(section);
    // A "]" would end the header early when read back.
    return !name.isEmpty() && !name.contains(u']') && !holdsControl(name);
}

bool ProfileFile::validName(const QString& name)
{
    const QString key = trimmed(name);
    // An "=" would move the split on reading, and a leading "[" would read as a section header.
    return !key.isEmpty() && !key.contains(u'=') && !key.startsWith(u'[') && !holdsControl(key);
}

bool ProfileFile::validValue(const QString& value)
{
    return !holdsControl(value);
}

std::optional<QString> ProfileFile::value(const QString& section, const QString& name) const
{
    // A file that cannot be read gives no value, the same as a missing name.
    const auto file = load(path_, flavour_);
    if (!file)
        return std::nullopt;
    const SectionPlace place = findSection(file->lines, trimmed(section));
    if (place.header < 0)
        return std::nullopt;
    const qsizetype line = findName(file->lines, place, trimmed(name));
    if (line < 0)
        return std::nullopt;
    return valueOf(file->lines[line]);
}

ProfileFile::Result ProfileFile::setValue(const QString& section, const QString& name, const QString& value)
{
    // Invalid input is refused before the file is read, so nothing is written.
    if (!validSection(section) || !validName(name) || !validValue(value))
        return Result::BadName;
    auto file = load(path_, flavour_);
    if (!file)
        return Result::Failed;
    const QString key = trimmed(name);
    const SectionPlace place = findSection(file->lines, trimmed(section));
    if (place.header < 0) {
        // A new section is set off by one blank line, unless the file is empty or already ends
        // with a blank line.
        if (!file->lines.isEmpty() && !trimmed(file->lines.last()).isEmpty())
            file->lines.append(QString());
        file->lines.append(u'[' + trimmed(section) + u']');
        file->lines.append(key + u'=' + value);
    } else if (const qsizetype line = findName(file->lines, place, key); line >= 0) {
        file->lines[line] = *nameOf(file->lines[line]) + u'=' + value;   // the stored spelling stays
    } else {
        // New names go after the section's last line that is not blank, keeping its trailing blank
        // lines before the next header.
        file->lines.insert(place.fill, key + u'=' + value);
    }
    return save(path_, *file) ? Result::Ok : Result::Failed;
}

ProfileFile::Result ProfileFile::removeValue(const QString& section, const QString& name)
{
    auto file = load(path_, flavour_);
    if (!file)
        return Result::Failed;
    const SectionPlace place = findSection(file->lines, trimmed(section));
    const qsizetype line = place.header < 0 ? -1 : findName(file->lines, place, trimmed(name));
    if (line < 0)
        return Result::Ok;   // nothing to remove is no failure, as originally
    file->lines.removeAt(line);
    return save(path_, *file) ? Result::Ok : Result::Failed;
}

ProfileFile::Result ProfileFile::removeSection(const QString& section)
{
    auto file = load(path_, flavour_);
    if (!file)
        return Result::Failed;
    const SectionPlace place = findSection(file->lines, trimmed(section));
    if (place.header < 0)
        return Result::Ok;
    // Removes the header and every line up to the next header, trailing blank lines included.
    file->lines.remove(place.header, place.end - place.header);
    return save(path_, *file) ? Result::Ok : Result::Failed;
}

} // namespace orv
