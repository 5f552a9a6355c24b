// The editor: one window to write a program, run it in this process, see
// its output and errors, and debug it with breakpoints and steps.
#pragma once

#include "editor/program_document.h"
#include "editor/run_session.h"

#include <QMainWindow>

class QAction;
class QActionGroup;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QTabWidget;
class QTreeWidget;

namespace orv::editor {

class CodeEditor;
class CodeHighlighter;
class FindReplaceDialog;

class EditorWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit EditorWindow(QWidget* parent = nullptr);
    ~EditorWindow() override;

    // False, after telling the user why, when the file cannot be read.
    bool openFile(const QString& path);
    // Asks the user whether to open the text a run kept of an unsaved
    // buffer, when there is one.
    void offerRecovery();

    bool save();
    bool saveAs(const QString& path);

    // F5: runs the program, or continues a paused run.
    void runOrContinue();
    void step();
    void stop();

    CodeEditor* codeEditor() const { return code_; }
    RunSession& session() { return session_; }
    const ProgramDocument& document() const { return document_; }

Q_SIGNALS:
    // The user closed the editor (after saving or discarding the text).
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void createPanes();
    void createActions();
    void createMenus();
    void createToolBar();
    void createStatusBar();
    void connectSession();

    void newFile();
    void chooseFileToOpen();
    bool chooseFileToSave();
    bool maybeSave();
    void showDocument(const QString& text);
    void rebuildRecentMenu(const QStringList& paths);
    void chooseFormat();
    void keepTextBeforeRun();
    QList<bool> stopLines() const;

    void whenStarted();
    void whenPaused(int line);
    void whenResumed();
    void whenErrorReported(int line, const QString& message);
    void whenFinished(RunSession::End end);
    void showVariables();
    void updateRunActions();
    void updateTitle();
    void updatePosition();
    void tell(const QString& text, bool warning = false);

    ProgramDocument document_;
    RunSession session_;
    CodeEditor* code_ = nullptr;
    CodeHighlighter* highlighter_ = nullptr;
    QPlainTextEdit* output_ = nullptr;
    QPlainTextEdit* errors_ = nullptr;
    QTreeWidget* variables_ = nullptr;
    QTabWidget* panes_ = nullptr;
    FindReplaceDialog* find_ = nullptr;
    QLabel* state_ = nullptr;
    QLabel* format_ = nullptr;
    QLabel* position_ = nullptr;
    QMenu* recentMenu_ = nullptr;
    QMenu* formatMenu_ = nullptr;
    QActionGroup* encodings_ = nullptr;
    QActionGroup* lineEnds_ = nullptr;

    QAction* newAction_ = nullptr;
    QAction* openAction_ = nullptr;
    QAction* saveAction_ = nullptr;
    QAction* saveAsAction_ = nullptr;
    QAction* quitAction_ = nullptr;
    QAction* undoAction_ = nullptr;
    QAction* redoAction_ = nullptr;
    QAction* findAction_ = nullptr;
    QAction* replaceAction_ = nullptr;
    QAction* findNextAction_ = nullptr;
    QAction* runAction_ = nullptr;
    QAction* stepAction_ = nullptr;
    QAction* stopAction_ = nullptr;
    QAction* breakpointAction_ = nullptr;
    QAction* clearBreakpointsAction_ = nullptr;

    bool closeAfterRun_ = false;
};

} // namespace orv::editor
