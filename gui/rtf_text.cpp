/*
 * Converts between a QTextDocument and rich text format. toRtf walks the document's blocks and
 * fragments and writes each fragment as its own group; Tables gives out font and colour numbers as
 * fragments use them, and its header is placed before the body only after the whole body is
 * written. fromRtf checks for the rich text signature, clears the document and lets Reader scan
 * the text one character at a time. Each brace pushes or pops a CharState, control words change
 * that state or fill the font and colour tables, and text is inserted at the cursor in the format
 * the current state gives.
 */
#include "gui/rtf_text.h"

#include "platform/code_page.h"

#include <QMap>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <utility>
#include <vector>

namespace orv {

namespace {

// Qt's document margins are pixels; rich text counts twips (15 a pixel).
constexpr int kTwipsPerPixel = 15;
// Deeper groups than this are read as flat text: rich text never needs them.
constexpr int kMaxDepth = 1000;

// ---- writing

QString escaped(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (c == u'\\' || c == u'{' || c == u'}')
            out += u'\\' + QString(c);
        else if (c == u'\t')
            out += QStringLiteral("\\tab ");
        else if (c == QChar::LineSeparator)
            out += QStringLiteral("\\line ");
        else if (u < 0x80)
            out += c;
        else
            out += QStringLiteral("\\u%1?").arg(short(u));
    }
    return out;
}

// Font and colour numbers are handed out the first time each is used, and header() lists them in
// that order.
class Tables {
public:
    // toRtf registers the document's default font first, so it gets number 0, which is the \deff0
    // default.
    int font(const QString& family)
    {
        const qsizetype at = fonts_.indexOf(family);
        if (at >= 0)
            return int(at);
        fonts_.append(family);
        return int(fonts_.size() - 1);
    }
    // Colour 0 is the automatic one; colours the program set count from 1.
    int colour(const QColor& colour)
    {
        // Example: the first colour set gets 1, a second distinct colour gets 2, and repeating the
        // first answers 1 again. header() writes an empty entry ahead of them for colour 0.
        const qsizetype at = colours_.indexOf(colour.rgb());
        if (at >= 0)
            return int(at + 1);
        colours_.append(colour.rgb());
        return int(colours_.size());
    }
    QString header() const
    {
        QString out = QStringLiteral("{\\fonttbl");
        for (qsizetype i = 0; i < fonts_.size(); ++i)
            out += QStringLiteral("{\\f%1\\fnil %2;}").arg(i).arg(escaped(fonts_[i]));
        out += QStringLiteral("}\n{\\colortbl ;");
        for (const QRgb rgb : colours_)
            out += QStringLiteral("\\red%1\\green%2\\blue%3;").arg(qRed(rgb)).arg(qGreen(rgb)).arg(qBlue(rgb));
        return out + QStringLiteral("}\n");
    }

private:
    QStringList fonts_;
    QList<QRgb> colours_;
};

// \pard clears the previous paragraph's settings first. Right is tested before centre, and any
// other alignment, justified included, goes out as \ql. Margins in pixels become twips: a 10-pixel
// left margin gives \li150.
QString paragraphStart(const QTextBlockFormat& format)
{
    QString out = QStringLiteral("\\pard");
    const Qt::Alignment align = format.alignment() & Qt::AlignHorizontal_Mask;
    out += align & Qt::AlignRight ? QStringLiteral("\\qr") : align & Qt::AlignHCenter ? QStringLiteral("\\qc")
                                                                                      : QStringLiteral("\\ql");
    if (format.leftMargin() > 0)
        out += QStringLiteral("\\li%1").arg(qRound(format.leftMargin() * kTwipsPerPixel));
    if (format.rightMargin() > 0)
        out += QStringLiteral("\\ri%1").arg(qRound(format.rightMargin() * kTwipsPerPixel));
    return out + u' ';
}

// Each fragment is a group of its own, so its formatting ends at its closing brace. \fs counts
// half points, so 10.5 pt gives \fs21. A colour is written only when the fragment sets a
// foreground of its own.
QString run(const QTextCharFormat& format, const QFont& base, const QString& text, Tables& tables)
{
    const QFont font = format.font().resolve(base);
    QString out = QStringLiteral("{\\f%1\\fs%2").arg(tables.font(font.family())).arg(qRound(font.pointSizeF() * 2));
    if (font.bold())
        out += QStringLiteral("\\b");
    if (font.italic())
        out += QStringLiteral("\\i");
    if (font.underline())
        out += QStringLiteral("\\ul");
    if (font.strikeOut())
        out += QStringLiteral("\\strike");
    if (format.hasProperty(QTextFormat::ForegroundBrush))
        out += QStringLiteral("\\cf%1").arg(tables.colour(format.foreground().color()));
    return out + u' ' + escaped(text) + u'}';
}

// ---- reading

struct CharState {
    bool bold = false, italic = false, underline = false, strike = false;
    int font = 0;
    int halfPoints = 0;   // 0: the document's size
    int colour = 0;       // 0: automatic
    bool skip = false;    // inside a destination that holds no text
    int unicodeSkip = 1;  // characters that stand in for a \u character
};

// Reader holds one CharState per open group; the bottom entry is never popped, so state() always
// has something to answer.
struct Reader {
    QTextDocument& doc;
    QTextCursor cursor;
    QFont base;
    std::vector<CharState> stack{CharState{}};
    QMap<int, QString> fonts;
    QList<QColor> colours;   // an entry without components is the automatic colour
    bool componentSeen = false;
    QTextBlockFormat paragraph;
    QByteArray pendingBytes;   // \'hh bytes of the code page, decoded together
    int skipChars = 0;         // stand-ins after a \u still to drop
    enum class Table { None, Fonts, Colours } table = Table::None;
    int fontNumber = 0;
    QString fontName;
    int red = 0, green = 0, blue = 0;

