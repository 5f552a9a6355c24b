/*
 * The main editing window: a CodeEditor with its highlighter and find dialog, a variable tree
 * beside it, and output and error tabs below. Menu, toolbar and shortcut actions drive it.
 * document_ holds the path, the read-only state and the save format, while the text and its
 * modified flag live in code_. session_ runs the program; its signals lock the editor, mark paused
 * and error lines, fill the variable tree and update the actions. Before a run, an unnamed or
 * read-only buffer, or one whose save fails, is copied to the recovery file. That copy is dropped
 * when the buffer is named or replaced, or when the window closes.
 */
#include "editor/editor_window.h"

#include "editor/breakpoints.h"
#include "editor/code_editor.h"
#include "editor/code_highlighter.h"
#include "editor/editor_files.h"
#include "editor/find_replace_dialog.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTime>
#include <QToolBar>
#include <QTreeWidget>

namespace orv::editor {

namespace {

const QString kAppName = QStringLiteral("Orvane エディタ");
const QString kFilter = QStringLiteral("Orvane プログラム (*.orv);;すべてのファイル (*)");

// \r\n is replaced before lone \r, so each Windows line end becomes one \n rather than two: a\r\nb
// gives a\nb.
QString plainLines(QString text)
{
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
}

// A question with Japanese buttons; answers the role of the pressed one.
QMessageBox::ButtonRole ask(QWidget* parent, const QString& text,
                            const std::vector<std::pair<QString, QMessageBox::ButtonRole>>& buttons)
{
    QMessageBox box(QMessageBox::Question, kAppName, text, QMessageBox::NoButton, parent);
    box.setObjectName(QStringLiteral("editorQuestion"));
    QPushButton* first = nullptr;
    for (const auto& [label, role] : buttons) {
        QPushButton* button = box.addButton(label, role);
        if (!first)
            first = button;
        if (role == QMessageBox::RejectRole)
            box.setEscapeButton(button);
    }
    // The first button listed is the default, so Enter picks 保存する or 復元する in the questions below.
    box.setDefaultButton(first);
    box.exec();
    // A box closed without pressing any button answers RejectRole, as cancelling would.
    return box.clickedButton() ? box.buttonRole(box.clickedButton()) : QMessageBox::RejectRole;
}

} // namespace

EditorWindow::EditorWindow(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("editorWindow"));
    // The order matters. Actions need code_ and find_ from createPanes, and menus need the
    // actions. updateRunActions, called from connectSession, reads recentMenu_, and showDocument
    // reads the format groups, all built by then.
    createPanes();
    createActions();
    createMenus();
    createToolBar();
    createStatusBar();
    connectSession();
    rebuildRecentMenu(recentFiles());
    showDocument(QString());
    resize(960, 720);
}

EditorWindow::~EditorWindow() = default;

void EditorWindow::createPanes()
{
    code_ = new CodeEditor(this);
    highlighter_ = new CodeHighlighter(code_->document());

    variables_ = new QTreeWidget(this);
    variables_->setObjectName(QStringLiteral("variablesPane"));
    variables_->setHeaderLabels({QStringLiteral("変数"), QStringLiteral("値"), QStringLiteral("範囲")});
    variables_->setRootIsDecorated(false);
    variables_->header()->setSectionResizeMode(QHeaderView::Interactive);
    variables_->setToolTip(QStringLiteral("一時停止中の変数とその値"));

    output_ = new QPlainTextEdit(this);
    output_->setObjectName(QStringLiteral("outputPane"));
    output_->setReadOnly(true);
    // Past 10000 blocks, the oldest output lines are dropped from the top.
    output_->setMaximumBlockCount(10000);
    errors_ = new QPlainTextEdit(this);
    errors_->setObjectName(QStringLiteral("errorPane"));
    errors_->setReadOnly(true);

    panes_ = new QTabWidget(this);
    panes_->addTab(output_, QStringLiteral("出力"));
    panes_->addTab(errors_, QStringLiteral("エラー"));

    auto* top = new QSplitter(Qt::Horizontal, this);
    top->addWidget(code_);
    top->addWidget(variables_);
    top->setStretchFactor(0, 3);
    top->setStretchFactor(1, 1);
    top->setSizes({720, 240});
    auto* all = new QSplitter(Qt::Vertical, this);
    all->addWidget(top);
    all->addWidget(panes_);
    all->setStretchFactor(0, 3);
    all->setStretchFactor(1, 1);
    all->setSizes({520, 160});
    setCentralWidget(all);

    find_ = new FindReplaceDialog(code_, this);

    // The title carries [*], so the modified mark follows the document's flag, including an undo
    // back to the saved text.
    connect(code_->document(), &QTextDocument::modificationChanged, this, &EditorWindow::setWindowModified);
    connect(code_, &QPlainTextEdit::cursorPositionChanged, this, &EditorWindow::updatePosition);
    // While a run exists, breakpoint edits are pushed into it at once. An idle session gets the
    // stop lines when run starts.
    connect(code_, &CodeEditor::breakpointsChanged, this, [this] {
        if (session_.state() != RunSession::State::Idle)
            session_.setStopLines(stopLines());
    });
}

