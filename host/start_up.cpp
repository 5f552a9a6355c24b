/*
 * Turns the command line into one action and answers the process's exit status. Help, version,
 * security level, usage errors, packing and encoding finish without any window or engine. Every
 * other action first sets up a front end: the console one after forcing Qt's offscreen platform,
 * or a QApplication with the window front end when a display is reachable. The editor leaves at
 * that point. Otherwise an Engine is built, given its libraries and that front end, and runs
 * either the program carried behind this executable or a program file that was named or chosen in
 * a dialog.
 */
#include "host/start_up.h"

#include "dialogs/box_placement.h"
#include "dialogs/gui_front_end.h"
#include "editor/editor_main.h"
#include "engine/engine.h"
#include "engine/errors.h"
#include "engine/run_loop.h"
#include "gui/gui_state.h"
#include "gui/orv_window.h"
#include "host/command_line.h"
#include "host/console_front_end.h"
#include "host/desktop_session.h"
#include "host/executable_image.h"
#include "host/open_libraries.h"
#include "host/package_reader.h"
#include "host/package_writer.h"
#include "engine/security_gate.h"
#include "engine/trusted_token.h"
#include "platform/key_store.h"
#include "platform/text_file.h"

#include <QApplication>
#include <QCursor>
#include <QFileDialog>
#include <QFileInfo>
#include <cstdio>
#include <memory>

