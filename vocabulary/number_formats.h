// Rounding at decimal places, hexadecimal texts and the formats of numbers and
// dates (the 書式 pattern language and the Japanese locale's percent, currency
// and file-size forms).
#pragma once

#include <QDate>
#include <QString>
#include <optional>

namespace orv {

// value·10^digits rounded to whole by `step` and scaled back. The value is
// shifted as the language writes numbers (15 significant digits), so 0.29 at
// two decimals is 29 hundredths and not 28.999999999999996. A value with no
// digit at that place comes back unchanged; nothing when it is not finite.
std::optional<double> truncateAt(double value, double digits);     // toward 0
std::optional<double> roundAt(double value, double digits);        // half away from 0
std::optional<double> raiseAt(double value, double digits);        // toward +infinity

// Upper-case hexadecimal digits of the value rounded to whole; negative values
// in two's complement of 16, 32 or 64 bits, the narrowest that holds them
// (-1 is FFFF), so that reading the digits back gives the value again.
QString hexText(double value);
// The value of hexadecimal digits, with or without "&H": the digits up to the
// first other character; up to four digits are a signed 16-bit value, five to
// eight a signed 32-bit one. Nothing for more than eight digits.
std::optional<double> hexValue(const QString& text);

// The value formatted by a pattern: digit placeholders 0 # . , % E+ E-, date
// and time placeholders (yyyy m d h n s w q aaaa g e …), "quoted" and \escaped
// literals, sections separated by ";", and the named formats (Short Date,
// Standard, Percent …). A number under a date pattern is a day count; a date
// under a number pattern is its day count. Text that is neither a number nor a
// date comes back unchanged; nothing when the value cannot be a date.
QString formatPattern(const QString& value, const QString& pattern, QDate today = QDate::currentDate());

// 50.00%, with grouping.
QString percentText(double value);
// ¥1,235: yen have no decimals.
QString currencyText(double value);
// 532 バイト, 1.30 KB, 22.9 KB, 2.28 MB: three significant digits, cut, not rounded.
QString byteSizeText(qint64 bytes);

} // namespace orv
