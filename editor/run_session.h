// One run of the edited program through the engine class, in this process:
// the program's windows and boxes appear as in a normal run, while its
// reports, errors and pauses come back to the editor as signals.
#pragma once

#include "editor/variable_listing.h"

#include <QList>
#include <QObject>
#include <QString>
#include <memory>
#include <vector>

namespace orv {
class Orv;
class UserInterface;
}

namespace orv::editor {

class RunSession : public QObject {
    Q_OBJECT

public:
    explicit RunSession(QObject* parent = nullptr);
    ~RunSession() override;

    enum class State { Idle, Running, Paused };
    // How a run ended: off its end (or by 終了), by the editor's stop, or by
    // Cancel in an error box.
    enum class End { Normal, Stopped, AfterError };
    State state() const { return state_; }

    // Runs the text to its end (serving events meanwhile) and answers when
    // it is over; `fileName` names the program's folder and title.
    void run(const QString& text, const QString& fileName, const QList<bool>& stopLines);
    void setStopLines(const QList<bool>& stopLines);
    void resume();
    void step();
    void stop();

    // The variables of the paused run; empty when none is paused.
    std::vector<VariableRow> variables() const;
    // The line (from 1) the run is at.
    int currentLine() const;

Q_SIGNALS:
    void started();
    void paused(int line);
    void resumed();
    void reported(const QString& text);
    void errorReported(int line, const QString& message);
    void finished(RunSession::End end);

private:
    std::unique_ptr<UserInterface> ui_;
    std::unique_ptr<Orv> orv_;
    State state_ = State::Idle;
    bool stopped_ = false;
};

} // namespace orv::editor
