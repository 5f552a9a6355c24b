// The longest text a program may build. Lists and tables are texts, so the
// same limit holds for them. A program that passes it (a text doubled in a
// loop) is stopped with a message instead of exhausting memory.
#pragma once

#include <QtGlobal>
#include <functional>

namespace orv {

struct Engine;

// 2^27 characters: 256 MB of text, far beyond what a program shows or saves.
inline constexpr qsizetype kMaxTextLength = qsizetype(1) << 27;

// Thrown where a text would pass the limit; the run catches it (runGuarded).
struct TextTooLong {};

inline void checkTextLength(qsizetype length)
{
    if (length > kMaxTextLength)
        throw TextTooLong{};
}

// Runs `body`; a text past the limit or memory running out inside it stops
// the run after an error report, and the engine's call state is as it was
// when `body` began. Answers false when the run was stopped that way.
bool runGuarded(Engine& e, const std::function<void()>& body);

} // namespace orv