namespace orv {

namespace {

// These are the statuses listed in the help text: 1 when the run stopped after an error, and 2
// when no program could be read, packed or encoded.
enum ExitStatus { ExitNormal = 0, ExitStoppedAfterError = 1, ExitCannotStart = 2 };

// Printed for --help and after a usage problem; the literal is UTF-8 and is decoded with fromUtf8
// before it is written.
const char kHelp[] =
    "使い方: orvrun [--console] [プログラム.orv]\n"
    "        orvrun /run プログラム.orv\n"
    "        orvrun --pack プログラム.orv [添付ファイル…] -o 実行ファイル\n"
    "        orvrun --encode プログラム.orv -o プログラム.orx\n"
    "        orvrun --security [allow|ask|deny]\n"
    "        orvrun --edit [プログラム.orv]\n"
    "\n"
    "Orvane のプログラムを実行します。ファイルを指定しないと、開くファイルを選ぶ画面が出ます。\n"
    "\n"
    "  --console   端末で実行します。メッセージは標準出力に書き、質問や入力の答えは\n"
    "              標準入力から読みます（ボタンは はい・いいえ・OK・キャンセル などの名前か\n"
    "              その番号で答えます。入力が終わると既定のボタンになります）。\n"
    "              エラーは行番号つきで標準エラー出力に書き、実行を続けます。\n"
    "  --pack      プログラムと添付ファイルを入れた実行ファイルを作ります。その実行ファイルは\n"
    "              起動するとプログラムを実行します。添付ファイルは一時フォルダ（$TMPDIR、\n"
    "              なければ /tmp）に、.so ファイルは実行ファイルの横に置かれ、終わると\n"
    "              消されます。実行ファイルに渡した引数は、関数「コマンドライン」で読めます。\n"
    "  --encode    プログラムを、そのままでは読めない .orx ファイルに書きます。\n"
    "              .orx ファイルも「実行」と「参照」で使えます。\n"
    "  --security  危ない命令（システムの終了、ファイルの保存や削除、プログラムの起動など）を\n"
    "              ほかのプログラムから動かされたときに、実行する（allow）、そのたびに\n"
    "              確認する（ask）、実行しない（deny）を選びます。指定しないと今の設定を表示します。\n"
    "  --edit      プログラムを書いて実行するエディタを開きます。F5 で実行（一時停止中は続行）、\n"
    "              Shift+F5 で停止、F10 で一行ずつ実行。行番号をクリックするとブレークポイントです。\n"
    "  --help      この説明を表示します。\n"
    "  --version   版を表示します。\n"
    "\n"
    "終了コード: 0 正常に終了、1 エラーで実行を中止、2 プログラムを読めない・作れない。\n"
    "データの置き場所: $ORVRUN_HOME（なければ $XDG_DATA_HOME/orvrun）。\n"
    "ファイルや色を選ぶダイアログは日本語で表示します。ORVRUN_DIALOG_LANGUAGE=system で\n"
    "システムの言語（LANG など）に合わせます。\n";

// Always writes UTF-8, whatever the locale, and flushes at once, so each message is out before the
// process does anything further.
void writeStream(std::FILE* stream, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

// --security allow|ask|deny stores the level; without one it shows it.
int chooseSecurityLevel(const QString& level)
{
    if (!level.isEmpty()) {
        // Any word other than allow or deny stores ask.
        const int chosen = level == u"allow" ? SecurityAllow : level == u"deny" ? SecurityDeny : SecurityAsk;
        // When the level cannot be stored, the status is 2 and the current level is not printed.
        if (!storeSecurityLevel(chosen)) {
            writeStream(stderr, QStringLiteral("orvrun: ") + messageText(39) + u'\n');
            return ExitCannotStart;
        }
    }
    // The level is read back from the store, so the output shows what is now stored; a value that
    // is neither deny nor ask prints allow.
    switch (storedSecurityLevel()) {
    case SecurityDeny: writeStream(stdout, QStringLiteral("deny\n")); break;
    case SecurityAsk: writeStream(stdout, QStringLiteral("ask\n")); break;
    default: writeStream(stdout, QStringLiteral("allow\n")); break;
    }
    return ExitNormal;
}

bool displayAvailable()
{
    // Any one of these being set counts, so QT_QPA_PLATFORM=offscreen alone lets the window front
    // end start.
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

// A failure to start: a box in the window front end, standard error otherwise.
int cannotStart(UserInterface& ui, bool console, const QString& text)
{
    // Console runs have no message boxes, so the text goes to standard error with the program's
    // prefix.
    if (console)
        writeStream(stderr, QStringLiteral("orvrun: ") + text + u'\n');
    else
        ui.messageBox(text, IconError, QStringLiteral("Orvrun Runner"));
    return ExitCannotStart;
}

QString chooseProgramFile(OrvWindow* owner)
{
    QFileDialog dialog(owner, QStringLiteral("Orvaneプログラムを指定して実行"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setNameFilter(QStringLiteral("Orvane Runnerファイル (*.orv)"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    placeWhenShown(dialog);
    // An empty path tells the caller that the dialog was cancelled, and startUp then ends with
    // status 0.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().front();
}

// The program carried behind this executable; its extracted files are
// removed however the run ended.
int runPackagedProgram(Engine& engine, UserInterface& ui, const StartRequest& request, const QString& executable)
{
    // The arguments given to the packaged executable become the program's command line.
    engine.CommandLine = request.commandLine;
    // The package is read from the running image's full path, because `executable` holds only the
    // bare file name from argv[0] and is used only in messages.
    const QString self = runningExecutablePath();

    ExtractedFiles extracted;
    const QString title = engine.RunTitle;
    // The window front end shows the extraction in the title and with a busy cursor; both are
    // undone before any failure box below.
    if (!request.console) {
        ui.setTitle(QStringLiteral("ファイルを展開中 - ") + title);
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    // Extraction warnings do not stop the run; each one goes to standard error or into a warning
    // box.
    const PackagedProgram program = readPackagedProgram(self, extracted, [&](const QString& warning) {
        if (request.console)
            writeStream(stderr, QStringLiteral("orvrun: ") + warning + u'\n');
        else
            ui.messageBox(warning, IconWarning, title);
    });
    if (!request.console) {
        QApplication::restoreOverrideCursor();
        ui.setTitle(title);
    }

    // Readable false means nothing behind the image could be found, so no file was extracted and
    // there is nothing to remove.
    if (!program.readable) {
        return cannotStart(ui, request.console,
                           QStringLiteral("実行ファイルサイズの取得に失敗しました。\n\n"
                                          "添付されたファイルを展開できません。\n") + self);
    }
    // Files may already have been extracted even when no program text came with them, so they are
    // removed before the failure is reported.
    if (program.text.isEmpty()) {
        extracted.removeExtractedFiles();
        return cannotStart(ui, request.console,
                           QStringLiteral("この実行ファイル（%1）には、実行するプログラムが入っていません。")
                               .arg(executable));
    }
    engine.startMode = StartMode::Packaged;
    // The lambda refers to the local list, so it is cleared again before this function returns and
    // the list goes out of scope.
    engine.removePackageFiles = [&extracted] { extracted.removeExtractedFiles(); };   // before the system goes down
    run(engine, program.text, trustedHostToken(), self, false);
    engine.removePackageFiles = nullptr;
    // A second removal after the engine's own does nothing, because the first one empties the
    // list.
    extracted.removeExtractedFiles();
    return engine.RunStatus == StoppedAfterError ? ExitStoppedAfterError : ExitNormal;
}

} // namespace

int startUp(int argc, char** argv)
{
    // Arguments are decoded with the local 8-bit encoding in which the terminal passed them.
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args.append(QString::fromLocal8Bit(argv[i]));
    const QString executable = QFileInfo(QString::fromLocal8Bit(argv[0])).fileName();
    const StartRequest request = parseCommandLine(executable, args);

    // Every action handled in this switch returns without building a display or an engine; only
    // Packaged and the others fall through to the setup below.
    switch (request.action) {
    case StartRequest::Help:
        writeStream(stdout, QString::fromUtf8(kHelp));
        return ExitNormal;
    case StartRequest::Version:
        writeStream(stdout, QStringLiteral("orvrun " ORVRUN_VERSION "\n"));
        return ExitNormal;
    case StartRequest::Security:
        return chooseSecurityLevel(request.path);
    case StartRequest::Usage: {
        // A usage request without a problem of its own means that no program file was given; the
        // help text follows the message.
        const QString problem = request.problem.isEmpty()
                                    ? QStringLiteral("実行するプログラムのファイルを指定してください。")
                                    : request.problem;
        writeStream(stderr, QStringLiteral("orvrun: ") + problem + u'\n' + QString::fromUtf8(kHelp));
        return ExitCannotStart;
    }
    case StartRequest::Pack:
    case StartRequest::Encode: {
        // /proc/self/exe stays readable whatever the runtime was started as.
        const QString problem =
            request.action == StartRequest::Pack
                ? packProgram(QStringLiteral("/proc/self/exe"), request.path, request.attached, request.output)
                : encodeProgram(request.path, request.output);
        if (problem.isEmpty())
            return ExitNormal;
        // Messages may separate lines with CR LF; the terminal gets plain LF.
        writeStream(stderr, QStringLiteral("orvrun: ") +
                                QString(problem).replace(QStringLiteral("\r\n"), QStringLiteral("\n")) + u'\n');
        return ExitCannotStart;
    }
    case StartRequest::Packaged:
        // The restriction switch turns packaged programs off before anything shows.
        if (restrictionSwitchOn())
            return ExitCannotStart;
        break;
    default:
        break;
    }

    // These are declared before the Engine, so they are destroyed after it: the engine borrows ui,
    // and its windows need the application.
    std::unique_ptr<QApplication> app;
    std::unique_ptr<UserInterface> ui;
    if (request.console) {
        // Windows the program makes exist off screen; nothing of Qt is started
        // before the program needs it.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        ui = std::make_unique<ConsoleFrontEnd>();
    } else {
        // QApplication cannot start with no platform to connect to, so the user is pointed to
        // --console instead.
        if (!displayAvailable()) {
            writeStream(stderr, QStringLiteral("orvrun: 画面（ディスプレイ）がないため、ウィンドウを表示できません。\n"
                                               "端末で実行するには orvrun --console ファイル名 を使ってください。\n"));
            return ExitCannotStart;
        }
        // A browser's web engine, loaded later, draws with shared contexts.
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
        // QApplication keeps a reference to argc; the parameter outlives app, which is destroyed
        // when startUp returns.
        app = std::make_unique<QApplication>(argc, argv);
        joinDesktop([](const QString& warning) { writeStream(stderr, QStringLiteral("orvrun: ") + warning + u'\n'); });
    }
    // --edit returns here, before the engine below is made.
    if (request.action == StartRequest::Edit)
        return editor::runEditor(request.path);

    // The engine's main window owns the message boxes; it shows itself only
    // once the program puts something on it.
    Engine engine;
    openLibraries(engine);
    OrvWindow* window = nullptr;
    if (!request.console) {
        window = guiState(engine).MainWindow;
        ui = std::make_unique<GuiFrontEnd>(window);
    }
    // The engine only borrows the front end; `ui` owns it.
    engine.ui = ui.get();
    // This is the default start mode; runPackagedProgram switches it to Packaged.
    engine.startMode = StartMode::ScriptFile;

    if (request.action == StartRequest::Packaged)
        return runPackagedProgram(engine, *ui, request, executable);

    QString path = request.path;
    if (request.action == StartRequest::ChooseFile) {
        path = chooseProgramFile(window);
        if (path.isEmpty())
            return ExitNormal;
    }
    // A false answer is reported as a file that was not found, with status 2; errors during the
    // run are told by RunStatus instead.
    if (!runFile(engine, path, trustedHostToken(), false))
        return cannotStart(*ui, request.console, messageText(msg::NotFound, path));
    return engine.RunStatus == StoppedAfterError ? ExitStoppedAfterError : ExitNormal;
}

} // namespace orv
