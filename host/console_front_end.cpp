/*
 * Implements the dialogs on a terminal. Boxes and prompts write a line to standard output, hints
 * and errors go to standard error, and answers are read one line at a time from standard input.
 * All text is written as UTF-8 and flushed line by line. Events are processed only when an
 * application object exists.
 */
#include "host/console_front_end.h"

#include "dialogs/box_style.h"
#include "gui/event_routing.h"

#include <QCoreApplication>
#include <cstdio>
#include <iostream>
#include <string>

namespace orv {

namespace {

void writeLine(std::FILE* stream, QString text)
{
    // CRLF is replaced before a lone CR, so "a\r\nb" gives one line break, not two.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fputc('\n', stream);
    // The flush makes a prompt appear before the blocking read that follows it.
    std::fflush(stream);
}

std::optional<QString> readLine()
{
    std::string line;
    if (!std::getline(std::cin, line))
        return std::nullopt;
    // One trailing CR is dropped, for input that comes with CRLF line ends.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return QString::fromUtf8(line.data(), qsizetype(line.size()));
}

} // namespace

int ConsoleFrontEnd::messageBox(const QString& text, int style, const QString&)
{
    writeLine(stdout, text);
    const BoxStyle box = decodeBoxStyle(style);
    // A box with a single button returns it without reading any input.
    if (box.buttons.size() == 1)
        return box.buttons.front();
    // An unrecognised answer lists the buttons on standard error and reads again; at end of input
    // the box's default button is returned.
    while (const std::optional<QString> answer = readLine()) {
        if (const int id = buttonFromAnswer(*answer, box))
            return id;
        QStringList names;
        for (int id : box.buttons)
            names.append(buttonName(id));
        writeLine(stderr, QStringLiteral("（%1 のどれかを入力してください）").arg(names.join(u'、')));
    }
    return box.defaultButton;
}

int ConsoleFrontEnd::errorBox(const QString& text, int, const QString&)
{
    // Error reports never wait for input and always answer ButtonOk.
    writeLine(stderr, text);
    return ButtonOk;
}

std::optional<QString> ConsoleFrontEnd::inputBox(const QString& prompt, const QString&, const QString&)
{
    writeLine(stdout, prompt);
    return readLine();
}

void ConsoleFrontEnd::askLine(const QString& text) { writeLine(stdout, text); }
void ConsoleFrontEnd::hintLine(const QString& text) { writeLine(stderr, text); }
std::optional<QString> ConsoleFrontEnd::answerLine() { return readLine(); }

// Off screen nobody clicks or types: only the program's own timers can
// still bring an event, so a wait without one would never end.
bool ConsoleFrontEnd::canReceiveEvents() const
{
    return QCoreApplication::instance() != nullptr && timerEventsPending();
}

void ConsoleFrontEnd::processEvents()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

} // namespace orv
