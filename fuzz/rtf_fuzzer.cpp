// The rich text reader of the extended text on any input: no crash and no
// hang, and what the writer makes of the result reads back to the same text.
#include "fuzz/fuzz_support.h"

#include "gui/rtf_text.h"

#include <QGuiApplication>
#include <QTextDocument>

using namespace orv;

namespace {

// Documents lay their text out in fonts, which need a GUI application.
void guiApplication()
{
    static int argc = 1;
    static char name[] = "rtf_fuzzer";
    static char* argv[] = {name, nullptr};
    static const QGuiApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QGuiApplication(argc, argv);
    }();
    (void)app;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::sandbox();
    guiApplication();
    const QString rtf = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    QTextDocument document;
    if (!fromRtf(rtf, document))
        return 0;
    const QString text = document.toPlainText();
    QTextDocument again;
    if (!fromRtf(toRtf(document), again))
        fuzz::fail("the writer's rich text was not read as rich text");
    if (again.toPlainText() != text)
        fuzz::fail("the text did not come back through the writer", text);
    return 0;
}