void EditorWindow::createActions()
{
    // Each action is added to the window with a window-wide shortcut, so its keys work whether or
    // not a menu or toolbar shows it.
    auto make = [this](const QString& text, const QKeySequence& keys, auto slot) {
        auto* action = new QAction(text, this);
        action->setShortcut(keys);
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, slot);
        addAction(action);
        return action;
    };
    newAction_ = make(QStringLiteral("新規(&N)"), QKeySequence::New, &EditorWindow::newFile);
    openAction_ = make(QStringLiteral("開く(&O)…"), QKeySequence::Open, &EditorWindow::chooseFileToOpen);
    saveAction_ = make(QStringLiteral("上書き保存(&S)"), QKeySequence::Save, [this] { save(); });
    saveAsAction_ = make(QStringLiteral("名前を付けて保存(&A)…"), QKeySequence::SaveAs, [this] { chooseFileToSave(); });
    quitAction_ = make(QStringLiteral("終了(&X)"), QKeySequence::Quit, &QWidget::close);

    undoAction_ = make(QStringLiteral("元に戻す(&U)"), QKeySequence::Undo, [this] { code_->undo(); });
    redoAction_ = make(QStringLiteral("やり直し(&R)"), QKeySequence::Redo, [this] { code_->redo(); });
    // Both start disabled because undoAvailable and redoAvailable are emitted only when
    // availability changes.
    undoAction_->setEnabled(false);
    redoAction_->setEnabled(false);
    connect(code_, &QPlainTextEdit::undoAvailable, undoAction_, &QAction::setEnabled);
    connect(code_, &QPlainTextEdit::redoAvailable, redoAction_, &QAction::setEnabled);
    findAction_ = make(QStringLiteral("検索(&F)…"), QKeySequence::Find, [this] { find_->openFor(false); });
    replaceAction_ = make(QStringLiteral("置換(&H)…"), QKeySequence(Qt::CTRL | Qt::Key_H), [this] { find_->openFor(true); });
    findNextAction_ = make(QStringLiteral("次を検索(&N)"), QKeySequence(Qt::Key_F3), [this] { find_->findNext(); });

    runAction_ = make(QStringLiteral("実行(&R)"), QKeySequence(Qt::Key_F5), &EditorWindow::runOrContinue);
    stepAction_ = make(QStringLiteral("ステップ実行(&T)"), QKeySequence(Qt::Key_F10), &EditorWindow::step);
    stopAction_ = make(QStringLiteral("停止(&S)"), QKeySequence(Qt::SHIFT | Qt::Key_F5), &EditorWindow::stop);
    // The cursor's block number counts from 0, like toggleBreakpoint's lines.
    breakpointAction_ = make(QStringLiteral("ブレークポイントの設定/解除(&B)"), QKeySequence(Qt::Key_F9),
                             [this] { code_->toggleBreakpoint(code_->textCursor().blockNumber()); });
    clearBreakpointsAction_ = make(QStringLiteral("すべてのブレークポイントを解除"), QKeySequence(),
                                   [this] { code_->clearBreakpoints(); });
    stepAction_->setToolTip(QStringLiteral("一時停止中に一行だけ実行して、また止まります (F10)"));
    // The toolbar shows the words without their menu keys.
    runAction_->setIconText(QStringLiteral("実行"));
    stepAction_->setIconText(QStringLiteral("ステップ"));
    stopAction_->setIconText(QStringLiteral("停止"));
    breakpointAction_->setIconText(QStringLiteral("ブレークポイント"));
}

