/*
 * Evaluates the conditions of if-statements. shapeOf cuts a condition text once into a left side,
 * a form and its right parts; the form is a comparison, an inclusive range, an either-or, or a
 * quoted kind word or pattern. conditionShape caches that shape per comparison kind and text.
 * evaluateConditionShape then evaluates the sides through their plans and tests them: whole
 * numbers compare as numbers, and other values compare as texts, with numeric or empty texts first
 * rewritten by the number formatter. evaluateConditionGroups runs each ［］ group in turn and stops
 * at the first one that decides an any or all result.
 */
#include "engine/conditions.h"

#include "engine/engine.h"
#include "engine/engine_caches.h"
#include "engine/errors.h"
#include "engine/evaluate.h"
#include "engine/text_helpers.h"
#include "platform/kana.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace orv {

namespace {

// Its values line up with Comparison's (Equal 0, Greater 2 … AtMost 5), and a test travels as an
// int in ConditionShape::test and compareEvaluated.
enum class Test { Equal, Different, Greater, Less, AtLeast, AtMost };

struct Operator {
    const char16_t* text;
    Test test;
};

// Searched in this order; only full-width operators count.
constexpr Operator kOperators[] = {
    {u"＞＝", Test::AtLeast}, {u"＜＝", Test::AtMost}, {u"＜＞", Test::Different},
    {u"！＝", Test::Different}, {u"＞", Test::Greater}, {u"＜", Test::Less}, {u"＝", Test::Equal},
};

// The first occurrence outside 「」 and brackets, so that a literal may hold
// an operator character.
int findOutside(const QString& text, QStringView find, int limit)
{
    // Each occurrence before limit is tried in turn, and a negative limit means the whole text;
    // insideBrackets is given the 1-based position of the match.
    for (qsizetype i = text.indexOf(find); i >= 0 && (limit < 0 || i < limit); i = text.indexOf(find, i + 1)) {
        if (!insideBrackets(text, int(i) + 1, kOpenGroup, kCloseGroup))
            return int(i);
    }
    return -1;
}

bool isNumberOrEmpty(const QString& value)
{
    return value.isEmpty() || isNumeric(value);
}

QString asNumberText(const QString& value)
{
    return formatNumber(toNumberRaw(value));
}

bool testNumbers(Test test, double a, double b)
{
    switch (test) {
    case Test::Equal: return a == b;
    case Test::Different: return a != b;
    case Test::Greater: return a > b;
    case Test::Less: return a < b;
    case Test::AtLeast: return a >= b;
    case Test::AtMost: return a <= b;
    }
    return false;
}

// The ordering tests on two texts; false unless both are numbers.
bool compareNumbers(Test test, const QString& left, const QString& right)
{
    return isNumeric(left) && isNumeric(right) && testNumbers(test, numericValue(left), numericValue(right));
}

bool hasHalfWidth(const QString& text)
{
    // Half-width means ASCII or the U+FF61–FF9F half-width forms; without one, a full-width text
    // that case mapping leaves unchanged would pass as 大文字 or 小文字.
    for (QChar c : text)
        if (c.unicode() < 0x80 || (c.unicode() >= 0xFF61 && c.unicode() <= 0xFF9F))
            return true;
    return false;
}

// A "quoted" word tests the kind of the value; any other quoted text is a pattern.
bool testWord(Engine& e, const QString& word, const QString& value)
{
    const bool number = isNumeric(value);
    if (word == u"存在する") {
        const QFileInfo info(toLocalPath(value));
        return info.isFile() && !info.isHidden();
    }
    if (word == u"ファイル")
        return QFileInfo(toLocalPath(value)).isFile();
    if (word == u"フォルダ")
        return !value.isEmpty() && QFileInfo(toLocalPath(addBackslash(value))).isDir();
    if (word == u"大文字")
        return !value.isEmpty() && !number && value == kana::toUpperCase(value) && hasHalfWidth(value);
    if (word == u"小文字")
        return !value.isEmpty() && !number && value == kana::toLowerCase(value) && hasHalfWidth(value);
    if (word == u"ひらがな")
        return !value.isEmpty() && !number && value == kana::toHiragana(value) && value == kana::toFullWidth(value);
    if (word == u"カタカナ")
        return !value.isEmpty() && !number && value == kana::toKatakana(value) && value == kana::toFullWidth(value);
    if (word == u"半角")
        return !value.isEmpty() && value == kana::toHalfWidth(value);
    if (word == u"全角")
        return !value.isEmpty() && value == kana::toFullWidth(value);
    if (word == u"数字")
        return !value.isEmpty() && number;
    if (word == u"文字")
        return !number;
    if (word == u"オブジェクト") {
        reportError(e, msg::NotAvailableYet, IconInformation, word);
        return false;
    }
    // Any other quoted word is a case-insensitive regular expression that may match anywhere in
    // the value; an invalid one reports its 1-based error offset and fails.
    const QRegularExpression pattern(word, QRegularExpression::CaseInsensitiveOption);
    if (!pattern.isValid()) {
        reportError(e, msg::InvalidPattern, IconError,
                    QStringLiteral("%1 (%2)").arg(pattern.patternErrorOffset() + 1).arg(pattern.errorString()));
        return false;
    }
    return pattern.match(value).hasMatch();
}

} // namespace

