// A small reader and writer of rich text format for the extended text: the
// formatting its properties can set (font name and size, bold, italic,
// underline, strike-through, colour, paragraph alignment and indents) goes
// out and comes back; groups and control words it does not know are skipped.
#pragma once

#include <QByteArray>
#include <QString>

class QTextDocument;

namespace orv {

// The document as rich text format (text outside ASCII as \u escapes).
QString toRtf(const QTextDocument& document);

// Replaces the document's content with the rich text. False (and the
// document left as it was) when the text is not rich text format at all.
bool fromRtf(const QString& rtf, QTextDocument& document);

} // namespace orv