void EditorWindow::createMenus()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("ファイル(&F)"));
    file->addAction(newAction_);
    file->addAction(openAction_);
    recentMenu_ = file->addMenu(QStringLiteral("最近使ったファイル(&R)"));
    file->addSeparator();
    file->addAction(saveAction_);
    file->addAction(saveAsAction_);
    formatMenu_ = file->addMenu(QStringLiteral("保存する文字コード(&E)"));
    encodings_ = new QActionGroup(this);
    lineEnds_ = new QActionGroup(this);
    // Data 0 means UTF-8 and 1 means Shift-JIS; for line ends below, 0 means LF and 1 means CR LF.
    // showDocument checks the entries by these numbers and chooseFormat reads them back. Each
    // group is exclusive, so one entry stays checked.
    for (const auto& [label, value] : {std::pair{QStringLiteral("UTF-8"), 0}, std::pair{QStringLiteral("Shift-JIS"), 1}}) {
        QAction* action = formatMenu_->addAction(label);
        action->setCheckable(true);
        action->setData(value);
        encodings_->addAction(action);
    }
    formatMenu_->addSeparator();
    for (const auto& [label, value] : {std::pair{QStringLiteral("改行 LF"), 0}, std::pair{QStringLiteral("改行 CR LF"), 1}}) {
        QAction* action = formatMenu_->addAction(label);
        action->setCheckable(true);
        action->setData(value);
        lineEnds_->addAction(action);
    }
    connect(encodings_, &QActionGroup::triggered, this, &EditorWindow::chooseFormat);
    connect(lineEnds_, &QActionGroup::triggered, this, &EditorWindow::chooseFormat);
    file->addSeparator();
    file->addAction(quitAction_);

    QMenu* edit = menuBar()->addMenu(QStringLiteral("編集(&E)"));
    edit->addAction(undoAction_);
    edit->addAction(redoAction_);
    edit->addSeparator();
    edit->addAction(QStringLiteral("切り取り(&T)"), QKeySequence::Cut, code_, &QPlainTextEdit::cut);
    edit->addAction(QStringLiteral("コピー(&C)"), QKeySequence::Copy, code_, &QPlainTextEdit::copy);
    edit->addAction(QStringLiteral("貼り付け(&P)"), QKeySequence::Paste, code_, &QPlainTextEdit::paste);
    edit->addAction(QStringLiteral("すべて選択(&A)"), QKeySequence::SelectAll, code_, &QPlainTextEdit::selectAll);
    edit->addSeparator();
    edit->addAction(findAction_);
    edit->addAction(findNextAction_);
    edit->addAction(replaceAction_);

    QMenu* run = menuBar()->addMenu(QStringLiteral("実行(&R)"));
    run->addAction(runAction_);
    run->addAction(stepAction_);
    run->addAction(stopAction_);
    run->addSeparator();
    run->addAction(breakpointAction_);
    run->addAction(clearBreakpointsAction_);
}

void EditorWindow::createToolBar()
{
    QToolBar* bar = addToolBar(QStringLiteral("実行"));
    bar->setObjectName(QStringLiteral("runToolBar"));
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->addAction(runAction_);
    bar->addAction(stepAction_);
    bar->addAction(stopAction_);
    bar->addSeparator();
    bar->addAction(breakpointAction_);
}

