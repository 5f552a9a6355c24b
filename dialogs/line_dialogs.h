// Dialogs answered on a terminal: a front end that has no screen writes what a
// dialog asks as one line and reads the answer as one line.
#pragma once

#include "engine/engine.h"

#include <QString>
#include <optional>

namespace orv {

class LineDialogs {
public:
    virtual ~LineDialogs() = default;
    // The question, on standard output.
    virtual void askLine(const QString& text) = 0;
    // A hint on how to answer, on standard error.
    virtual void hintLine(const QString& text) = 0;
    // The answer; nullopt at the end of input.
    virtual std::optional<QString> answerLine() = 0;
};

// The engine's front end when it answers dialogs in lines, else null.
inline LineDialogs* lineDialogs(Engine& e) { return dynamic_cast<LineDialogs*>(e.ui); }

} // namespace orv