    explicit Reader(QTextDocument& d) : doc(d), cursor(&d), base(d.defaultFont()) {}

    CharState& state() { return stack.back(); }

    // A font number missing from the font table keeps the base family. A colour number that is out
    // of range, or names the automatic entry, leaves the foreground unset.
    QTextCharFormat charFormat()
    {
        const CharState& s = state();
        QTextCharFormat format;
        QFont font = base;
        if (fonts.contains(s.font))
            font.setFamily(fonts.value(s.font));
        if (s.halfPoints > 0)
            font.setPointSizeF(s.halfPoints / 2.0);
        font.setBold(s.bold);
        font.setItalic(s.italic);
        font.setUnderline(s.underline);
        font.setStrikeOut(s.strike);
        format.setFont(font);
        if (s.colour >= 0 && s.colour < colours.size() && colours[s.colour].isValid())
            format.setForeground(colours[s.colour]);
        return format;
    }

    // Consecutive \'hh bytes are held back and decoded as one run, so a character written as two
    // bytes of the code page comes out as one character.
    void flushBytes()
    {
        if (pendingBytes.isEmpty())
            return;
        const QByteArray bytes = std::exchange(pendingBytes, {});
        text(codepage::decode(bytes));
    }

    // Inside the font table, text builds up until a ';', which closes the entry numbered by the
    // last \f. Inside the colour table, only ';' counts: each one stores the pending components,
    // or an invalid, automatic colour when none were given, up to 65536 entries.
    void text(const QString& t)
    {
        if (t.isEmpty())
            return;
        if (table == Table::Fonts) {
            fontName += t;
            const qsizetype end = fontName.indexOf(u';');
            if (end >= 0) {
                fonts.insert(fontNumber, fontName.left(end).trimmed());
                fontName.clear();
            }
            return;
        }
        if (table == Table::Colours) {
            for (const QChar c : t)
                if (c == u';' && colours.size() < 65536) {
                    colours.append(componentSeen ? QColor(red, green, blue) : QColor());
                    red = green = blue = 0;
                    componentSeen = false;
                }
            return;
        }
        if (!state().skip)
            cursor.insertText(t, charFormat());
    }

    void character(QChar c)
    {
        if (skipChars > 0) {
            --skipChars;
            return;
        }
        flushBytes();
        text(QString(c));
    }

    void byte(char b)
    {
        if (skipChars > 0) {
            --skipChars;
            return;
        }
        pendingBytes.append(b);
    }

    // The current block gets the paragraph format, and the new block starts with the same format.
    void endParagraph()
    {
        flushBytes();
        if (state().skip || table != Table::None)
            return;
        cursor.setBlockFormat(paragraph);
        cursor.insertBlock(paragraph);
    }