void EditorWindow::createStatusBar()
{
    state_ = new QLabel(this);
    state_->setObjectName(QStringLiteral("runState"));
    format_ = new QLabel(this);
    position_ = new QLabel(this);
    state_->setText(QStringLiteral("F5 で実行します。行番号をクリックするとブレークポイントを付けられます。"));
    statusBar()->addWidget(state_, 1);
    statusBar()->addPermanentWidget(position_);
    statusBar()->addPermanentWidget(format_);
}

void EditorWindow::connectSession()
{
    connect(&session_, &RunSession::started, this, &EditorWindow::whenStarted);
    connect(&session_, &RunSession::paused, this, &EditorWindow::whenPaused);
    connect(&session_, &RunSession::resumed, this, &EditorWindow::whenResumed);
    connect(&session_, &RunSession::errorReported, this, &EditorWindow::whenErrorReported);
    connect(&session_, &RunSession::finished, this, &EditorWindow::whenFinished);
    connect(&session_, &RunSession::reported, this, [this](const QString& text) {
        output_->appendPlainText(plainLines(text));
    });
    updateRunActions();
}

// Files.

void EditorWindow::showDocument(const QString& text)
{
    // Call this only after document_ has been replaced. It takes the read-only state and format
    // from document_, clears both line marks and the error pane, and checks the format entries to
    // match.
    code_->setPlainText(text);   // also empties the undo history
    code_->setReadOnly(document_.isReadOnly());
    code_->document()->setModified(false);
    code_->setErrorLine(0);
    code_->setPausedLine(0);
    errors_->clear();
    const FileFormat& format = document_.format();
    for (QAction* action : encodings_->actions())
        action->setChecked(action->data().toInt() == (format.encoding == FileEncoding::ShiftJis ? 1 : 0));
    for (QAction* action : lineEnds_->actions())
        action->setChecked(action->data().toInt() == (format.crlf ? 1 : 0));
    updateTitle();
    updatePosition();
}

void EditorWindow::newFile()
{
    // Nothing happens while a run exists. Once maybeSave has saved or discarded the buffer, an
    // unnamed buffer's recovery copy has no further use.
    if (session_.state() != RunSession::State::Idle || !maybeSave())
        return;
    if (!document_.isNamed())
        dropRecoveryText();
    document_.startNew();
    showDocument(QString());
}

bool EditorWindow::openFile(const QString& path)
{
    // Loading goes into a separate document, so a failed load leaves document_ and the buffer
    // untouched.
    ProgramDocument next;
    QString text, problem;
    if (!QFileInfo::exists(path)) {
        // A name of a file yet to be written starts a new program.
        next.startNew(path);
    } else if (!next.load(path, &text, &problem)) {
        tell(problem, true);
        return false;
    }
    document_ = next;
    showDocument(text);
    // A problem reported by a load that still succeeded is shown as a warning after the text
    // appears.
    if (!problem.isEmpty())
        tell(problem, true);
    // Only an existing file is remembered. A new name stays out of the list until saveAs writes
    // it.
    if (QFileInfo::exists(path))
        rebuildRecentMenu(rememberRecentFile(path));
    return true;
}