namespace {

// Where the comparison is and what is compared: this depends on the text alone,
// so a condition in a loop is cut once.
ConditionShape shapeOf(Comparison kind, const QString& text)
{
    ConditionShape shape;
    int at = -1;
    int skip = 0;
    Test test = Test::Equal;
    if (kind == Comparison::Equal) {
        // Two-character operators come first in kOperators, so ＞＝ is not taken as ＞ followed by a
        // right side starting with ＝.
        for (const Operator& op : kOperators) {
            at = findOutside(text, op.text, -1);
            if (at >= 0) {
                test = op.test;
                skip = int(QStringView(op.text).size());
                break;
            }
        }
    } else {
        // The other comparison kinds carry their test in the kind, so their text is cut only at a
        // subject marker.
        test = kind == Comparison::Greater ? Test::Greater
             : kind == Comparison::Less    ? Test::Less
             : kind == Comparison::AtLeast ? Test::AtLeast
                                           : Test::AtMost;
    }
    if (at < 0) {
        // The subject marker is the one before the comparison: "または" holds a
        // "は " of its own.
        int limit = -1;
        // The limit is the earlier of " から " and " または ", so a marker after it does not count;
        // e.g. in "Xは 1 から 5" the "は " at 1 is found, giving left "X" and right "1 から 5".
        for (const char16_t* word : {u" から ", u" または "}) {
            const int w = findOutside(text, word, -1);
            if (w >= 0 && (limit < 0 || w < limit))
                limit = w;
        }
        for (const char16_t* marker : {u"は、", u"は ", u"が"}) {
            at = findOutside(text, marker, limit);
            if (at >= 0) {
                skip = 2;   // "が" takes one separator character with it
                break;
            }
        }
    }
    // Neither an operator nor a marker was found: the shape stays as default-constructed.
    if (at < 0)
        return shape;

    shape.left = text.left(at);
    const QString rightText = text.mid(at + skip);
    const QString quoted = trimBlanks(rightText);
    // A right side in double quotes becomes a kind word or pattern, and the quotes are dropped.
    if (quoted.size() >= 2 && quoted.startsWith(u'"') && quoted.endsWith(u'"')) {
        shape.form = ConditionShape::Form::KindWord;
        shape.right = quoted.mid(1, quoted.size() - 2);
    } else if (const int from = findOutside(rightText, u" から ", -1); from >= 0) {
        shape.form = ConditionShape::Form::Range;
        shape.right = rightText.left(from);
        // The separator " から " is 4 characters and " または " is 5, hence these offsets. "1 から 5"
        // gives right "1" and second "5".
        shape.second = rightText.mid(from + 4);
    } else if (const int either = findOutside(rightText, u" または ", -1); either >= 0) {
        shape.form = ConditionShape::Form::Either;
        shape.right = rightText.left(either);
        shape.second = rightText.mid(either + 5);
    } else {
        shape.form = ConditionShape::Form::Compare;
        shape.test = int(test);
        shape.right = rightText;
    }
    return shape;
}

} // namespace

std::shared_ptr<const ConditionShape> conditionShape(Engine& e, Comparison kind, const QString& text)
{
    // One cache per Comparison value, indexed by its int.
    auto& shapes = e.caches->conditions[int(kind)];
    if (auto it = shapes.constFind(text); it != shapes.cend())
        return *it;
    // makeRoom may evict entries; the shared_ptr returned keeps this shape alive for the caller
    // either way.
    Engine::Caches::makeRoom(shapes);
    auto shape = std::make_shared<const ConditionShape>(shapeOf(kind, text));
    shapes.insert(text, shape);
    return shape;
}