    void control(const QString& word, bool hasParam, int param)
    {
        if (word != u"u")
            flushBytes();
        CharState& s = state();
        // A bare word or a nonzero parameter switches a setting on: \b sets bold and \b0 clears
        // it.
        const bool on = !hasParam || param != 0;
        if (word == u"fonttbl") {
            table = Table::Fonts;
            // Setting skip keeps the table's text out of the document; text() sends that text to
            // the table before skip is checked.
            s.skip = true;
        } else if (word == u"colortbl") {
            table = Table::Colours;
            s.skip = true;
        } else if (isSkippedDestination(word)) {
            s.skip = true;
        } else if (word == u"par") {
            endParagraph();
        } else if (word == u"line") {
            text(QString(QChar::LineSeparator));
        } else if (word == u"tab") {
            text(QStringLiteral("\t"));
        } else if (word == u"pard") {
            paragraph = QTextBlockFormat();
        } else if (word == u"plain") {
            const CharState kept = s;
            s = CharState{};
            s.skip = kept.skip;
            s.unicodeSkip = kept.unicodeSkip;
        } else if (word == u"b") {
            s.bold = on;
        } else if (word == u"i") {
            s.italic = on;
        } else if (word == u"ul") {
            s.underline = on;
        } else if (word == u"ulnone") {
            s.underline = false;
        } else if (word == u"strike") {
            s.strike = on;
        } else if (word == u"f") {
            // Inside the font table, \f numbers the entry being read instead of choosing a font.
            if (table == Table::Fonts)
                fontNumber = param;
            else
                s.font = param;
        } else if (word == u"fs") {
            // Sizes outside 1 to 3276 half points are ignored, and the previous size stays.
            if (param > 0 && param <= 3276)
                s.halfPoints = param;
        } else if (word == u"cf") {
            s.colour = param;
        } else if (word == u"red" || word == u"green" || word == u"blue") {
            (word == u"red" ? red : word == u"green" ? green : blue) = std::clamp(param, 0, 255);
            componentSeen = true;
        } else if (word == u"ql" || word == u"qj") {
            paragraph.setAlignment(Qt::AlignLeft);
        } else if (word == u"qr") {
            paragraph.setAlignment(Qt::AlignRight);
        } else if (word == u"qc") {
            paragraph.setAlignment(Qt::AlignHCenter);
        } else if (word == u"li") {
            // Twips become pixels: \li300 gives 20 pixels. Negative indents count as 0.
            paragraph.setLeftMargin(std::max(param, 0) / double(kTwipsPerPixel));
        } else if (word == u"ri") {
            paragraph.setRightMargin(std::max(param, 0) / double(kTwipsPerPixel));
        } else if (word == u"uc") {
            s.unicodeSkip = std::clamp(param, 0, 10);
        } else if (word == u"u") {
            flushBytes();
            text(QString(QChar(ushort(param < 0 ? param + 65536 : param))));
            // Set after the character is inserted, so only the characters that follow are dropped.
            skipChars = s.unicodeSkip;
        }
    }

    static bool isSkippedDestination(const QString& word)
    {
        static const QStringList words = {
            QStringLiteral("stylesheet"), QStringLiteral("info"),      QStringLiteral("pict"),
            QStringLiteral("header"),     QStringLiteral("footer"),    QStringLiteral("footnote"),
            QStringLiteral("object"),     QStringLiteral("fldinst"),   QStringLiteral("listtable"),
            QStringLiteral("listoverridetable"), QStringLiteral("filetbl"), QStringLiteral("revtbl"),
            QStringLiteral("generator"),  QStringLiteral("themedata"), QStringLiteral("xmlnstbl")};
        return words.contains(word);
    }

