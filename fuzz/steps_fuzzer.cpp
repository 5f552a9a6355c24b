// A program shows the same boxes whether its statements run as compiled
// steps or the general way. It runs the general way, then with steps; when the two differ
// it runs the general way again, and an input whose general runs differ too
// (random numbers, the clock, files a run left behind) proves nothing, nor
// does one stopped for waiting or for nesting too deep (see shownBy).
#include "fuzz/fuzz_support.h"

#include "engine/engine.h"
#include "host/open_libraries.h"
#include "engine/run_loop.h"
#include "platform/code_page.h"

#include <QDir>

#include <optional>

using namespace orv;

namespace {

// The boxes a run shows; nothing when the run was stopped for waiting or for
// nesting too deep, since how far it got then depends on its speed or stack.
std::optional<QStringList> shownBy(const QString& text, const QByteArray& bytes, bool steps)
{
    const fuzz::Sandbox& box = fuzz::sandbox();
    static const QString start = QDir::currentPath();
    QStringList shown;
    bool tooDeep = false;
    fuzz::FuzzUi ui(quint32(qHash(bytes)));
    ui.shown = &shown;
    {
        Engine engine;
        openLibraries(engine);
        ui.engine = &engine;
        engine.ui = &ui;
        engine.startMode = StartMode::ScriptFile;
        engine.StepLimit = fuzz::kStepLimit;
        engine.stepsAllowed = steps;
        run(engine, text, 0, box.work + QStringLiteral("/fuzz.orv"), false);
        tooDeep = engine.StoppedTooDeep;
    }
    QDir::setCurrent(start);
    fuzz::emptyFolder(box.work);
    fuzz::emptyFolder(box.temp);
    // A runaway recursion is stopped where the stack runs low; a step takes
    // less of it, so the stop comes elsewhere, and what was made by then differs.
    if (ui.stoppedForTime() || tooDeep)
        return std::nullopt;
    return shown;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::sandbox();
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString text = codepage::decodeProgram(bytes);
    // A program that reads a clock in milliseconds shows how fast it ran.
    if (text.contains(QStringLiteral("タイマー")) || text.contains(QStringLiteral("起動時間")))
        return 0;
    const std::optional<QStringList> generalRun = shownBy(text, bytes, false);
    const std::optional<QStringList> stepsRun = shownBy(text, bytes, true);
    if (!generalRun || !stepsRun || *stepsRun == *generalRun || shownBy(text, bytes, false) != generalRun)
        return 0;
    const QStringList& general = *generalRun;
    const QStringList& compiled = *stepsRun;
    qsizetype at = 0;
    while (at < general.size() && at < compiled.size() && general[at] == compiled[at])
        ++at;
    fuzz::fail("a program showed other boxes with compiled steps",
               QStringLiteral("box %1: \"%2\" the general way, \"%3\" with steps")
                   .arg(at + 1)
                   .arg(at < general.size() ? general[at] : QStringLiteral("(none)"),
                        at < compiled.size() ? compiled[at] : QStringLiteral("(none)")));
}
