/*
 * Offers the Orv class through a C interface. Each orv_engine pairs a CallbackUi with an Orv built
 * on it, so program boxes reach the host's message callback. orv_set_callbacks copies the callback
 * struct and wires its command and query entries into Orv's events. Strings passed in are read as
 * UTF-8, with null read as empty. Every string returned is a malloc'd UTF-8 copy that the caller
 * releases with orv_free.
 */
#include "include/orvrun.h"

#include "dialogs/box_style.h"
#include "host/orv.h"

#include <cstdlib>
#include <cstring>

using namespace orv;

namespace {

char* copyOut(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    // Copies size + 1 bytes to include the terminating NUL of the QByteArray; returns null when
    // allocation fails.
    char* out = static_cast<char*>(std::malloc(size_t(bytes.size()) + 1));
    if (out)
        std::memcpy(out, bytes.constData(), size_t(bytes.size()) + 1);
    return out;
}

QString in(const char* text)
{
    return text ? QString::fromUtf8(text) : QString();
}

// Boxes go to the host's message callback; without one they take their default.
class CallbackUi : public UserInterface {
public:
    // Zeroed until set, so until then every box takes its default button.
    orv_callbacks callbacks{};

    int messageBox(const QString& text, int style, const QString& title) override
    {
        if (!callbacks.message)
            return decodeBoxStyle(style).defaultButton;
        return callbacks.message(callbacks.user, text.toUtf8().constData(), style, title.toUtf8().constData());
    }
    int errorBox(const QString& text, int style, const QString& title) override
    {
        // Without a message callback, an error box answers OK.
        return callbacks.message ? messageBox(text, style, title) : int(ButtonOk);
    }
    std::optional<QString> inputBox(const QString&, const QString&, const QString&) override
    {
        return std::nullopt;
    }
    void processEvents() override {}
    bool canReceiveEvents() const override { return false; }
};

} // namespace

// The ui member is declared first, so it is built before orv and destroyed after it; orv holds a
// pointer to it throughout.
struct orv_engine {
    CallbackUi ui;
    Orv orv{&ui};
};

extern "C" {

orv_engine* orv_create(void)
{
    return new orv_engine;
}

void orv_destroy(orv_engine* engine)
{
    delete engine;
}

void orv_set_callbacks(orv_engine* engine, const orv_callbacks* callbacks)
{
    // A null pointer resets the callbacks to the zeroed set. The lambdas capture a copy, so later
    // changes to the caller's struct have no effect. The query's answer is released with
    // std::free, so the host must allocate it with malloc.
    engine->ui.callbacks = callbacks ? *callbacks : orv_callbacks{};
    const orv_callbacks c = engine->ui.callbacks;
    engine->orv.HostCommand = [c](const QString& word, const QString& argument) {
        return c.command && c.command(c.user, word.toUtf8().constData(), argument.toUtf8().constData()) != 0;
    };
    engine->orv.HostQuery = [c](const QString& what) {
        if (!c.query)
            return QString();
        char* answer = c.query(c.user, what.toUtf8().constData());
        const QString text = in(answer);
        std::free(answer);
        return text;
    };
}

void orv_set_editor(orv_engine* engine, int editor)
{
    // Editor mode also switches on detailed error messages.
    engine->orv.SetDebugObj(editor != 0);
    engine->orv.GetSetInfo(QStringLiteral("高度エラーメッセージ"),
                           editor ? QStringLiteral("true") : QStringLiteral("false"));
}

void orv_run(orv_engine* engine, const char* program, const char* file_name)
{
    // Runs with token 0 and without preserve.
    engine->orv.Run(in(program), 0, in(file_name), false);
}

int orv_run_file(orv_engine* engine, const char* path)
{
    return engine->orv.RunFile(in(path), 0, false) ? 1 : 0;
}

void orv_run_line(orv_engine* engine, const char* line)
{
    engine->orv.RunComnd(in(line));
}

void orv_stop(orv_engine* engine)
{
    engine->orv.DoStop();
}

void orv_pause(orv_engine* engine)
{
    engine->orv.DoPause();
}

void orv_step(orv_engine* engine)
{
    engine->orv.DoStep();
}

int orv_status(orv_engine* engine)
{
    return engine->orv.GetStatus();
}

void orv_set_breakpoints(orv_engine* engine, const int* flags, int count)
{
    // Reads count flags, each nonzero flag marking a stop line; a count of zero or less clears the
    // list.
    QList<bool> lines;
    for (int i = 0; i < count; ++i)
        lines.append(flags[i] != 0);
    engine->orv.SetStopLine(lines);
}

char* orv_evaluate(orv_engine* engine, const char* text)
{
    return copyOut(engine->orv.GetFunc(in(text)));
}

char* orv_get_set_info(orv_engine* engine, const char* kind, const char* content)
{
    // An empty QVariant converts to an empty string, and the boolean answers convert to "true".
    return copyOut(engine->orv.GetSetInfo(in(kind), in(content)).toString());
}

char* orv_variables(orv_engine* engine, int flag)
{
    return copyOut(engine->orv.GetForEditor(flag));
}

int orv_error_line(orv_engine* engine)
{
    return engine->orv.GetErrLine();
}

char* orv_error_word(orv_engine* engine)
{
    return copyOut(engine->orv.GetErrWord());
}

void orv_free(char* text)
{
    std::free(text);
}

} // extern "C"
