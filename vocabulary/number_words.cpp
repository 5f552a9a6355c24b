// Functions of numbers, dates and times: rounding, conversions, trigonometry,
// logic, random numbers, number formats and the date and time words.
#include "vocabulary/word_tables.h"

#include "engine/argument_checks.h"
#include "engine/arguments.h"
#include "engine/engine.h"
#include "engine/errors.h"
#include "engine/evaluate.h"
#include "vocabulary/date_values.h"
#include "vocabulary/number_formats.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <cmath>
#include <limits>

namespace orv {

namespace {

// The language's π has six significant digits, and so has its degree.
constexpr double kPi = 3.14159;
constexpr double kDegree = kPi / 180;

// Started with the runtime: what "起動時間" counts from.
const QElapsedTimer kStartClock = [] {
    QElapsedTimer clock;
    clock.start();
    return clock;
}();

// The only argument of a function, read as a number.
double argument(Engine& e)
{
    return toNumber(e, rawFunctionArguments(e, 1).front());
}

// Results that cannot be computed (overflow, no real value) are empty.
void answer(Engine& e, std::optional<double> value)
{
    e.FunctionResult = value && std::isfinite(*value) ? formatNumber(*value) : QString();
}

// The date text given as the only argument, or now when there is none.
std::optional<DateValue> dateArgument(Engine& e)
{
    if (e.FunctionArgs.trimmed().isEmpty())
        return DateValue::now();
    return parseDateText(evaluate(e, rawFunctionArguments(e, 1).front()));
}

// A unit of date arithmetic: the unit words are also names of functions, so
// 日 written without 「」 is the unit and not today's day.
QString unitArgument(Engine& e, const QString& raw)
{
    const QString word = raw.trimmed();
    if (word.size() == 1 && QStringView(u"年月日時分秒週").contains(word[0]))
        return word;
    return evaluate(e, raw);
}

// １０進数（「FF」）
void hexToDecimal(Engine& e)
{
    answer(e, hexValue(evaluate(e, rawFunctionArguments(e, 1).front())));
}

// １６進数（255）
void decimalToHex(Engine& e)
{
    e.FunctionResult = hexText(argument(e));
}

// 切り捨て（3.14159から2位）
void truncateDigits(Engine& e)
{
    const QStringList args = functionArguments(e, 2);
    answer(e, truncateAt(numericValue(args[0]), numericValue(args[1])));
}

// 小数切り捨て（-1.5）
void floorNumber(Engine& e)
{
    answer(e, std::floor(argument(e)));
}

// サイン（30度）: trigonometric results are kept to two decimals.
void trigonometry(Engine& e)
{
    const double degrees = argument(e);
    const double angle = degrees * kDegree;
    const QString name = e.FunctionName;
    double value;
    if (name == u"サイン" || name == u"ＳＩＮ") {
        value = std::sin(angle);
    } else if (name == u"コサイン" || name == u"ＣＯＳ") {
        value = std::cos(angle);
    } else {
        // The six-digit π would turn the tangent of 90 degrees into a large
        // number; it has none.
        if (std::fmod(std::fabs(degrees), 180.0) == 90.0) {
            e.FunctionResult.clear();
            return;
        }
        value = std::tan(angle);
    }
    answer(e, roundAt(value, 2));
}

// 四捨五入（3.14159から2位）: the d-th digit is the one rounded, so 2 keeps one decimal.
void roundDigits(Engine& e)
{
    const QStringList args = functionArguments(e, 2);
    double digits = numericValue(args[1]);
    if (digits > 0)
        digits -= 1;
    answer(e, roundAt(numericValue(args[0]), digits));
}

// 切り上げ（3.141,2）
void raiseDigits(Engine& e)
{
    const QStringList args = functionArguments(e, 2);
    answer(e, raiseAt(numericValue(args[0]), numericValue(args[1])));
}

// 絶対値（-3）
void absolute(Engine& e)
{
    answer(e, std::fabs(argument(e)));
}

// 平方根（2）
void squareRoot(Engine& e)
{
    const double x = argument(e);
    answer(e, x < 0 ? std::nullopt : std::optional(std::sqrt(x)));
}

// べき乗（1）: e to the power of the argument.
void exponential(Engine& e)
{
    answer(e, std::exp(argument(e)));
}

// ログ（10）
void logarithm(Engine& e)
{
    const double x = argument(e);
    answer(e, x <= 0 ? std::nullopt : std::optional(std::log(x)));
}

// 乱数（6まで）: a whole number from 0 to N, both included.
void randomNumber(Engine& e)
{
    const double n = argument(e);
    const std::optional<qint64> whole = wholeWithin<qint32>(n >= 0 ? n + 1 : n - 1);
    if (!whole) {
        reportError(e, msgtext::NumberTooLarge, IconError);
        return;
    }
    const double bound = double(*whole);
    const double r = e.random.generateDouble();
    // Below zero the count runs the other way, so that N itself can come out.
    answer(e, bound >= 0 ? std::floor(bound * r) : -std::floor(-bound * r));
}

// 論理和（5,3）: the logic words work on 32-bit whole numbers.
void logic(Engine& e)
{
    const QStringList args = functionArguments(e, 2);
    const std::optional<qint64> a = wholeWithin<qint32>(numericValue(args[0]));
    const std::optional<qint64> b = wholeWithin<qint32>(numericValue(args[1]));
    if (!a || !b) {
        e.FunctionResult.clear();
        return;
    }
    const qint32 x = qint32(*a);
    const qint32 y = qint32(*b);
    const QString name = e.FunctionName;
    qint32 result;
    if (name == u"論理和" || name == u"ＯＲ")
        result = x | y;
    else if (name == u"論理包含")
        result = ~x | y;
    else if (name == u"排他的論理和" || name == u"ＸＯＲ")
        result = x ^ y;
    else if (name == u"論理等価")
        result = ~(x ^ y);
    else
        result = x & y;
    e.FunctionResult = QString::number(result);
}

// アークタンジェント（1）
void arcTangent(Engine& e)
{
    answer(e, std::atan(argument(e)));
}

// アークサイン（1）: in radians; nothing outside -1 .. 1.
void arcSine(Engine& e)
{
    const double x = argument(e);
    answer(e, std::fabs(x) > 1 ? std::nullopt : std::optional(std::asin(x)));
}

// アークコサイン（0）
void arcCosine(Engine& e)
{
    const double x = argument(e);
    answer(e, std::fabs(x) > 1 ? std::nullopt : std::optional(std::acos(x)));
}

// ラジアン（180度）
void radians(Engine& e)
{
    answer(e, argument(e) * kDegree);
}

// 円周率
void pi(Engine& e)
{
    e.FunctionResult = formatNumber(kPi);
}

// 書式（Xを「#,##0」で）
void format(Engine& e)
{
    const QStringList args = functionArguments(e, 2);
    e.FunctionResult = formatPattern(args[0], args[1]);
}

// パーセント（0.5）
void percent(Engine& e)
{
    e.FunctionResult = percentText(argument(e));
}

// 通貨形式（1234）
void currency(Engine& e)
{
    e.FunctionResult = currencyText(argument(e));
}

// ファイルサイズ形式（1340）
void fileSizeFormat(Engine& e)
{
    const std::optional<qint64> bytes = wholeWithin<qint64>(argument(e));
    e.FunctionResult = bytes ? byteSizeText(*bytes) : QString();
}

// 今, 今（2004,6,5,12,0,0）: the date, a blank and the time.
void now(Engine& e)
{
    std::optional<DateValue> value;
    if (e.FunctionArgs.trimmed().isEmpty()) {
        value = DateValue::now();
    } else {
        qint64 parts[6];
        const QStringList args = functionArguments(e, 6);
        for (int i = 0; i < 6; ++i) {
            const std::optional<qint64> part = wholeWithin<qint16>(numericValue(args[i]));
            if (!part) {
                e.FunctionResult.clear();
                return;
            }
            parts[i] = *part;
        }
        value = buildDate(parts[0], parts[1], parts[2], parts[3], parts[4], parts[5]);
    }
    e.FunctionResult = value ? shortDateText(*value) + u' ' + longTimeText(*value) : QString();
}

// 日付: MM-DD-YYYY
void today(Engine& e)
{
    e.FunctionResult = QDate::currentDate().toString(QStringLiteral("MM-dd-yyyy"));
}

// 時間: HH:MM:SS
void clockTime(Engine& e)
{
    e.FunctionResult = QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
}

// タイマー: seconds since midnight, to seven significant digits.
void timer(Engine& e)
{
    const float seconds = float(QTime::currentTime().msecsSinceStartOfDay()) / 1000.0f;
    e.FunctionResult = QString::number(double(seconds), 'g', 7);
}

// 年, 年（「2004/06/05」） and likewise 月 日 時 分 秒.
void datePart(Engine& e)
{
    const std::optional<DateValue> value = dateArgument(e);
    if (!value) {
        e.FunctionResult.clear();
        return;
    }
    const QDate date = value->date();
    const QString name = e.FunctionName;
    int part;
    if (name == u"年")
        part = date.year();
    else if (name == u"月")
        part = date.month();
    else if (name == u"日")
        part = date.day();
    else if (name == u"時")
        part = value->hour();
    else if (name == u"分")
        part = value->minute();
    else
        part = value->second();
    e.FunctionResult = QString::number(part);
}

// 曜日（「2004/06/05」）: 1 = Sunday … 7 = Saturday.
void weekday(Engine& e)
{
    const std::optional<DateValue> value = dateArgument(e);
    e.FunctionResult = value ? QString::number(value->weekday()) : QString();
}

// 曜日名（「2004/06/05」）
void weekdayNameOf(Engine& e)
{
    const std::optional<DateValue> value = dateArgument(e);
    e.FunctionResult = value ? weekdayName(value->weekday(), true) : QString();
}

// 日付計算（「月」,1,「2004/01/31」）
void dateAdd(Engine& e)
{
    const QStringList raw = rawFunctionArguments(e, 3);
    const std::optional<Interval> interval = intervalOf(unitArgument(e, raw[0]), false);
    const std::optional<qint64> amount = wholeWithin<qint64>(numericValue(evaluate(e, raw[1])));
    const std::optional<DateValue> date = parseDateText(evaluate(e, raw[2]));
    std::optional<DateValue> result;
    if (interval && amount && date)
        result = addInterval(*date, *interval, *amount);
    e.FunctionResult = result ? dateText(*result) : QString();
}

// 日付差（「日」,「2004/12/31」,「2005/01/01」）
void dateDifference(Engine& e)
{
    const QStringList raw = rawFunctionArguments(e, 3);
    const std::optional<Interval> interval = intervalOf(unitArgument(e, raw[0]), true);
    const std::optional<DateValue> from = parseDateText(evaluate(e, raw[1]));
    const std::optional<DateValue> to = parseDateText(evaluate(e, raw[2]));
    e.FunctionResult = interval && from && to ? QString::number(intervalCount(*interval, *from, *to))
                                              : QString();
}

// 日付形式（「２００４年６月５日」）
void dateFormat(Engine& e)
{
    const std::optional<DateValue> value = parseDateText(evaluate(e, rawFunctionArguments(e, 1).front()));
    e.FunctionResult = value ? shortDateText(*value) : QString();
}

// 時間形式（「午後1時5分」）
void timeFormat(Engine& e)
{
    const std::optional<DateValue> value = parseDateText(evaluate(e, rawFunctionArguments(e, 1).front()));
    e.FunctionResult = value ? longTimeText(*value) : QString();
}

// 起動時間: seconds since the runtime started.
void uptime(Engine& e)
{
    e.FunctionResult = formatNumber(double(kStartClock.elapsed()) / 1000);
}

constexpr auto F = Table::Function;

// Rows of this family, in the order the language registers them.
const WordRow kNumberWords[] = {
    {F, 33, "書式", 2, "を,で", format},
    {F, 40, "パーセント", 1, "", percent},
    {F, 41, "通貨形式", 1, "", currency},
    {F, 60, "今", 0, "", now},
    {F, 61, "日付", 0, "", today},
    {F, 62, "時間", 0, "", clockTime},
    {F, 63, "タイマー", 0, "", timer},
    {F, 64, "年", 0, "", datePart},
    {F, 65, "月", 0, "", datePart},
    {F, 66, "日", 0, "", datePart},
    {F, 67, "時", 0, "", datePart},
    {F, 68, "分", 0, "", datePart},
    {F, 69, "秒", 0, "", datePart},
    {F, 70, "曜日", 0, "", weekday},
    {F, 71, "曜日名", 0, "", weekdayNameOf},
    {F, 72, "日付計算", 3, "", dateAdd},
    {F, 73, "日付差", 3, "", dateDifference},
    {F, 74, "日付形式", 1, "", dateFormat},
    {F, 75, "時間形式", 1, "", timeFormat},
    {F, 76, "起動時間", 0, "", uptime},
    {F, 108, "１０進数,１０進", 1, "", hexToDecimal},
    {F, 109, "１６進数,１６進", 1, "", decimalToHex},
    {F, 110, "切り捨て", 1, "から,位", truncateDigits},
    {F, 111, "小数切り捨て", 1, "", floorNumber},
    {F, 112, "サイン,ＳＩＮ", 1, "度", trigonometry},
    {F, 113, "コサイン,ＣＯＳ", 1, "度", trigonometry},
    {F, 114, "タンジェント,ＴＡＮ", 1, "度", trigonometry},
    {F, 115, "四捨五入", 1, "から,位", roundDigits},
    {F, 116, "絶対値", 1, "", absolute},
    {F, 117, "平方根,平方", 1, "", squareRoot},
    {F, 118, "べき乗", 1, "", exponential},
    {F, 119, "乱数", 1, "まで", randomNumber},
    {F, 120, "ログ,ＬＯＧ", 1, "", logarithm},
    {F, 124, "論理和,ＯＲ", 2, "", logic},
    {F, 125, "論理包含", 2, "", logic},
    {F, 126, "排他的論理和,ＸＯＲ", 2, "", logic},
    {F, 127, "論理等価", 2, "", logic},
    {F, 128, "論理積", 2, "", logic},
    {F, 129, "アークタンジェント", 1, "", arcTangent},
    {F, 130, "ラジアン", 1, "度", radians},
    {F, 131, "円周率", 0, "", pi},
    {F, 132, "アークサイン", 1, "", arcSine},
    {F, 133, "アークコサイン", 1, "", arcCosine},
    {F, 134, "切り上げ", 1, "", raiseDigits},
    {F, 166, "ファイルサイズ形式", 1, "", fileSizeFormat},
};

} // namespace

WordFamily numberWords()
{
    return kNumberWords;
}

} // namespace orv
