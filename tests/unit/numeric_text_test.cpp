/*
 * Checks that isNumeric and numericValue agree on a table of texts, covering the short path for
 * plain whole numbers and the texts just beside it, and that wholeNumberText writes each tested
 * qint64 exactly as QString::number does.
 */
#include "engine/evaluate.h"
#include "engine/variable_value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

using namespace orv;
using namespace Qt::Literals::StringLiterals;

namespace {

// One row of the table: a text and the number it must read as.
struct NumericCase {
    QString text;
    std::optional<double> value;   // nothing: not a number
};

// Plain whole numbers take a short way; every neighbour of that form must
// read exactly as before.
TEST(NumericText, WholeNumbersAndTheirNeighbours)
{
    const NumericCase cases[] = {
        {u"0"_s, 0},
        {u"007"_s, 7},
        {u"-12"_s, -12},
        {u"123456789012345"_s, 123456789012345.0},       // 15 digits
        {u"-12345678901234"_s, -12345678901234.0},
        {u"1234567890123456"_s, 1234567890123456.0},     // past the short way
        {u"99999999999999999999"_s, 1e20},
        {u"１２"_s, 12},                                  // full width
        {u" 12 "_s, 12},
        {u"+5"_s, 5},
        {u"1,000"_s, 1000},
        {u"1.5"_s, 1.5},
        {u"1e3"_s, 1000},
        {u"(3)"_s, -3},
        {u"&H10"_s, 16},
        {u"-"_s, std::nullopt},
        {u""_s, std::nullopt},
        {u"12a"_s, std::nullopt},
        {u"--1"_s, std::nullopt},
        {u"1-"_s, std::nullopt},
    };
    for (const NumericCase& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(isNumeric(c.text), c.value.has_value());
        // For a text that is not a number, numericValue must give 0, so value_or(0.0) supplies the
        // expected value.
        EXPECT_EQ(numericValue(c.text), c.value.value_or(0.0));
    }
    // EXPECT_EQ cannot tell -0 from 0, so the sign of zero is checked on its own: a leading minus
    // must keep it.
    EXPECT_TRUE(std::signbit(numericValue(u"-0"_s)));
    EXPECT_FALSE(std::signbit(numericValue(u"0"_s)));
}

} // namespace

TEST(NumericText, WholeNumbersAreWrittenAsQtWritesThem)
{
    // Both qint64 extremes and the 15-digit boundaries are included.
    const qint64 values[] = {0, 1, -1, 9, 10, -10, 123456789, 999999999999999, -999999999999999,
                             std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::min()};
    for (const qint64 value : values)
        EXPECT_EQ(wholeNumberText(value), QString::number(value)) << value;
    // formatNumber writes a whole double with no decimal point.
    EXPECT_EQ(formatNumber(-42.0), u"-42"_s);
}