    void read(const QString& rtf)
    {
        const qsizetype size = rtf.size();
        for (qsizetype i = 0; i < size; ++i) {
            const QChar c = rtf[i];
            if (c == u'{') {
                flushBytes();
                // A new group starts as a copy of its parent's state. Beyond kMaxDepth no copy is
                // pushed, and the group shares its parent's state.
                if (stack.size() < kMaxDepth)
                    stack.push_back(state());
            } else if (c == u'}') {
                flushBytes();
                // Only the group whose parent is not skipped ends a table. Example: in
                // {\fonttbl{\f0\fnil A;}}, the inner brace closes with the skipped \fonttbl group
                // as its parent, so the table stays open; the outer brace closes with the document
                // group as its parent and ends it.
                const bool endsTable = table != Table::None && !stack.empty() &&
                                       (stack.size() < 2 || !stack[stack.size() - 2].skip);
                // The bottom state is never popped, so an extra closing brace does nothing.
                if (stack.size() > 1)
                    stack.pop_back();
                if (endsTable)
                    table = Table::None;
            } else if (c == u'\r' || c == u'\n') {
                // Line breaks in the source are formatting only; paragraphs end only at \par or at
                // a backslash before a line break.
                continue;
            } else if (c == u'\\' && i + 1 < size) {
                i = controlAt(rtf, i + 1);
            } else {
                character(c);
            }
        }
        flushBytes();
        // The last paragraph has no \par after it, so its format is applied here.
        cursor.setBlockFormat(paragraph);
    }

    // Reads the control word or symbol at `at`; answers the index of its last character.
    qsizetype controlAt(const QString& rtf, qsizetype at)
    {
        const qsizetype size = rtf.size();
        const QChar c = rtf[at];
        if (c == u'\\' || c == u'{' || c == u'}') {
            character(c);
            return at;
        }
        if (c == u'\'') {
            bool ok = false;
            // When the two characters are not hex, or the text ends first, no byte is added. The
            // index still moves past the two digit places, though never beyond the last character.
            const int value = rtf.mid(at + 1, 2).toInt(&ok, 16);
            if (ok && at + 2 < size)
                byte(char(value));
            return std::min(at + 2, size - 1);
        }
        if (c == u'*') {
            // \* marks a group to skip, whether or not its destination is known.
            state().skip = true;
            return at;
        }
        if (c == u'~') {
            character(QChar(0xA0));
            return at;
        }
        if (c == u'_') {
            character(u'-');
            return at;
        }
        if (c == u'\r' || c == u'\n') {
            endParagraph();
            return at;
        }
        if (!(c.isLetter() && c.unicode() < 0x80))
            return at;   // other symbols stand for nothing here
        qsizetype end = at;
        // A control word is at most 32 ASCII letters.
        while (end < size && end - at < 32 && rtf[end].unicode() < 0x80 && rtf[end].isLetter())
            ++end;
        const QString word = rtf.mid(at, end - at);
        bool hasParam = false;
        qint64 param = 0;
        bool negative = false;
        // A '-' is a sign only when a digit follows it.
        if (end < size && rtf[end] == u'-' && end + 1 < size && rtf[end + 1].isDigit()) {
            negative = true;
            ++end;
        }
        int digits = 0;
        while (end < size && rtf[end].isDigit() && rtf[end].unicode() < 0x80) {
            // Only the first 10 digits add to the value, which stays within qint64; further digits
            // are read past but ignored, and the result is then clamped to ±65535.
            if (digits++ < 10)
                param = param * 10 + (rtf[end].unicode() - u'0');
            hasParam = true;
            ++end;
        }
        param = std::clamp<qint64>(negative ? -param : param, -65535, 65535);
        if (end < size && rtf[end] == u' ')
            ++end;   // the space that ends a control word belongs to it
        control(word, hasParam, int(param));
        // The caller's loop steps past the returned index, so the last consumed character is
        // returned, not the next one.
        return end - 1;
    }
};

} // namespace

// The body is written first, so that every font and colour it uses is in the tables when the
// header is built. \par goes only between blocks; the reader applies the last paragraph's format
// at the end without one.
QString toRtf(const QTextDocument& document)
{
    Tables tables;
    tables.font(document.defaultFont().family());
    QString body;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        body += paragraphStart(block.blockFormat());
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.isValid())
                body += run(fragment.charFormat(), document.defaultFont(), fragment.text(), tables);
        }
        if (block.next().isValid())
            body += QStringLiteral("\\par\n");
    }
    return QStringLiteral("{\\rtf1\\ansi\\ansicpg932\\deff0") + tables.header() + body + QStringLiteral("}\n");
}

bool fromRtf(const QString& rtf, QTextDocument& document)
{
    // The signature is checked before anything is cleared, so text that is not rich text leaves
    // the document unchanged.
    if (!rtf.trimmed().startsWith(QStringLiteral("{\\rtf")))
        return false;
    document.clear();
    Reader reader(document);
    reader.read(rtf);
    return true;
}

} // namespace orv
