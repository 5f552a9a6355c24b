// One value through the evaluator, or one condition through the condition
// groups, of any text: the first byte chooses which and how.
#include "fuzz/fuzz_support.h"

#include "engine/conditions.h"
#include "engine/engine.h"
#include "host/open_libraries.h"
#include "engine/evaluate.h"

using namespace orv;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    fuzz::sandbox();
    const std::uint8_t mode = data[0];
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));

    fuzz::FuzzUi ui(mode);
    Engine engine;
    openLibraries(engine);
    ui.engine = &engine;
    engine.ui = &ui;
    engine.StepLimit = fuzz::kStepLimit;
    engine.RunStatus = Running;

    if (mode & 1) {
        static constexpr Comparison kinds[] = {Comparison::Equal, Comparison::Greater, Comparison::Less,
                                               Comparison::AtLeast, Comparison::AtMost};
        evaluateConditionGroups(engine, text, kinds[(mode >> 1) % 5], (mode & 0x80) != 0);
    } else {
        evaluate(engine, text);
    }
    return 0;
}
