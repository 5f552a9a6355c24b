// What every fuzzing target shares: a sandbox folder that stands in for the
// user's data root, working folder and temporary folder, the security setting
// at "deny", and a front end that answers every box by itself.
#pragma once

#include "dialogs/line_dialogs.h"
#include "engine/engine.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <cstdlib>
#include <cstdio>

namespace orv::fuzz {

// Made once per process, before any engine: the data root (ORVRUN_HOME, HOME,
// the XDG folders) and TMPDIR point into it, and the security setting denies.
struct Sandbox {
    QString root;   // absolute, without a final "/"
    QString home;   // the data root
    QString work;   // the working folder programs run in
    QString temp;   // the temporary folder
};
const Sandbox& sandbox();

// Stops the fuzzer with a report naming the broken promise.
[[noreturn]] void fail(const char* what, const QString& detail = {});

// Files under `folder`, recursively, as absolute paths.
QStringList filesUnder(const QString& folder);
// Removes everything under `folder`, keeping the folder.
void emptyFolder(const QString& folder);

// Boxes are answered from a small script taken from the input; input boxes
// answer a fixed text or are cancelled. Nothing waits: no event can arrive, and
// after a few event passes (a program waiting for time) the run is stopped.
// Dialogs and popup menus are asked in lines and find the input at its end,
// as a terminal's would, since no one is there to close a window.
class FuzzUi : public UserInterface, public LineDialogs {
public:
    explicit FuzzUi(std::uint32_t answers = 0) : answers_(answers) {}
    Engine* engine = nullptr;
    QStringList* shown = nullptr;   // when set, the text of every box, in order

    int messageBox(const QString& text, int style, const QString& title) override;
    int errorBox(const QString& text, int style, const QString& title) override;
    std::optional<QString> inputBox(const QString& prompt, const QString& title,
                                    const QString& initial) override;
    void processEvents() override;
    bool canReceiveEvents() const override { return false; }
    void askLine(const QString&) override {}
    void hintLine(const QString&) override {}
    std::optional<QString> answerLine() override { return std::nullopt; }
    // The run was stopped as one waiting for time; a loop's events come by
    // the clock, so how far such a run got depends on its speed.
    bool stoppedForTime() const { return eventPasses_ > kEventPasses; }

private:
    static constexpr int kEventPasses = 8;
    int next();
    std::uint32_t answers_;
    int eventPasses_ = 0;
};

// Lines and loop passes one fuzzed run may take.
constexpr qint64 kStepLimit = 20000;

} // namespace orv::fuzz
