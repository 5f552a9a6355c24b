// Making packaged programs and encoded program files from the command line
// (orvrun --pack, orvrun --encode). Each answers the message that tells why it
// could not do its work, or an empty text when the output was written.
#pragma once

#include <QString>
#include <QStringList>

namespace orv {

// Writes `output`: the executable image of `runtime` (without data already
// appended to it), then `program` and the `attached` files in the package
// layout that readPackagedProgram reads; the output is made executable.
QString packProgram(const QString& runtime, const QString& program, const QStringList& attached,
                    const QString& output);

// Writes `program` as an encoded program file (".orx") to `output`.
QString encodeProgram(const QString& program, const QString& output);

} // namespace orv
