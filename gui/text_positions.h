// Text boxes hold lines joined by LF; a program sees them joined by CR LF, so
// a line break counts two in every position and length it reads or writes.
#pragma once

#include <QString>

namespace orv {

// The length limit a program gave a text box (0 or absent: none).
inline constexpr char kMaxLengthKey[] = "orvMaxLength";

// The editor's text as the program sees it, and back.
QString programText(const QString& editorText);
QString editorText(const QString& programText);

// A position in the editor's text as the program counts it, and back; a
// program position inside a CR LF pair goes to the line break.
qsizetype programPosition(const QString& editorText, qsizetype position);
qsizetype editorPosition(const QString& editorText, qsizetype programPosition);

} // namespace orv
