#include "graphics/colours.h"

#include "engine/engine.h"
#include "engine/evaluate.h"
#include "engine/text_helpers.h"
#include "engine/variables.h"
#include "engine/resource_tables.h"

#include <QGuiApplication>
#include <QPalette>

namespace orv {

namespace {

constexpr int kColourTable = 206;
constexpr quint32 kSystemColour = 0x80000000u;

// The classic 16-colour palette, as 0x00BBGGRR.
constexpr OrvColour kPalette[16] = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
};

// Codes 16-22 of the colour table name these system colours (the platform's
// indexes, so that "&H8000000F" written by a program means the same thing).
constexpr int kSystemIndex[7] = {
    15,   // button face
    8,    // window text
    1,    // desktop
    24,   // tool-tip background
    2,    // active caption
    3,    // inactive caption
    13,   // highlight
};

OrvColour systemColour(int index)
{
    return OrvColour(kSystemColour | quint32(index));
}

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// Up to two hexadecimal digits; the leading digits count, a piece without any is 0.
int hexByte(QStringView piece)
{
    int value = 0;
    for (QChar c : piece.left(2)) {
        const int digit = hexDigit(c);
        if (digit < 0)
            break;
        value = value * 16 + digit;
    }
    return value;
}

QString tableColour(const QString& name)
{
    QString found = resourceText(kColourTable, name);
    if (found.isEmpty() && name.endsWith(u'色'))
        found = resourceText(kColourTable, name.chopped(1));
    if (found.isEmpty() && name.endsWith(QStringLiteral("いろ")))
        found = resourceText(kColourTable, name.chopped(2));
    return found;
}

OrvColour colourFromText(QString text)
{
    if (!isNumeric(text)) {
        const QString found = tableColour(text);
        if (!found.isEmpty())
            text = found;
    }
    if (text.startsWith(QStringLiteral("&h"), Qt::CaseInsensitive)) {
        if (text.size() == 10)   // a 32-bit value as it stands (system colours)
            return OrvColour(text.mid(2).toUInt(nullptr, 16));
        const QStringView digits = QStringView(text).mid(2);
        return rgbColour(hexByte(digits.mid(0)), hexByte(digits.mid(2)), hexByte(digits.mid(4)));
    }
    if (text.startsWith(u'#'))
        return OrvColour(quint32(qint64(toNumberRaw(text.mid(1)))));
    const double number = toNumberRaw(text);
    if (number >= 16 && number <= 22)
        return systemColour(kSystemIndex[int(number) - 16]);
    if (number >= 0 && number <= 15 && number == int(number))
        return kPalette[int(number)];
    return 0;
}

QPalette::ColorRole roleOfSystemColour(int index)
{
    switch (index) {
    case 0: case 15: return QPalette::Button;
    case 1: return QPalette::Dark;
    case 2: case 13: return QPalette::Highlight;
    case 3: return QPalette::Mid;
    case 4: return QPalette::Window;
    case 5: return QPalette::Base;
    case 9: case 14: return QPalette::HighlightedText;
    case 16: return QPalette::Shadow;
    case 17: return QPalette::PlaceholderText;
    case 18: return QPalette::ButtonText;
    case 20: return QPalette::Light;
    case 23: return QPalette::ToolTipText;
    case 24: return QPalette::ToolTipBase;
    default: return QPalette::WindowText;   // 6 frame, 7 menu text, 8 window text ...
    }
}

} // namespace

OrvColour colourValue(Engine& e, const QString& text)
{
    // A colour name that is also a global constant (はい is grey here, 6 as a
    // dialog answer) means the colour; a variable of that name still wins.
    const QString written = trimBlanks(text);
    if (!written.isEmpty() && lookupVariable(e, written) == kNotFound) {
        if (const QString found = tableColour(written); !found.isEmpty())
            return colourFromText(found);
    }
    return colourFromText(trimBlanks(evaluate(e, text)));
}

OrvColour colourOfText(const QString& text)
{
    return colourFromText(trimBlanks(text));
}

QString colourText(OrvColour colour)
{
    return colourText(qint64(colour));
}

QColor toQColor(OrvColour colour)
{
    const quint32 bits = quint32(colour);
    if (bits & kSystemColour) {
        const QPalette palette = qGuiApp ? QGuiApplication::palette() : QPalette();
        return palette.color(QPalette::Active, roleOfSystemColour(int(bits & 0xFF)));
    }
    return QColor(int(bits & 0xFF), int((bits >> 8) & 0xFF), int((bits >> 16) & 0xFF));
}

OrvColour fromQColor(const QColor& colour)
{
    return rgbColour(colour.red(), colour.green(), colour.blue());
}

OrvColour rgbColour(int red, int green, int blue)
{
    return OrvColour((red & 0xFF) | ((green & 0xFF) << 8) | ((blue & 0xFF) << 16));
}

} // namespace orv
