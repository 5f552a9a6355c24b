/*
 * Exposes the process's one engine to hosts as a class. The constructor installs the host's box
 * interface, or a silent one, and routes the engine's four host hooks through xCallBack into the
 * host's std::function events; the destructor clears them. Run, RunFile, the pause, stop and step
 * calls and the getters forward to engine functions. DoStep swaps the engine's stop lines for an
 * all-true list, and endStep puts the host's saved list back when a run returns or a 中断
 * notification arrives. GetSetInfo reads or sets one piece of engine state, chosen by a kind
 * string.
 */
#include "host/orv.h"

#include "dialogs/box_style.h"
#include "engine/dispatcher.h"
#include "engine/errors.h"
#include "engine/evaluate.h"
#include "engine/procedures.h"
#include "engine/run_loop.h"
#include "engine/statement_analysis.h"
#include "engine/text_helpers.h"
#include "engine/text_limits.h"
#include "graphics/colours.h"
#include "gui/gui_state.h"
#include "gui/object_registry.h"
#include "gui/object_resolution.h"
#include "gui/orv_window.h"
#include "gui/property_access.h"
#include "engine/trusted_token.h"
#include "host/open_libraries.h"

#include <algorithm>
#include <utility>

namespace orv {

namespace {

// Boxes of an embedded engine whose host shows none: every box is answered
// with its default button, and input boxes are cancelled.
class SilentUi : public UserInterface {
public:
    // Answers with the default button the style encodes, so a program waiting on a box gets an
    // answer without a user.
    int messageBox(const QString&, int style, const QString&) override
    {
        return decodeBoxStyle(style).defaultButton;
    }
    // Error boxes answer OK whatever their style.
    int errorBox(const QString&, int, const QString&) override { return ButtonOk; }
    std::optional<QString> inputBox(const QString&, const QString&, const QString&) override
    {
        return std::nullopt;
    }
    void processEvents() override {}
    // Reports that no events can arrive through this interface.
    bool canReceiveEvents() const override { return false; }
};

// The engine is held only weakly here, so it lives while any Orv holds it; once the last one is
// gone, the next Orv builds and opens a fresh engine. The libraries are opened before the engine
// is stored, so every later caller receives it already opened.
std::shared_ptr<Engine> sharedEngine()
{
    static std::weak_ptr<Engine> current;
    std::shared_ptr<Engine> engine = current.lock();
    if (!engine) {
        engine = std::make_shared<Engine>();
        openLibraries(*engine);
        current = engine;
    }
    return engine;
}

// Ignores case and surrounding spaces: " TRUE ", "-1", "1" and "はい" are true; anything else, "0"
// and empty included, is false.
bool isTrue(const QString& content)
{
    const QString value = content.trimmed().toLower();
    return value == u"true" || value == u"-1" || value == u"1" || value == u"はい";
}

QString withoutEscapes(QString text)
{
    return unescapeElement(text);
}

} // namespace

// Each instance overwrites the shared engine's ui and hooks, so the most recently constructed Orv
// receives every callback.
Orv::Orv(UserInterface* ui) : engine_(sharedEngine())
{
    if (!ui) {
        ownUi_ = std::make_unique<SilentUi>();
        ui = ownUi_.get();
    }
    Engine& e = *engine_;
    e.ui = ui;
    // The texts are taken by value: the engine passes its registers, which
    // may show a compiled line's texts, and a host that calls back into the
    // engine (to set the program, say) may drop that line meanwhile.
    e.hostCommand = [this](QString verb, QString noun) { return xCallBack(2, verb, noun) == u"True"; };
    // The step is ended before the host hears of the 中断, so the host's own stop lines are already
    // back in place; the host's answer is ignored.
    e.hostNotify = [this](QString kind, QString text) {
        if (kind == u"中断")
            endStep();
        xCallBack(2, kind, text);
    };
    e.hostQuery = [this](QString kind) { return xCallBack(0, kind, QString()); };
    e.hostAssign = [this](QString property, QString value) { xCallBack(1, property, value); };
}

// The hooks capture this instance and must not outlive it. The ui pointer is cleared only when it
// is this instance's own silent interface, which dies with the instance.
Orv::~Orv()
{
    Engine& e = *engine_;
    if (e.ui == ownUi_.get())
        e.ui = nullptr;
    e.hostCommand = nullptr;
    e.hostNotify = nullptr;
    e.hostQuery = nullptr;
    e.hostAssign = nullptr;
}

void Orv::DoPause()
{
    doPause(*engine_);
}

// Acts only on a paused run. The host's stop lines are saved on the first step only, so a second
// step does not save the all-true list in their place.
void Orv::DoStep()
{
    Engine& e = *engine_;
    if (e.RunStatus != Paused)
        return;
    if (!stepping_) {
        hostStopLines_ = e.StopLines;
        stepping_ = true;
    }
    // Sized to cover both lists: with 10 program lines and a host list of 12, all 12 entries are
    // true.
    e.StopLines = QList<bool>(std::max(e.ProgramLines.size(), hostStopLines_.size()), true);
    doPause(e);
}

// Does nothing unless a step is running; std::exchange restores the host's list and leaves the
// saved copy empty.
void Orv::endStep()
{
    if (!stepping_)
        return;
    stepping_ = false;
    engine_->StopLines = std::exchange(hostStopLines_, {});
}

void Orv::DoStop()
{
    doStop(*engine_);
}

short Orv::GetErrLine() const
{
    return short(engine_->currentIndex() + 1);
}

QString Orv::GetErrWord() const
{
    return engine_->error.Word;
}

short Orv::GetStatus() const
{
    return getStatus(*engine_);
}

QString Orv::GetFunc(const QString& text)
{
    return evaluate(*engine_, text);
}

// The handle is looked up by its decimal text. The result is empty when the GUI state does not
// exist yet or the handle is unknown.
QString Orv::GetObjName(qint64 handle) const
{
    const GuiState* gui = existingGuiState(*engine_);
    if (!gui)
        return {};
    const QString* name = gui->HandleNameTable.find(QString::number(handle));
    return name ? *name : QString();
}

void Orv::SetObj(OrvWindow* form)
{
    useHostForm(*engine_, form);
}

// Flag 1 gives each global as ◆name, CR LF, value, CR LF. Flag 3 gives each local name tagged
// 手順内のみ followed by a blank line, then each global name. Any other flag gives an empty text.
QString Orv::GetForEditor(int flag) const
{
    const Engine& e = *engine_;
    QString text;
    if (flag == 1) {
        for (const auto& [name, value] : e.GlobalVariables.entries())
            text += u'◆' + name + QStringLiteral("\r\n") + value.text() + QStringLiteral("\r\n");
    } else if (flag == 3) {
        if (e.LocalVariables)
            for (const auto& [name, value] : e.LocalVariables->entries())
                text += name + QStringLiteral("\t手順内のみ\r\n\r\n");
        for (const auto& [name, value] : e.GlobalVariables.entries())
            text += name + QStringLiteral("\r\n");
    } else {
        return {};
    }
    return withoutEscapes(text);
}

void Orv::Run(const QString& program, qint32 token, const QString& fileName, bool preserve)
{
    run(*engine_, program, token, fileName, preserve);
    // Ending the step here restores the host's stop lines at the end of the run.
    endStep();
}

void Orv::RunComnd(const QString& line)
{
    // Unlike Run and RunFile, this does not end a step.
    runGuarded(*engine_, [&] { runComnd(*engine_, line); });
}

bool Orv::RunFile(const QString& fileName, qint32 token, bool preserve)
{
    const bool read = runFile(*engine_, fileName, token, preserve);
    endStep();
    return read;
}

// Unknown kinds, and every kind that only sets state, return an empty QVariant.
QVariant Orv::GetSetInfo(const QString& kind, const QString& content)
{
    Engine& e = *engine_;
    if (kind == u"変数")
        return evaluate(e, content);
    if (kind == u"手順") {
        callProcedure(e, content, QString(), true);
        return {};
    }
    if (kind == u"エラー") {
        QString message = content;
        // Turns the {ch} placeholder into a line break; the error is reported with the warning
        // icon and number 699.
        message.replace(QStringLiteral("{ch}"), QStringLiteral("\r\n"));
        reportError(e, message, IconWarning, {}, {}, 699);
        return {};
    }
    if (kind == u"動詞")
        return e.VerbText.text();
    if (kind == u"引数") {
        return particleArgs(e, content.split(u'\t')).join(u'\t');
    }
    if (kind == u"引数２") {
        // Returns the object argument after its first の (all of it when there is none), a tab, and
        // the verb: for 窓の色 with verb 変える, the answer is 色\t変える.
        const qsizetype no = e.ObjectArg.indexOf(u'の');
        return (no < 0 ? e.ObjectArg : e.ObjectArg.mid(no + 1)) + u'\t' + e.VerbText;
    }
    if (kind == u"分割") {
        QStringList pieces;
        int start = 0;
        // Each piece ends one character before the position findNextOutside answers, and the next
        // piece starts at that position. The loop stops when the answer is zero or less.
        for (int at = findNextOutside(content, u"の", 0); at > 0; at = findNextOutside(content, u"の", at)) {
            pieces.append(content.mid(start, at - 1 - start));
            start = at;
        }
        pieces.append(content.mid(start));
        return pieces.join(u'\t');
    }
    if (kind == u"カンマ") {
        QStringList pieces = splitListPieces(content);
        for (QString& piece : pieces)
            piece = evaluate(e, piece);
        // Each list piece is evaluated, and the results are joined by character 1 before the
        // escapes are undone.
        return unescapeElement(pieces.join(QChar(1)));
    }
    if (kind == u"配列") {
        // After the commas are normalised, numeric pieces stay as written and only the other
        // pieces are unescaped.
        QStringList pieces = normaliseCommas(content).split(u',');
        for (QString& piece : pieces)
            if (!isNumeric(piece))
                piece = unescapeElement(piece);
        return pieces.join(QChar(1));
    }
    if (kind == u"コマンドライン") {
        QString line = content;
        // A trailing quote is dropped only after a leading one: "a b" becomes a b, but a b" stays
        // as it is.
        if (line.startsWith(u'"')) {
            line.remove(0, 1);
            if (line.endsWith(u'"'))
                line.chop(1);
        }
        e.CommandLine = line;
        return {};
    }
    if (kind == u"プログラム") {
        // Tabs are removed, ' becomes ’, and line ends become CR LF. A line that is exactly おわり
        // becomes 終わり before the program is loaded.
        QString program = content;
        program.remove(u'\t');
        program.replace(u'\'', u'’');
        QStringList lines = program.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(u'\n');
        for (QString& line : lines)
            if (line == u"おわり")
                line = QStringLiteral("終わり");
        loadProgramLines(e, lines.join(QStringLiteral("\r\n")));
        return {};
    }
    if (kind == u"状態") {
        e.StopRequest = isTrue(content);
        return {};
    }
    if (kind == u"イベント処理") {
        eventsEnabled_ = toNumberRaw(content) != 0;
        return {};
    }
    // The answer is "0.997." followed by the part of ORVRUN_VERSION after its last dot.
    if (kind == u"バージョン")
        return QStringLiteral("0.997.") + QStringLiteral(ORVRUN_VERSION).section(u'.', -1);
    if (kind == u"チェック")
        return true;
    if (kind == u"チェック番号") {
        // Any number other than trustedHostToken clears TrustedHost.
        e.TrustedHost = qint32(toNumberRaw(content)) == trustedHostToken();
        return {};
    }
    if (kind == u"高度エラーメッセージ") {
        e.DetailedErrors = isTrue(content);
        return {};
    }
    if (kind == u"色")
        return qint32(colourValue(e, content));
    if (kind == u"オブジェクトの設定")
        return propertyAccess(e, content, QString(), PropertyMode::Get);
    if (kind == u"オブジェクト")
        return QVariant::fromValue(resolveObject(e, content, false));
    if (kind == u"起動中") {
        e.AlreadyRunning = isTrue(content);
        return {};
    }
    return {};
}

void Orv::SetDebugObj(bool editor)
{
    // Editor mode is what lets the 報告 and 起動時設定 words reach the host.
    engine_->startMode = editor ? StartMode::Editor : StartMode::Hosted;
}

void Orv::SetStopLine(const QList<bool>& lines)
{
    // During a step, a new list is saved for restoration instead of being applied, so the all-true
    // step list stays in force.
    if (stepping_)
        hostStopLines_ = lines;
    else
        setStopLine(*engine_, lines);
}

// Kind 0 is a query, and a host answer of "True" is read as kNotFound. Kind 1 evaluates E and
// gives the host both its number and its text. Kinds 2 and 3 go to HostCommand and HostCommandEx.
// For kinds 1 to 3, a handler returning true cancels and the answer is "False"; an unset handler
// lets the call pass with "True". Any other kind answers empty.
QString Orv::xCallBack(int kind, const QString& A, const QString& E)
{
    switch (kind) {
    case 0: {
        const QString answer = HostQuery ? HostQuery(A) : QString();
        return answer == u"True" ? kNotFound : answer;
    }
    case 1: {
        Engine& e = *engine_;
        const QString value = evaluate(e, E);
        const bool cancel = HostAssign && HostAssign(A, E, toNumberRaw(value), value);
        return cancel ? QStringLiteral("False") : QStringLiteral("True");
    }
    case 2:
    case 3: {
        const auto& handler = kind == 2 ? HostCommand : HostCommandEx;
        const bool cancel = handler && handler(A, E);
        return cancel ? QStringLiteral("False") : QStringLiteral("True");
    }
    default:
        return {};
    }
}

void Orv::ErrMessage(const QString& msg, int errNum, int icon, const QString& prg)
{
    // With an empty message, the error number's text becomes the message and reportError receives
    // no separate number.
    if (!msg.isEmpty())
        reportError(*engine_, msg, icon, prg, prg, errNum);
    else
        reportError(*engine_, QString::number(errNum), icon, prg, prg);
}

} // namespace orv
