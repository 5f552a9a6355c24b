// Visual effects on an object's picture: grey, sepia, mosaic, contrast, blur,
// emboss, solarise, sharpen over a region, and rotation, composition and
// gradients of the whole picture.
#include "vocabulary/word_tables.h"

#include "engine/arguments.h"
#include "engine/engine.h"
#include "engine/errors.h"
#include "engine/evaluate.h"
#include "engine/statement_analysis.h"
#include "engine/text_helpers.h"
#include "graphics/colours.h"
#include "graphics/drawing_surface.h"
#include "graphics/picture_effects.h"
#include "gui/object_pictures.h"
#include "gui/object_resolution.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace orv {

namespace {

// The effect's object, reported when it is not there.
QObject* effectTarget(Engine& e)
{
    // Callers stop when this gives nullptr, so an object that holds no picture leaves the
    // statement without any effect.
    QObject* object = resolveObject(e, e.ObjectArg, false);
    return holdsPicture(object) ? object : nullptr;
}

// The evaluated で-argument as a number, else message 36.
std::optional<double> amountArgument(Engine& e, const QString& written)
{
    // The で-text is evaluated first, so a variable or an expression can supply the number; blanks
    // around the result are dropped before the numeric test.
    const QString value = trimBlanks(evaluate(e, written));
    if (!isNumeric(value)) {
        reportError(e, msg::MissingNumber, IconInformation);
        return std::nullopt;
    }
    return numericValue(value);
}

// から and まで joined: from-x, from-y, to-x, to-y; fewer numbers mean the whole picture.
std::optional<QRect> regionArgument(Engine& e, const QString& from, const QString& to, const QSize& picture)
{
    // Reading stops at the first piece that is not numeric, so only the numbers before it reach
    // effectRegion, which works out the rectangle from however many were gathered.
    QList<double> numbers;
    // The から and まで values are joined with a comma so that both halves split as one list: 0,0 and
    // 9,9 become 0,0,9,9.
    const QString joined = evaluate(e, from) + u',' + evaluate(e, to);
    for (const QString& piece : splitListPieces(joined)) {
        const QString value = trimBlanks(piece);
        if (!isNumeric(value))
            break;
        numbers.append(numericValue(value));
    }
    return effectRegion(numbers, picture);
}

using RegionEffect = void (*)(QImage&, const QRect&);

// One handler is instantiated for each effect named in the table rows; the effect changes the
// picture copy in place within the region, and putPicture then stores it back on the object.
template <RegionEffect effect>
void regionEffect(Engine& e)
{
    // args[0] is the まで text and args[1] the から text, so regionArgument is called with から first.
    const QStringList args = particleArgs(e, {u"まで", u"から"});
    QObject* object = effectTarget(e);
    if (!object)
        return;
    QImage picture = pictureOf(object);
    // Without a region nothing is changed and the picture is not stored back.
    if (const auto region = regionArgument(e, args[1], args[0], picture.size())) {
        effect(picture, *region);
        putPicture(object, picture);
    }
}

// 絵1を8でモザイク ・ 絵1を0,0から9,9まで4でモザイク
void mosaicEffect(Engine& e)
{
    const QStringList args = particleArgs(e, {u"まで", u"で", u"から"});
    QObject* object = effectTarget(e);
    if (!object)
        return;
    const auto size = amountArgument(e, args[1]);
    if (!size)
        return;
    // Sizes below one are refused with the same message as a missing number, so zero or a negative
    // size never reaches mosaic.
    if (*size < 1) {
        reportError(e, msg::MissingNumber, IconInformation);
        return;
    }
    QImage picture = pictureOf(object);
    if (const auto region = regionArgument(e, args[2], args[0], picture.size())) {
        // The size is capped at 1e9 before the int cast so that a huge value cannot overflow; a
        // fraction is cut, so 8.7 becomes 8.
        mosaic(picture, *region, int(std::min(*size, 1e9)));
        putPicture(object, picture);
    }
}

// 絵1を50でコントラスト
void contrastEffect(Engine& e)
{
    const QStringList args = particleArgs(e, {u"まで", u"で", u"から"});
    QObject* object = effectTarget(e);
    if (!object)
        return;
    const auto amount = amountArgument(e, args[1]);
    if (!amount)
        return;
    QImage picture = pictureOf(object);
    if (const auto region = regionArgument(e, args[2], args[0], picture.size())) {
        // Extreme amounts are held within ±1e6; for example 5e9 becomes 1e6.
        contrast(picture, *region, std::clamp(*amount, -1e6, 1e6));
        putPicture(object, picture);
    }
}

// 絵1を30で回転
void rotateEffect(Engine& e)
{
    const QStringList args = particleArgs(e, {u"で"});
    QObject* object = effectTarget(e);
    if (!object)
        return;
    const auto angle = amountArgument(e, args[0]);
    // An infinite or NaN angle passes the numeric check in amountArgument but ends the statement
    // here without any message.
    if (!angle || !std::isfinite(*angle))
        return;
    QImage picture = pictureOf(object);
    const auto* surface = qobject_cast<DrawingSurface*>(object);
    // The background colour passed to rotatePicture is the surface's back colour, or white for any
    // other picture holder.
    const QRgb background = surface ? surface->backColour().rgb() : qRgb(255, 255, 255);
    rotatePicture(picture, *angle, background);
    putPicture(object, picture);
}

// 絵1と絵2を絵3へ50で合成: 絵3 gets 絵2 (を) and 絵1 (と) blended, 50 percent of 絵1.
void composeEffect(Engine& e)
{
    // args[0] is the で amount and args[1] the と object; the を object comes from ObjectArg and the
    // destination from TargetArg.
    const QStringList args = particleArgs(e, {u"で", u"と"});
    QObject* first = resolveObject(e, e.ObjectArg, false);
    QObject* second = resolveObject(e, args[1], false);
    QObject* target = resolveObject(e, e.TargetArg, false);
    // All three objects are checked before the amount is evaluated, so a wrong object stops the
    // statement without the number message.
    if (!holdsPicture(first) || !holdsPicture(second) || !holdsPicture(target))
        return;
    const auto amount = amountArgument(e, args[0]);
    if (!amount)
        return;
    // The destination's current picture is passed in and replaced by the blend of the other two.
    QImage picture = pictureOf(target);
    blendPictures(picture, pictureOf(first), pictureOf(second), *amount);
    putPicture(target, picture);
}

// 絵1を赤から青へ横でグラデーション: で the first colour, から the second, へ the direction.
void gradientEffect(Engine& e)
{
    // args[0] holds the から text and args[1] the で text, so the で colour is the first one and the
    // から colour the second.
    const QStringList args = particleArgs(e, {u"から", u"で"});
    QObject* object = effectTarget(e);
    if (!object)
        return;
    const QColor first = toQColor(colourValue(e, args[1]));
    const QColor second = toQColor(colourValue(e, args[0]));
    // The direction is taken as a plain word; only a 「」-quoted direction is evaluated first.
    QString way = trimBlanks(e.TargetArg);
    if (way.startsWith(u'「'))
        way = trimBlanks(evaluate(e, way));
    // Any word other than 横 or 斜め左上, including an empty one, gives Down.
    const GradientDirection direction = way == u"横"         ? GradientDirection::Across
                                        : way == u"斜め左上" ? GradientDirection::Diagonal
                                                             : GradientDirection::Down;
    QImage picture = pictureOf(object);
    gradient(picture, first.rgb(), second.rgb(), direction);
    putPicture(object, picture);
}

// ストライプイン, ストライプアウト: registered as effects, with no effect of their own.
void noEffect(Engine&) {}

constexpr auto C = Table::Command;

// Rows of this family, in the order the language registers them.
const WordRow kEffectWords[] = {
    {C, 108, "ストライプイン", 1, "", noEffect},
    {C, 109, "ストライプアウト", 1, "", noEffect},
    {C, 114, "白黒", 1, "", regionEffect<greyScale>},
    {C, 115, "モザイク", 1, "", mosaicEffect},
    {C, 116, "コントラスト", 1, "", contrastEffect},
    {C, 117, "セピア", 1, "", regionEffect<sepia>},
    {C, 118, "ぼかし,ぼかす,ぼかせ", 1, "", regionEffect<blur>},
    {C, 119, "エンボス", 1, "", regionEffect<emboss>},
    {C, 120, "ソラリゼーション", 1, "", regionEffect<solarise>},
    {C, 121, "鮮明化", 1, "", regionEffect<sharpen>},
    {C, 122, "合成", 1, "", composeEffect},
    {C, 123, "回転", 1, "", rotateEffect},
    {C, 124, "グラデーション", 1, "", gradientEffect},
};

} // namespace

// The table is returned as the family; the two stripe rows use noEffect, so those words are
// accepted but change nothing.
WordFamily effectWords()
{
    return kEffectWords;
}

} // namespace orv
