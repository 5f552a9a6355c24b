// The terminal front end: boxes write to standard output, answers come from
// standard input, error reports go to standard error without waiting.
#pragma once

#include "dialogs/line_dialogs.h"
#include "engine/engine.h"

namespace orv {

class ConsoleFrontEnd : public UserInterface, public LineDialogs {
public:
    int messageBox(const QString& text, int style, const QString& title) override;
    int errorBox(const QString& text, int style, const QString& title) override;
    std::optional<QString> inputBox(const QString& prompt, const QString& title,
                                    const QString& initial) override;
    void processEvents() override;
    bool canReceiveEvents() const override;

    void askLine(const QString& text) override;
    void hintLine(const QString& text) override;
    std::optional<QString> answerLine() override;
};

} // namespace orv
