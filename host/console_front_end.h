// The terminal front end: boxes write to standard output, answers come from
// standard input, error reports go to standard error without waiting.
#pragma once

#include "engine/engine.h"

namespace orv {

class ConsoleFrontEnd : public UserInterface {
public:
    int messageBox(const QString& text, int style, const QString& title) override;
    int errorBox(const QString& text, int style, const QString& title) override;
    std::optional<QString> inputBox(const QString& prompt, const QString& title,
                                    const QString& initial) override;
    void processEvents() override;
    bool canReceiveEvents() const override;
};

} // namespace orv
