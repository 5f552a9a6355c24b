// Colours as programs write and read them. A colour is a 32-bit value laid out
// as the programs' platform does: 0x00BBGGRR (red in the low byte), or a system
// colour with the high bit set (0x80000000 + index), which reads as negative.
#pragma once

#include <QColor>
#include <QString>
#include <QtGlobal>

namespace orv {

struct Engine;

using OrvColour = qint32;

// A colour from program text: a name of the colour table (赤, あかいろ, 肌 ...),
// a palette number 0-15, a system colour 16-22, "&hRRGGBB", "&h" + 8 digits,
// or "#" + a decimal colour value. The text is evaluated first.
OrvColour colourValue(Engine& e, const QString& text);
// The same from a text as it stands, not evaluated (what a user typed).
OrvColour colourOfText(const QString& text);
// "&hRRGGBB" with upper-case digits, red first; "&h" + 8 digits for system colours.
QString colourText(OrvColour colour);

// Conversions to and from Qt; system colours come from the application palette.
QColor toQColor(OrvColour colour);
OrvColour fromQColor(const QColor& colour);
OrvColour rgbColour(int red, int green, int blue);

} // namespace orv
