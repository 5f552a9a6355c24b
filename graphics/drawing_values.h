// Coordinates and sizes as drawing statements write them: "x,y" (any of the
// three commas), each piece a value of its own, read in single precision.
#pragma once

#include <QPoint>
#include <QPointF>
#include <QString>

#include <optional>

namespace orv {

struct Engine;

// The point or size a text gives; nothing when a piece is not a number. A
// missing second piece reads as 0.
std::optional<QPointF> readPoint(Engine& e, const QString& text);
// "中央", as written or as the value of the text.
bool isCentreWord(Engine& e, const QString& text);
// A coordinate or size in whole pixels. Programs may give any number; far
// beyond every screen it is held at a limit that no pixel arithmetic can
// overflow, and a value that is no number at all counts as 0.
int wholePixels(double value);
QPoint wholePixels(QPointF point);

// A single-precision number as the language writes it (7 significant digits).
QString singleText(double value);

} // namespace orv
