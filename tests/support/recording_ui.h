// A front end for tests: records every box and answers from a script.
#pragma once

#include "engine/engine.h"

#include <QStringList>
#include <deque>
#include <ostream>

QT_BEGIN_NAMESPACE
// Lets test failures show texts as texts.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList& list, std::ostream* os)
{
    *os << '{';
    for (const QString& text : list)
        *os << '"' << text.toStdString() << "\" ";
    *os << '}';
}
QT_END_NAMESPACE

namespace orv::test {

class RecordingUi : public UserInterface {
public:
    struct Box {
        QString text;
        int style;
        QString title;
    };
    std::vector<Box> messages;
    std::vector<Box> errors;
    std::deque<int> answers;          // buttons pressed, in order; OK when empty
    std::deque<QString> inputs;       // lines typed; cancelled when empty

    int messageBox(const QString& text, int style, const QString& title) override
    {
        messages.push_back({text, style, title});
        return next();
    }
    int errorBox(const QString& text, int style, const QString& title) override
    {
        errors.push_back({text, style, title});
        return next();
    }
    std::optional<QString> inputBox(const QString& prompt, const QString&, const QString&) override
    {
        messages.push_back({prompt, 0, QString()});
        if (inputs.empty())
            return std::nullopt;
        QString line = inputs.front();
        inputs.pop_front();
        return line;
    }
    void processEvents() override {}

private:
    int next()
    {
        if (answers.empty())
            return 1;
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

} // namespace orv::test
