// The typed argument readers: what each answers, and the one message (number,
// icon, detail) that a missing or malformed argument reports.
#include "engine/argument_checks.h"
#include "engine/engine.h"
#include "engine/errors.h"
#include "tests/support/recording_ui.h"

#include <gtest/gtest.h>
#include <cmath>
#include <functional>
#include <limits>

using namespace orv;

namespace {

QString q(const char* utf8) { return QString::fromUtf8(utf8); }

// These overloads bring every reader's result to optional<double>: a count or whole number keeps
// its value, a bool check that passed becomes 1, and a failed one becomes empty.
std::optional<double> asNumber(std::optional<qint64> n)
{
    return n ? std::optional<double>(double(*n)) : std::nullopt;
}

std::optional<double> asNumber(bool holds)
{
    return holds ? std::optional<double>(1) : std::nullopt;
}

// Message number 0 stands for a case that must show no error box at all.
constexpr int kQuiet = 0;

// One reader call with its expected answer; message, icon and detail describe the single error it
// must report, and are ignored when message is kQuiet.
struct Case {
    const char* what;
    std::function<std::optional<double>(Engine&)> read;
    std::optional<double> answer;
    int message;        // kQuiet: no box at all
    int icon;
    const char* detail;
};

// Whole numbers round half to even: "2.5" gives 2, and 32767.5 gives 32768, past the 16-bit top.
// double(qint64 max) is 2^63, one past the 64-bit top, while -2^63 is exact and kept. Text that is
// no number reads as 0 rather than failing.
const Case kCases[] = {
    // checkNumber evaluates; only a blank value is missing.
    {"number", [](Engine& e) { return checkNumber(e, q("12")); }, 12, kQuiet, 0, ""},
    {"full-width number", [](Engine& e) { return checkNumber(e, q("１２．５")); }, 12.5, kQuiet, 0, ""},
    {"expression", [](Engine& e) { return checkNumber(e, q("3+4")); }, 7, kQuiet, 0, ""},
    {"text read as its number", [](Engine& e) { return checkNumber(e, q("「abc」")); }, 0, kQuiet, 0, ""},
    {"nothing written", [](Engine& e) { return checkNumber(e, q("")); }, std::nullopt, msg::MissingNumber,
     IconInformation, ""},
    {"blank value", [](Engine& e) { return checkNumber(e, q("「　」")); }, std::nullopt, msg::MissingNumber,
     IconInformation, ""},

    // checkCount: whole, half to even; negative reported, beyond 32 bits quiet.
    {"count", [](Engine& e) { return asNumber(checkCount(e, q("5"))); }, 5, kQuiet, 0, ""},
    {"full-width count", [](Engine& e) { return asNumber(checkCount(e, q("５"))); }, 5, kQuiet, 0, ""},
    {"count half to even", [](Engine& e) { return asNumber(checkCount(e, q("2.5"))); }, 2, kQuiet, 0, ""},
    {"count not a number", [](Engine& e) { return asNumber(checkCount(e, q("abc"))); }, 0, kQuiet, 0, ""},
    {"negative count", [](Engine& e) { return asNumber(checkCount(e, q("-1"))); }, std::nullopt,
     msg::NegativeNumber, IconWarning, "-1"},
    {"count beyond 32 bits", [](Engine& e) { return asNumber(checkCount(e, q("3000000000"))); }, std::nullopt,
     kQuiet, 0, ""},

    // checkWhole: the type's range, both ends included.
    {"top of 32 bits", [](Engine& e) { return asNumber(checkWhole<qint32>(e, 2147483647.0)); }, 2147483647.0,
     kQuiet, 0, ""},
    {"bottom of 32 bits", [](Engine& e) { return asNumber(checkWhole<qint32>(e, -2147483648.0)); },
     -2147483648.0, kQuiet, 0, ""},
    {"past 32 bits", [](Engine& e) { return asNumber(checkWhole<qint32>(e, 2147483647.5)); }, std::nullopt,
     msg::OutOfRange, IconWarning, ""},

    // checkWithin / checkAtLeast, with the standard message or the caller's.
    {"within", [](Engine& e) { return asNumber(checkWithin(e, 5, 1, 5)); }, 1, kQuiet, 0, ""},
    {"below", [](Engine& e) { return asNumber(checkWithin(e, 0, 1, 5)); }, std::nullopt, msg::OutOfRange,
     IconWarning, ""},
    {"above, named", [](Engine& e) {
         // The caller's message number, icon and detail replace the standard out-of-range report.
         return asNumber(checkWithin(e, 6, 1, 5, msg::BadNumber, IconInformation, q("6行目")));
     }, std::nullopt, msg::BadNumber, IconInformation, "6行目"},
    {"at least", [](Engine& e) { return asNumber(checkAtLeast(e, 0, 0)); }, 1, kQuiet, 0, ""},
    {"not at least", [](Engine& e) { return asNumber(checkAtLeast(e, -1, 0)); }, std::nullopt,
     msg::OutOfRange, IconWarning, ""},

    // checkGiven: the raw text, before evaluation.
    {"given", [](Engine& e) { return asNumber(checkGiven(e, q("A"), msg::MissingParticles, IconWarning)); }, 1,
     kQuiet, 0, ""},
    {"not given", [](Engine& e) { return asNumber(checkGiven(e, q(""), msg::MissingParticles, IconWarning)); },
     std::nullopt, msg::MissingParticles, IconWarning, ""},

    // The quiet readers never show a box.
    {"whole argument", [](Engine&) { return asNumber(wholeArgument(q("１２"))); }, 12, kQuiet, 0, ""},
    {"whole argument not a number", [](Engine&) { return asNumber(wholeArgument(q("x1"))); }, 0, kQuiet, 0,
     ""},
    {"whole argument out of range", [](Engine&) { return asNumber(wholeArgument(q("40000"), -32768, 32767)); },
     std::nullopt, kQuiet, 0, ""},
    {"16 bits rounds past the top", [](Engine&) { return asNumber(wholeWithin<qint16>(32767.5)); },
     std::nullopt, kQuiet, 0, ""},
    {"bottom of 64 bits", [](Engine&) { return asNumber(wholeWithin<qint64>(-9223372036854775808.0)); },
     -9223372036854775808.0, kQuiet, 0, ""},
    {"top of 64 bits rounds past it",
     [](Engine&) { return asNumber(wholeWithin<qint64>(double(std::numeric_limits<qint64>::max()))); },
     std::nullopt, kQuiet, 0, ""},
    {"not a number at all", [](Engine&) { return asNumber(wholeWithin(std::nan(""), 0, 1)); }, std::nullopt,
     kQuiet, 0, ""},
    {"optional number absent", [](Engine& e) { return std::optional(optNumber(e, q(""), 1)); }, 1, kQuiet, 0,
     ""},
    {"optional number given", [](Engine& e) { return std::optional(optNumber(e, q("２＊３"), 1)); }, 6, kQuiet,
     0, ""},
};

// Every case gets a fresh engine and recording UI, so errors from one case never count toward the
// next.
TEST(ArgumentChecks, AnswerAndReportTheStandardMessage)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        test::RecordingUi ui;
        Engine e;
        e.ui = &ui;
        EXPECT_EQ(c.read(e), c.answer);
        if (c.message == kQuiet) {
            EXPECT_TRUE(ui.errors.empty());
            continue;
        }
        // A reporting case must raise exactly one box, whose number and text come from messageText
        // with the case's detail.
        ASSERT_EQ(ui.errors.size(), 1u);
        EXPECT_EQ(e.error.LastNumber, c.message);
        EXPECT_EQ(e.error.LastMessage, messageText(c.message, q(c.detail)));
        EXPECT_EQ(ui.errors[0].style, c.icon + 1);   // OK and Cancel
    }
}

// Passing message text instead of a number shows that text unchanged and leaves LastNumber at 0.
TEST(ArgumentChecks, AMessageOfTheLanguagesOwnIsShownAsItStands)
{
    test::RecordingUi ui;
    Engine e;
    e.ui = &ui;
    // A null QString counts as not given, like the empty one above.
    EXPECT_FALSE(checkGiven(e, QString(), msgtext::SwitchNeedsValue, IconInformation));
    ASSERT_EQ(ui.errors.size(), 1u);
    EXPECT_EQ(e.error.LastMessage, msgtext::SwitchNeedsValue);
    EXPECT_EQ(e.error.LastNumber, 0);
}

} // namespace
