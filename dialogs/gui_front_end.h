// The window front end: modal Qt boxes owned by the main window.
#pragma once

#include "engine/engine.h"
#include "engine/progress_ui.h"

#include <QPointer>
#include <memory>

class QProgressDialog;

namespace orv {

class OrvWindow;

class GuiFrontEnd : public UserInterface, public ProgressUi {
public:
    explicit GuiFrontEnd(OrvWindow* owner);
    ~GuiFrontEnd() override;
    int messageBox(const QString& text, int style, const QString& title) override;
    int errorBox(const QString& text, int style, const QString& title) override;
    std::optional<QString> inputBox(const QString& prompt, const QString& title,
                                    const QString& initial) override;
    void processEvents() override;
    void setTitle(const QString& title) override;

    // A progress dialog that appears once an operation has taken half a second.
    void beginProgress(const QString& label, const QString& title) override;
    bool updateProgress(qint64 done, qint64 total) override;
    void endProgress() override;

private:
    QPointer<OrvWindow> owner_;
    std::unique_ptr<QProgressDialog> progress_;
};

} // namespace orv
