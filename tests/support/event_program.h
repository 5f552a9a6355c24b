// A program run for a GUI test: Qt's events run whenever the engine lets
// window messages through, and its objects, variables and boxes can be read.
#pragma once

#include "engine/engine.h"
#include "engine/run_loop.h"
#include "engine/variables.h"
#include "gui/object_resolution.h"
#include "host/open_libraries.h"
#include "tests/support/recording_ui.h"

#include <QCoreApplication>

namespace orv::test {

class EventUi : public RecordingUi {
public:
    void processEvents() override { QCoreApplication::processEvents(); }
};

struct EventProgram {
    EventUi ui;
    Engine e;
    explicit EventProgram(const QString& text)
    {
        openLibraries(e);
        e.ui = &ui;
        run(e, text, 0, QString(), false);
    }
    QString variable(const QString& name) { return lookupVariable(e, name); }
    template <typename T>
    T* object(const QString& name)
    {
        return qobject_cast<T*>(resolveObject(e, name, true));
    }
    QStringList shown() const
    {
        QStringList texts;
        for (const auto& box : ui.messages)
            texts.append(box.text);
        return texts;
    }
};

} // namespace orv::test
