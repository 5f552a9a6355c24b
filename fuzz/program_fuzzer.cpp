// A program text of any bytes, run as the terminal front end runs a file: it
// may report errors, but must not crash, hang or leave its folders. Runs are
// stopped after a step limit, and boxes are answered by a script taken from
// the input.
#include "fuzz/fuzz_support.h"

#include "engine/engine.h"
#include "host/open_libraries.h"
#include "engine/run_loop.h"
#include "platform/code_page.h"

#include <QDir>

using namespace orv;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const fuzz::Sandbox& box = fuzz::sandbox();
    static const QString start = QDir::currentPath();
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString text = codepage::decodeProgram(bytes);

    fuzz::FuzzUi ui(quint32(qHash(bytes)));
    Engine engine;
    openLibraries(engine);
    ui.engine = &engine;
    engine.ui = &ui;
    engine.startMode = StartMode::ScriptFile;
    engine.StepLimit = fuzz::kStepLimit;
    run(engine, text, 0, box.work + QStringLiteral("/fuzz.orv"), false);

    if (engine.TrustedHost)
        fuzz::fail("an untrusted run became trusted");
    // The run made the program's folder the working folder.
    QDir::setCurrent(start);
    fuzz::emptyFolder(box.work);
    fuzz::emptyFolder(box.temp);
    return 0;
}
