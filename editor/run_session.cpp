#include "editor/run_session.h"

#include "dialogs/gui_front_end.h"
#include "engine/engine.h"
#include "gui/gui_state.h"
#include "gui/object_registry.h"
#include "gui/orv_window.h"
#include "host/orv.h"
#include "engine/trusted_token.h"

namespace orv::editor {

namespace {

// The program's boxes as in a normal run. Its title names the program's own
// window only: the application's name is the editor's.
class ProgramFrontEnd : public GuiFrontEnd {
public:
    explicit ProgramFrontEnd(OrvWindow* window) : GuiFrontEnd(window), window_(window) {}
    void setTitle(const QString& title) override
    {
        if (window_)
            window_->setWindowTitle(title);
    }

private:
    QPointer<OrvWindow> window_;
};

} // namespace

RunSession::RunSession(QObject* parent) : QObject(parent)
{
    orv_ = std::make_unique<Orv>();
    Engine& engine = orv_->engine();
    ui_ = std::make_unique<ProgramFrontEnd>(guiState(engine).MainWindow);
    engine.ui = ui_.get();
    orv_->SetDebugObj(true);
    orv_->GetSetInfo(QStringLiteral("高度エラーメッセージ"), QStringLiteral("true"));

    orv_->HostCommand = [this](const QString& word, const QString& argument) {
        if (word == u"報告") {
            Q_EMIT reported(argument);
        } else if (word == u"中断") {
            state_ = State::Paused;
            Q_EMIT paused(currentLine());
        } else if (word == u"エラー") {
            Q_EMIT errorReported(currentLine(), argument);
        }
        return false;
    };
    // No answer to "エラー": the engine shows its own box, whose Cancel stops the run.
    orv_->HostQuery = [](const QString&) { return QString(); };
}

RunSession::~RunSession()
{
    if (state_ != State::Idle)
        orv_->DoStop();
    Engine& engine = orv_->engine();
    resetObjects(engine);
    orv_->SetStopLine({});
    // The engine outlives this session when another host holds it; its
    // boxes must not reach this session's front end then.
    engine.ui = nullptr;
    orv_.reset();
}

void RunSession::run(const QString& text, const QString& fileName, const QList<bool>& stopLines)
{
    if (state_ != State::Idle)
        return;
    state_ = State::Running;
    stopped_ = false;
    orv_->SetStopLine(stopLines);
    Q_EMIT started();
    orv_->Run(text, trustedHostToken(), fileName, false);
    const End end = orv_->GetStatus() == StoppedAfterError ? End::AfterError
                    : stopped_                              ? End::Stopped
                                                            : End::Normal;
    state_ = State::Idle;
    // In a normal run the process ends here and takes the windows with it.
    resetObjects(orv_->engine());
    Q_EMIT finished(end);
}

void RunSession::setStopLines(const QList<bool>& stopLines)
{
    orv_->SetStopLine(stopLines);
}

void RunSession::resume()
{
    if (state_ != State::Paused)
        return;
    state_ = State::Running;
    Q_EMIT resumed();
    orv_->DoPause();
}

void RunSession::step()
{
    if (state_ != State::Paused)
        return;
    state_ = State::Running;
    Q_EMIT resumed();
    orv_->DoStep();
}

void RunSession::stop()
{
    if (state_ == State::Idle)
        return;
    stopped_ = true;
    orv_->DoStop();
}

std::vector<VariableRow> RunSession::variables() const
{
    if (state_ != State::Paused)
        return {};
    return listVariables(orv_->GetForEditor(1), orv_->GetForEditor(3), [this](const QString& name) {
        return orv_->GetSetInfo(QStringLiteral("変数"), name).toString();
    });
}

int RunSession::currentLine() const
{
    return orv_->GetErrLine();
}

} // namespace orv::editor
