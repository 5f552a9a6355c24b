// The pictures a transition shows on its way, as pure functions of its
// progress, so that a run paints whatever step the clock has reached and the
// last step is always exactly the final picture.
//
//   fade in      black to the picture: every channel × progress.
//   fade out     the picture to black: every channel × (1 − progress).
//   slide in     the new picture moves in over the old one from a side.
//   slide out    the old picture moves out to a side, uncovering the new one.
//   random lines the new picture appears in lines of a width (horizontal),
//                in random order.
//   random dots  the new picture appears in square dots of a size, in random
//                order.
// Sides (the first number of the slide words): 0 left, 1 right, 2 top,
// 3 bottom; any other number counts as 0.
#pragma once

#include <QImage>

#include <vector>

namespace orv {

enum class Transition { FadeIn, FadeOut, SlideIn, SlideOut, RandomLines, RandomDots };

struct TransitionPlan {
    Transition kind = Transition::FadeIn;
    QImage from;         // the old picture (for fades, the picture faded)
    QImage to;           // the new picture, the same size as `from`
    int a = 0;           // side, line width or dot size; 0 = default
    std::vector<int> order;   // each piece's turn to appear
};

// Prepares a plan: pictures in a common format and size, random order drawn
// from `seed`.
TransitionPlan planTransition(Transition kind, const QImage& from, const QImage& to, int a, quint32 seed);

// The picture at a progress of 0..1; 1 gives the final picture exactly.
QImage transitionFrame(const TransitionPlan& plan, double progress);

// How long a transition of a speed lasts: about 2 s at speed 10, 20 s / speed
// in general, with 0 or less meaning 10.
int transitionMilliseconds(double speed);

} // namespace orv