void EditorWindow::chooseFileToOpen()
{
    if (session_.state() != RunSession::State::Idle || !maybeSave())
        return;
    QFileDialog dialog(this, QStringLiteral("プログラムを開く"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setNameFilter(kFilter);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (document_.isNamed())
        dialog.setDirectory(QFileInfo(document_.path()).absolutePath());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    if (!document_.isNamed())
        dropRecoveryText();
    openFile(dialog.selectedFiles().front());
}

bool EditorWindow::save()
{
    // A buffer without a file, or one opened read-only, always goes through the save dialog.
    // Otherwise saveAs gets an empty path, the same call keepTextBeforeRun makes for its in-place
    // save.
    if (!document_.isNamed() || document_.isReadOnly())
        return chooseFileToSave();
    return saveAs(QString());
}

bool EditorWindow::saveAs(const QString& path)
{
    // This is read before saving, because saving under a new path names the document. Only a
    // buffer that had no name has a recovery copy to drop.
    const bool wasNamed = document_.isNamed();
    QString problem;
    if (!document_.save(code_->toPlainText(), path, &problem)) {
        tell(problem, true);
        return false;
    }
    if (!wasNamed)
        dropRecoveryText();
    // Saving while a run exists keeps the editor locked; when idle, the editor becomes editable.
    code_->setReadOnly(session_.state() != RunSession::State::Idle);
    code_->document()->setModified(false);
    rebuildRecentMenu(rememberRecentFile(document_.path()));
    updateTitle();
    updatePosition();
    return true;
}

bool EditorWindow::chooseFileToSave()
{
    QFileDialog dialog(this, QStringLiteral("名前を付けて保存"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(kFilter);
    dialog.setDefaultSuffix(QStringLiteral("orv"));
    if (document_.isNamed())
        dialog.selectFile(document_.path());
    // A cancelled dialog answers false, and maybeSave passes that on so the caller keeps the
    // buffer.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    return saveAs(dialog.selectedFiles().front());
}

bool EditorWindow::maybeSave()
{
    // The answer is true when the caller may drop the buffer: it was unmodified, it was saved, or
    // 保存しない was chosen. Cancel or a failed save gives false.
    if (!code_->document()->isModified())
        return true;
    const QString name = document_.isNamed() ? QFileInfo(document_.path()).fileName() : QStringLiteral("無題");
    switch (ask(this, QStringLiteral("「%1」は変更されています。保存しますか？").arg(name),
                {{QStringLiteral("保存する"), QMessageBox::AcceptRole},
                 {QStringLiteral("保存しない"), QMessageBox::DestructiveRole},
                 {QStringLiteral("キャンセル"), QMessageBox::RejectRole}})) {
    case QMessageBox::AcceptRole: return save();
    case QMessageBox::DestructiveRole: return true;
    default: return false;
    }
}

void EditorWindow::rebuildRecentMenu(const QStringList& paths)
{
    recentMenu_->clear();
    for (const QString& path : paths) {
        // Each entry shows the file name, then its folder. The lambda keeps its own copy of path.
        QAction* action = recentMenu_->addAction(QFileInfo(path).fileName() + QStringLiteral("  (") +
                                                 QFileInfo(path).absolutePath() + u')');
        connect(action, &QAction::triggered, this, [this, path] {
            // The run state and unsaved edits are checked at the moment the entry is chosen, as
            // for new and open.
            if (session_.state() == RunSession::State::Idle && maybeSave()) {
                if (!document_.isNamed())
                    dropRecoveryText();
                openFile(path);
            }
        });
    }
    recentMenu_->setEnabled(!paths.isEmpty());
}

void EditorWindow::chooseFormat()
{
    FileFormat format = document_.format();
    if (QAction* encoding = encodings_->checkedAction())
        format.encoding = encoding->data().toInt() == 1 ? FileEncoding::ShiftJis : FileEncoding::Utf8;
    if (QAction* lineEnd = lineEnds_->checkedAction())
        format.crlf = lineEnd->data().toInt() == 1;
    // A Shift-JIS file never carries a byte order mark, whatever the format held before.
    if (format.encoding == FileEncoding::ShiftJis)
        format.byteOrderMark = false;
    document_.setFormat(format);
    // Marking the buffer modified makes the next save write the new format and makes closing ask
    // about it. updatePosition then refreshes the format label.
    code_->document()->setModified(true);
    updatePosition();
}

void EditorWindow::offerRecovery()
{
    const std::optional<QString> text = recoveryText();
    // The window must already be shown. When no recovery file can be read, nothing is asked.
    if (!text)
        return;
    const auto answer = ask(this,
                            QStringLiteral("前回、保存されていないプログラムを実行したあと、エディタが正しく終了しませんでした。\n"
                                           "そのときのプログラムを復元しますか？"),
                            {{QStringLiteral("復元する"), QMessageBox::AcceptRole},
                             {QStringLiteral("破棄する"), QMessageBox::DestructiveRole}});
    // Discarding, or closing the question, deletes the copy. Restoring keeps it until the buffer
    // is saved or replaced, or the window closes.
    if (answer != QMessageBox::AcceptRole) {
        dropRecoveryText();
        return;
    }
    // The restored text becomes a new unnamed buffer marked modified, so closing will ask to save
    // it.
    document_.startNew();
    showDocument(*text);
    code_->document()->setModified(true);
    tell(QStringLiteral("保存されていなかったプログラムを復元しました。"));
}

void EditorWindow::closeEvent(QCloseEvent* event)
{
    // Closing during a run only stops the run and sets closeAfterRun_. whenFinished then calls
    // close() again, which arrives here with the session idle.
    if (session_.state() != RunSession::State::Idle) {
        // The run is on the stack below this event: end it, then close.
        closeAfterRun_ = true;
        session_.stop();
        event->ignore();
        return;
    }
    if (!maybeSave()) {
        event->ignore();
        return;
    }
    // Past maybeSave the buffer is saved or knowingly discarded, so the recovery copy goes too.
    dropRecoveryText();
    find_->close();
    event->accept();
    // runEditor ends the event loop on this signal.
    Q_EMIT closed();
}

// Running.

QList<bool> EditorWindow::stopLines() const
{
    // The result is built from the buffer's current lines and breakpoints, both counted from 0.
    // Both run and setStopLines take it.
    return stopLineFlags(code_->lines(), code_->breakpointLines());
}

// So that a program that hangs or ends the process loses no edit.
void EditorWindow::keepTextBeforeRun()
{
    const QString text = code_->toPlainText();
    // A named, writable buffer is saved in place when modified; when unmodified it is already on
    // disk, and no copy is written. If that save fails, a warning is shown and the recovery copy
    // is written instead.
    if (document_.isNamed() && !document_.isReadOnly()) {
        if (!code_->document()->isModified())
            return;
        QString problem;
        if (document_.save(text, QString(), &problem)) {
            code_->document()->setModified(false);
            return;
        }
        tell(problem, true);
    }
    if (!keepRecoveryText(text))
        tell(QStringLiteral("実行の前にプログラムの控えを書けませんでした（データフォルダに書き込めません）。"), true);
}

void EditorWindow::runOrContinue()
{
    // F5 resumes a paused run and is ignored while one is running. A new run starts only from
    // idle.
    switch (session_.state()) {
    case RunSession::State::Paused: session_.resume(); return;
    case RunSession::State::Running: return;
    case RunSession::State::Idle: break;
    }
    // The copy holds exactly the text that run receives on the next line.
    keepTextBeforeRun();
    session_.run(code_->toPlainText(), document_.path(), stopLines());
}

void EditorWindow::step()
{
    session_.step();
}

void EditorWindow::stop()
{
    session_.stop();
}

void EditorWindow::whenStarted()
{
    // The buffer stays locked for the whole run so its lines keep matching the running program.
    // setStopLines relies on that when breakpoints change.
    code_->setReadOnly(true);
    code_->setErrorLine(0);
    errors_->clear();
    variables_->clear();
    // Each run's output opens with a separator carrying the clock time.
    output_->appendPlainText(QStringLiteral("―― 実行 %1 ――").arg(QTime::currentTime().toString(QStringLiteral("HH:mm:ss"))));
    state_->setText(QStringLiteral("実行中…（Shift+F5 で停止）"));
    updateRunActions();
}

void EditorWindow::whenPaused(int line)
{
    // line counts from 1, as setPausedLine expects.
    code_->setPausedLine(line);
    showVariables();
    state_->setText(QStringLiteral("%1行目で一時停止中（F5 で続行、F10 でステップ実行、Shift+F5 で停止）").arg(line));
    updateRunActions();
    // The editor is brought forward so the paused line can be seen.
    raise();
    activateWindow();
}

void EditorWindow::whenResumed()
{
    code_->setPausedLine(0);
    state_->setText(QStringLiteral("実行中…（Shift+F5 で停止）"));
    updateRunActions();
}

void EditorWindow::whenErrorReported(int line, const QString& message)
{
    const QString text = plainLines(message);
    errors_->setPlainText(text);
    output_->appendPlainText(QStringLiteral("エラー: ") + text);
    // The error tab is brought to the front.
    panes_->setCurrentWidget(errors_);
    // Only a line inside the buffer is marked. A line of 0, or one past the last block, leaves the
    // mark as whenStarted cleared it, while the message still shows.
    if (line >= 1 && line <= code_->blockCount())
        code_->setErrorLine(line);
}

void EditorWindow::whenFinished(RunSession::End end)
{
    code_->setPausedLine(0);
    // Editing is allowed again unless the document itself is read-only.
    code_->setReadOnly(document_.isReadOnly());
    variables_->clear();
    // AfterError, Stopped and any other end each give their own message, shown in both the output
    // and the status bar.
    const QString how = end == RunSession::End::AfterError ? QStringLiteral("エラーで停止しました")
                        : end == RunSession::End::Stopped  ? QStringLiteral("停止しました")
                                                           : QStringLiteral("終了しました");
    output_->appendPlainText(QStringLiteral("―― %1 ――").arg(how));
    state_->setText(how);
    updateRunActions();
    // The flag is cleared first, so that if this close is cancelled, a later run's end does not
    // close the window.
    if (closeAfterRun_) {
        closeAfterRun_ = false;
        close();
    }
}

void EditorWindow::showVariables()
{
    variables_->clear();
    for (const VariableRow& row : session_.variables()) {
        // Newlines in a value show as ⏎ so each variable stays on one row; the tooltip keeps the
        // full value. The third column reads 手順内 for a local and 全体 otherwise.
        auto* item = new QTreeWidgetItem(variables_, {row.name, plainLines(row.value).replace(u'\n', u'⏎'),
                                                      row.local ? QStringLiteral("手順内") : QStringLiteral("全体")});
        item->setToolTip(1, row.value);
    }
    variables_->resizeColumnToContents(0);
}

void EditorWindow::updateRunActions()
{
    const RunSession::State state = session_.state();
    const bool paused = state == RunSession::State::Paused;
    // While paused, the run action reads 続行 and F5 resumes.
    runAction_->setText(paused ? QStringLiteral("続行(&R)") : QStringLiteral("実行(&R)"));
    runAction_->setIconText(paused ? QStringLiteral("続行") : QStringLiteral("実行"));
    // Values are only true while the run waits.
    variables_->setEnabled(paused);
    // Run is available when idle or paused, step only when paused, and stop whenever a run exists.
    // New, open and recent files are available only when idle.
    runAction_->setEnabled(state != RunSession::State::Running);
    stepAction_->setEnabled(state == RunSession::State::Paused);
    stopAction_->setEnabled(state != RunSession::State::Idle);
    const bool idle = state == RunSession::State::Idle;
    for (QAction* action : {newAction_, openAction_})
        action->setEnabled(idle);
    // An empty recent menu stays disabled even when idle.
    recentMenu_->setEnabled(idle && !recentMenu_->isEmpty());
}

void EditorWindow::updateTitle()
{
    const QString name = document_.isNamed() ? QFileInfo(document_.path()).fileName() : QStringLiteral("無題");
    // [*] is where Qt shows the mark set by setWindowModified.
    setWindowTitle(name + QStringLiteral("[*] - ") + kAppName);
    setWindowModified(code_->document()->isModified());
}

void EditorWindow::updatePosition()
{
    const QTextCursor cursor = code_->textCursor();
    // Line and column are shown counting from 1, while the cursor counts from 0.
    position_->setText(QStringLiteral("%1 行, %2 列").arg(cursor.blockNumber() + 1).arg(cursor.positionInBlock() + 1));
    format_->setText(formatName(document_.format()) + (document_.isReadOnly() ? QStringLiteral(" (読み取り専用)") : QString()));
}

void EditorWindow::tell(const QString& text, bool warning)
{
    // Every message goes to the output pane. A warning also waits for OK in a modal box.
    output_->appendPlainText(text);
    if (warning) {
        QMessageBox box(QMessageBox::Warning, kAppName, text, QMessageBox::NoButton, this);
        box.setObjectName(QStringLiteral("editorWarning"));
        box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        box.exec();
    }
}

} // namespace orv::editor
