// A plug-in for the tests of the plug-in boundary ("TestPlug.Echo"): items
// it keeps, a word that runs a line of the program through the host, an
// answer computed by the host, a class of another SDK version ("Old"), and a
// control ("Panel", a QLabel that fills the picture box hosting it).
// Its constructor leaves a marker file (ORVRUN_TEST_MARKER) once loaded.
#include "include/orvrun_plugin.h"

#include <QLabel>
#include <QPointer>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

__attribute__((constructor)) void leaveMarker()
{
    if (const char* marker = std::getenv("ORVRUN_TEST_MARKER")) {
        if (FILE* f = std::fopen(marker, "w"))
            std::fclose(f);
    }
}

char* copy(const std::string& text)
{
    char* c = static_cast<char*>(std::malloc(text.size() + 1));
    std::memcpy(c, text.c_str(), text.size() + 1);
    return c;
}

struct Echo {
    const orv_host* host;
    std::string value;
};

void* create(const orv_host* host) { return new Echo{host, {}}; }
void destroy(void* o) { delete static_cast<Echo*>(o); }

orv_result setData(void* o, const char* item, const char* value, double, const char*)
{
    if (std::strcmp(item, "値") != 0)
        return ORV_NOT_HANDLED;
    static_cast<Echo*>(o)->value = value;
    return ORV_HANDLED;
}

orv_result runCmd(void* o, const char* verb, const char* rest)
{
    if (std::strcmp(verb, "言え") != 0)
        return ORV_NOT_HANDLED;
    const orv_host* host = static_cast<Echo*>(o)->host;
    const std::string line = std::string("「") + rest + "」を表示";
    return host->run_line(host->context, line.c_str()) ? ORV_HANDLED : ORV_FAILED;
}

orv_result runFunc(void*, const char* name, const char* arguments, char** answer)
{
    if (std::strcmp(name, "倍") != 0)
        return ORV_NOT_HANDLED;
    *answer = copy(std::to_string(std::atoi(arguments) * 2));
    return ORV_HANDLED;
}

orv_result getData(void* o, const char* item, char** answer)
{
    Echo* echo = static_cast<Echo*>(o);
    if (std::strcmp(item, "値") == 0) {
        *answer = copy(echo->value);
        return ORV_HANDLED;
    }
    if (std::strcmp(item, "計算") == 0) {
        char* value = echo->host->evaluate(echo->host->context, "1+2");
        *answer = copy(value ? value : "");
        std::free(value);
        return ORV_HANDLED;
    }
    return ORV_NOT_HANDLED;
}

const orv_class kEcho = {ORVRUN_PLUGIN_VERSION, create, destroy, setData, runCmd, runFunc, getData, nullptr, nullptr,
                         nullptr};
const orv_class kOld = {ORVRUN_PLUGIN_VERSION + 1, create, destroy, setData, runCmd, runFunc, getData, nullptr,
                        nullptr, nullptr};

// The label belongs to the picture box once attached and may go with it.
struct Panel {
    QPointer<QLabel> label;
    int refreshes = 0;
};

void* createPanel(const orv_host*) { return new Panel; }
void destroyPanel(void* o) { delete static_cast<Panel*>(o); }

orv_result setPanel(void* o, const char* item, const char* value, double, const char*)
{
    Panel* p = static_cast<Panel*>(o);
    if (std::strcmp(item, "文字") != 0 || !p->label)
        return ORV_NOT_HANDLED;
    p->label->setText(QString::fromUtf8(value));
    return ORV_HANDLED;
}

orv_result getPanel(void* o, const char* item, char** answer)
{
    Panel* p = static_cast<Panel*>(o);
    if (std::strcmp(item, "更新回数") == 0) {
        *answer = copy(std::to_string(p->refreshes));
        return ORV_HANDLED;
    }
    if (std::strcmp(item, "文字") == 0 && p->label) {
        *answer = copy(p->label->text().toStdString());
        return ORV_HANDLED;
    }
    return ORV_NOT_HANDLED;
}

void attachPanel(void* o, void* parent)
{
    auto* label = new QLabel(static_cast<QWidget*>(parent));
    label->setObjectName(QStringLiteral("TestPanel"));
    label->show();
    static_cast<Panel*>(o)->label = label;
}

void* panelWidget(void* o)
{
    return static_cast<Panel*>(o)->label.data();
}

void refreshPanel(void* o)
{
    Panel* p = static_cast<Panel*>(o);
    ++p->refreshes;
    if (p->label && p->label->parentWidget())
        p->label->setGeometry(p->label->parentWidget()->rect());
}

const orv_class kPanel = {ORVRUN_PLUGIN_VERSION, createPanel, destroyPanel, setPanel, nullptr, nullptr, getPanel,
                          attachPanel, refreshPanel, panelWidget};

} // namespace

extern "C" const orv_class* orvrun_plugin_class(int, const char* name)
{
    if (std::strcmp(name, "Echo") == 0)
        return &kEcho;
    if (std::strcmp(name, "Old") == 0)
        return &kOld;
    if (std::strcmp(name, "Panel") == 0)
        return &kPanel;
    return nullptr;
}
