// Transitions: an object's picture changes into another (or into black) step
// by step. Each step paints and lets pending events run, as a turtle step
// does, so timers and clicks go on meanwhile; the steps follow a monotonic
// clock, a stop ends the transition at once, and its last picture is always
// painted exactly.
#include "vocabulary/word_tables.h"

#include "engine/arguments.h"
#include "engine/engine.h"
#include "engine/errors.h"
#include "engine/evaluate.h"
#include "engine/run_loop.h"
#include "engine/statement_analysis.h"
#include "engine/text_helpers.h"
#include "graphics/raster_ops.h"
#include "graphics/transitions.h"
#include "gui/object_pictures.h"
#include "gui/object_resolution.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QThread>

#include <algorithm>
#include <cmath>

namespace orv {

namespace {

constexpr int kStepMilliseconds = 15;

// The new picture as the target shows it: the source over the target's own
// picture from the top-left, at the target's size.
QImage sourceOnTarget(const QImage& own, QObject* source)
{
    QImage picture = own;
    if (source && holdsPicture(source)) {
        const QImage from = pictureOf(source);
        rasterCopy(picture, QRect(QPoint(0, 0), from.size()), from, from.rect(), kPlainCopy, 0);
    }
    return picture;
}

void runTransition(Engine& e, QObject* target, QObject* source, Transition kind, int a, double speed)
{
    const QImage own = pictureOf(target);
    if (own.isNull())
        return;
    const QImage next = sourceOnTarget(own, source);
    // A fade out fades the source when there is one, else the target's own picture.
    const QImage first = kind == Transition::FadeOut ? next : own;
    const TransitionPlan plan = planTransition(kind, first, next, a, e.random.generate());
    const int total = transitionMilliseconds(speed);
    QPointer<QObject> guard(target);
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        const bool last = e.StopRequest || clock.elapsed() >= total;
        putPicture(guard, transitionFrame(plan, last ? 1.0 : double(clock.elapsed()) / total));
        if (last)
            return;
        processMessages(e);
        // An event procedure may have deleted the target meanwhile.
        if (!guard)
            return;
        QThread::msleep(kStepMilliseconds);
    }
}

// 絵1を絵2へ5でフェードイン
template <Transition kind>
void fade(Engine& e)
{
    const QString speedText = particleArgs(e, {u"で"}).front();
    if (trimBlanks(speedText).isEmpty()) {
        reportError(e, msgtext::SpeedNeeded, IconInformation);
        return;
    }
    const QString value = trimBlanks(evaluate(e, speedText));
    if (!isNumeric(value)) {
        reportError(e, msg::MissingNumber, IconInformation);
        return;
    }
    QObject* source = e.TargetArg.isEmpty() ? nullptr : resolveObject(e, e.TargetArg, true);
    QObject* target = resolveObject(e, e.ObjectArg, false);
    if (holdsPicture(target))
        runTransition(e, target, source, kind, 0, numericValue(value));
}

// 絵1を絵2へ0,5でスライドイン: a is the side, line width or dot size, b the speed; 0 for the default.
template <Transition kind, bool quietTarget>
void transition(Engine& e)
{
    const QString numbersText = particleArgs(e, {u"で"}).front();
    const QStringList pieces = splitArguments(numbersText);
    const auto whole = [&](int k) {
        const QString value = trimBlanks(evaluate(e, pieces.value(k)));
        return isNumeric(value) ? int(std::clamp(std::nearbyint(numericValue(value)), -1e6, 1e6)) : 0;
    };
    const int a = pieces.isEmpty() ? 0 : whole(0);
    const int b = pieces.size() < 2 ? 0 : whole(1);
    QObject* source = e.TargetArg.isEmpty() ? nullptr : resolveObject(e, e.TargetArg, true);
    QObject* target = resolveObject(e, e.ObjectArg, quietTarget);
    if (holdsPicture(target))
        runTransition(e, target, source, kind, a, b);
}

constexpr auto C = Table::Command;

// Rows of this family, in the order the language registers them.
const WordRow kTransitionWords[] = {
    {C, 101, "フェードイン", 1, "", fade<Transition::FadeIn>},
    {C, 102, "フェードアウト", 1, "", fade<Transition::FadeOut>},
    {C, 110, "スライドイン", 1, "", transition<Transition::SlideIn, false>},
    {C, 111, "スライドアウト", 1, "", transition<Transition::SlideOut, false>},
    {C, 112, "ランダムライン", 1, "", transition<Transition::RandomLines, true>},
    {C, 113, "ランダムドット", 1, "", transition<Transition::RandomDots, true>},
};

} // namespace

WordFamily transitionWords()
{
    return kTransitionWords;
}

} // namespace orv
