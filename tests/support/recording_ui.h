// A front end for tests: records every box and answers from a script.
#pragma once

#include "engine/engine.h"

#include <QStringList>
#include <deque>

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