bool evaluateCondition(Engine& e, Comparison kind, const QString& text)
{
    const std::shared_ptr<const ConditionShape> held = conditionShape(e, kind, text);
    return evaluateConditionShape(e, *held);
}

namespace {

// Two values as the language compares them: equal texts, or numbers.
bool compareTexts(Test test, QString left, QString right)
{
    // Different texts that are both numbers or empty, and not both formatted whole numbers, are
    // compared in the formatter's spelling. Identical texts skip the rewrite.
    if (left != right && !(isFormattedWhole(left) && isFormattedWhole(right)) && isNumberOrEmpty(left) &&
        isNumberOrEmpty(right)) {
        left = asNumberText(left);
        right = asNumberText(right);
    }
    switch (test) {
    case Test::Equal: return left == right;
    case Test::Different: return left != right;
    // Ordering tests on texts succeed only when both are numeric, after the rewrite above.
    default: return compareNumbers(test, left, right);
    }
}

bool compareValues(Engine& e, const ConditionShape& shape)
{
    double a = 0;
    double b = 0;
    QString left;
    QString right;
    const bool leftWhole = evaluateWhole(e, shape.leftPlan, shape.left, a, left);
    const bool rightWhole = evaluateWhole(e, shape.rightPlan, shape.right, b, right);
    // When both sides evaluated to whole numbers, the test runs on the doubles without building
    // texts.
    if (leftWhole && rightWhole)   // the common case, without a call
        return testNumbers(Test(shape.test), a, b);
    return compareEvaluated(shape.test, leftWhole, a, left, rightWhole, b, right);
}

} // namespace

bool compareEvaluated(int test, bool leftWhole, double a, QString& left, bool rightWhole, double b, QString& right)
{
    // Two whole numbers compare as numbers: their texts are the formatter's,
    // for which every test answers as it does for the numbers.
    if (leftWhole && rightWhole)
        return testNumbers(Test(test), a, b);
    // A side that was whole is written out as the formatter spells it, so it compares as text
    // against the other side.
    if (leftWhole)
        left = formatNumber(a);
    if (rightWhole)
        right = formatNumber(b);
    return compareTexts(Test(test), left, right);
}

bool evaluateConditionShape(Engine& e, const ConditionShape& shape)
{
    switch (shape.form) {
    case ConditionShape::Form::Broken:
        reportError(e, msg::ConditionError, IconWarning);
        return false;
    case ConditionShape::Form::Compare:
        return compareValues(e, shape);
    default:
        break;
    }
    // The left side is evaluated before the right parts, so any calls in them run in that order.
    QString left = evaluatePlan(e, shape.leftPlan, shape.left);
    switch (shape.form) {
    case ConditionShape::Form::KindWord:
        return testWord(e, shape.right, left);
    case ConditionShape::Form::Range: {
        const QString low = evaluatePlan(e, shape.rightPlan, shape.right);
        const QString high = evaluatePlan(e, shape.secondPlan, shape.second);
        if (!isNumeric(left) || !isNumeric(low) || !isNumeric(high))
            return false;
        const double x = numericValue(left);
        // The range is inclusive at both ends, and any non-numeric part makes it false.
        return numericValue(low) <= x && x <= numericValue(high);
    }
    default: {   // Either
        QString first = evaluatePlan(e, shape.rightPlan, shape.right);
        QString second = evaluatePlan(e, shape.secondPlan, shape.second);
        // Only when both alternatives are numbers or empty are all three values rewritten as
        // number texts; otherwise they must match exactly.
        if (isNumberOrEmpty(first) && isNumberOrEmpty(second)) {
            left = asNumberText(left);
            first = asNumberText(first);
            second = asNumberText(second);
        }
        return left == first || left == second;
    }
    }
}

bool evaluateConditionGroups(Engine& e, const QString& text, Comparison kind, bool anyMode)
{
    QString group;
    int after = 0;
    // With no ［, no closed group, or an empty first group, the whole text is a single condition.
    if (!text.contains(u'［') || !nextGroup(text, u"［", u"］", 1, group, after) || group.isEmpty())
        return evaluateCondition(e, kind, text);
    // Each group once, in order: a group may ask a question or call a procedure.
    do {
        const bool holds = evaluateCondition(e, kind, group);
        if (anyMode && holds)
            return true;
        if (!anyMode && !holds)
            return false;
    } while (nextGroup(text, u"［", u"］", after, group, after));
    // Reached only when no group decided the result: in any mode none held, so false; in all mode
    // every group held, so true.
    return !anyMode;
}

} // namespace orv
