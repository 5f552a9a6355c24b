// The engine as a class that hosts (editors, other programs) create and drive:
// run programs and single lines, read and set engine state, and receive the
// running program's notifications and questions through four events.
#pragma once

#include "engine/engine.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

namespace orv {

class OrvWindow;

class Orv {
public:
    // Every instance drives the one engine of the process; the first one
    // builds it. `ui` shows the program's boxes (a silent one answering OK
    // when none is given).
    explicit Orv(UserInterface* ui = nullptr);
    ~Orv();

    // Events raised to the host. Unset handlers leave a query unanswered and
    // let every command and assignment pass.
    std::function<QString(const QString& what)> HostQuery;
    // Return true to cancel.
    std::function<bool(const QString& what, const QString& written, double number,
                       const QString& value)>
        HostAssign;
    std::function<bool(const QString& word, const QString& argument)> HostCommand;
    std::function<bool(const QString& word, const QString& argument)> HostCommandEx;

    void DoPause();
    // Resumes a paused run for one line: it pauses again before the next line
    // that runs, inside a procedure that line calls too.
    void DoStep();
    void DoStop();
    short GetErrLine() const;
    QString GetErrWord() const;
    short GetStatus() const;
    QString GetFunc(const QString& text);
    QString GetObjName(qint64 handle) const;
    QString GetForEditor(int flag) const;
    void Run(const QString& program, qint32 token, const QString& fileName, bool preserve);
    void RunComnd(const QString& line);
    bool RunFile(const QString& fileName, qint32 token, bool preserve);
    QVariant GetSetInfo(const QString& kind, const QString& content);
    // The host's own window takes the place of the program's windows; null
    // gives the program its own windows back.
    void SetObj(OrvWindow* form);
    void SetDebugObj(bool editor);
    void SetStopLine(const QList<bool>& lines);
    QString xCallBack(int kind, const QString& A, const QString& E);
    void ErrMessage(const QString& msg, int errNum, int icon, const QString& prg);

    Engine& engine() { return *engine_; }

private:
    std::shared_ptr<Engine> engine_;
    std::unique_ptr<UserInterface> ownUi_;
    bool eventsEnabled_ = false;
    // While a step runs every line stops; the host's own lines come back at
    // the next pause or at the end of the run.
    bool stepping_ = false;
    QList<bool> hostStopLines_;
    void endStep();
};

} // namespace orv
