// The window front end: modal Qt boxes owned by the main window.
#pragma once

#include "engine/engine.h"

#include <QPointer>

namespace orv {

class OrvWindow;

class GuiFrontEnd : public UserInterface {
public:
    explicit GuiFrontEnd(OrvWindow* owner);
    int messageBox(const QString& text, int style, const QString& title) override;
    int errorBox(const QString& text, int style, const QString& title) override;
    std::optional<QString> inputBox(const QString& prompt, const QString& title,
                                    const QString& initial) override;
    void processEvents() override;
    void setTitle(const QString& title) override;

private:
    QPointer<OrvWindow> owner_;
};

} // namespace orv
