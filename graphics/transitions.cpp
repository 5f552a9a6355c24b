/*
 * Prepares a transition once and then draws any frame of it from the progress alone, clamped to
 * 0..1. planTransition brings the new picture to RGB32, pastes the old one at its top-left over
 * black at the new size, and for the random kinds numbers the pieces and shuffles them with an
 * mt19937 seeded by the caller, so one seed always gives the same order. transitionFrame starts
 * from a copy of one plan picture and darkens it, paints the other over it at an offset, or
 * reveals pieces; at progress 1 every kind but fade out returns plan.to itself.
 */
#include "graphics/transitions.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>

namespace orv {

namespace {

constexpr int kDefaultLineWidth = 2;
constexpr int kDefaultDotSize = 4;

// A positive a is capped at the larger side of the new picture (at least 1): a = 500 on a 100×80
// picture gives 100; otherwise 2 for lines and 4 for dots.
int pieceSize(const TransitionPlan& plan)
{
    const int fallback = plan.kind == Transition::RandomLines ? kDefaultLineWidth : kDefaultDotSize;
    return plan.a > 0 ? std::min(plan.a, std::max(1, std::max(plan.to.width(), plan.to.height()))) : fallback;
}

int pieceCount(const TransitionPlan& plan)
{
    const int size = pieceSize(plan);
    // Ceiling division counts a last partial band: height 10 with size 4 gives 3 rows.
    const int rows = (plan.to.height() + size - 1) / size;
    if (plan.kind == Transition::RandomLines)
        return rows;
    const int columns = (plan.to.width() + size - 1) / size;
    return rows * columns;
}

QImage scaled(const QImage& picture, double factor)
{
    QImage frame = picture.copy();
    for (int y = 0; y < frame.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(frame.scanLine(y));
        for (int x = 0; x < frame.width(); ++x) {
            const QRgb c = line[x];
            // Each channel is multiplied and truncated; qRgb makes the result opaque.
            line[x] = qRgb(int(qRed(c) * factor), int(qGreen(c) * factor), int(qBlue(c) * factor));
        }
    }
    return frame;
}

QPoint sideOffset(int side, const QSize& size, double distance)
{
    // distance is a fraction of the size: side 1 shifts right by width·distance, 2 up, 3 down and
    // any other value left.
    const int dx = int(std::lround(size.width() * distance));
    const int dy = int(std::lround(size.height() * distance));
    switch (side) {
    case 1: return {dx, 0};
    case 2: return {0, -dy};
    case 3: return {0, dy};
    default: return {-dx, 0};
    }
}

} // namespace

TransitionPlan planTransition(Transition kind, const QImage& from, const QImage& to, int a, quint32 seed)
{
    TransitionPlan plan;
    plan.kind = kind;
    plan.a = a;
    plan.to = to.convertToFormat(QImage::Format_RGB32);
    plan.from = QImage(plan.to.size(), QImage::Format_RGB32);
    plan.from.fill(Qt::black);
    // A smaller old picture leaves a black border and a larger one is cropped, so both plan
    // pictures always share one size.
    QPainter(&plan.from).drawImage(0, 0, from.convertToFormat(QImage::Format_RGB32));
    if (kind == Transition::RandomLines || kind == Transition::RandomDots) {
        plan.order.resize(size_t(pieceCount(plan)));
        std::iota(plan.order.begin(), plan.order.end(), 0);
        // order[piece] is that piece's turn; a piece shows once its turn is below the number
        // shown.
        std::shuffle(plan.order.begin(), plan.order.end(), std::mt19937(seed));
    }
    return plan;
}

QImage transitionFrame(const TransitionPlan& plan, double progress)
{
    const double t = std::clamp(progress, 0.0, 1.0);
    switch (plan.kind) {
    case Transition::FadeIn:
        return t >= 1 ? plan.to : scaled(plan.to, t);
    case Transition::FadeOut:
        // Fade out ends on black, not on plan.to.
        return scaled(plan.from, t >= 1 ? 0 : 1 - t);
    case Transition::SlideIn:
    case Transition::SlideOut: {
        if (t >= 1)
            return plan.to;
        // Slide in paints the new picture at an offset shrinking to 0; slide out paints the old
        // one at an offset growing to a full side.
        QImage frame = plan.kind == Transition::SlideIn ? plan.from : plan.to;
        QPainter painter(&frame);
        if (plan.kind == Transition::SlideIn)
            painter.drawImage(sideOffset(plan.a, frame.size(), 1 - t), plan.to);
        else
            painter.drawImage(sideOffset(plan.a, frame.size(), t), plan.from);
        return frame;
    }
    case Transition::RandomLines:
    case Transition::RandomDots: {
        if (t >= 1)
            return plan.to;
        QImage frame = plan.from;
        const int size = pieceSize(plan);
        // Must match pieceCount's column count, or piece numbers would run past order.
        const int columns = std::max(1, (plan.to.width() + size - 1) / size);
        // With 12 pieces at t = 0.5, shown is 6 and the pieces with turns 0..5 are revealed.
        const auto shown = int(std::floor(t * double(plan.order.size())));
        const bool lines = plan.kind == Transition::RandomLines;
        for (int y = 0; y < frame.height(); ++y) {
            auto* out = reinterpret_cast<QRgb*>(frame.scanLine(y));
            const auto* in = reinterpret_cast<const QRgb*>(plan.to.constScanLine(y));
            for (int x = 0; x < frame.width(); ++x) {
                // Lines are numbered by horizontal band only; dots run row by row across the
                // columns.
                const int piece = lines ? y / size : y / size * columns + x / size;
                if (plan.order[size_t(piece)] < shown)
                    out[x] = in[x];
            }
        }
        return frame;
    }
    }
    // Reached only for a kind outside the listed ones.
    return plan.to;
}

int transitionMilliseconds(double speed)
{
    const double n = speed > 0 ? speed : 10;
    // The duration is 20000 / speed ms: speed 10 gives 2000 ms, while speed 0.01 would give
    // 2,000,000 ms and is held at 600,000.
    return int(std::clamp(20000.0 / n, 0.0, 600000.0));
}

} // namespace orv
