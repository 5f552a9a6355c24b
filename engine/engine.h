// The one engine context. All run state and the statement registers live here;
// every handler receives it and nothing else (the way Lua passes lua_State).
#pragma once

#include "engine/keyed_table.h"
#include "engine/registers.h"
#include "engine/slot_stack.h"
#include "engine/variable_value.h"
#include "engine/word_row.h"

#include <QHash>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace orv {

struct CompiledStatement;
class UserInterface;
class ObjectLayer;
struct LayerState;

// How the engine is being used; read by the error reporter and the vocabulary.
enum class StartMode : short { Hosted = 0, Editor = 1, ScriptFile = 2, Packaged = 3 };

enum RunState : short { Running = 0, Idle = 1, Paused = 2, StoppedAfterError = 3 };

enum class ErrorMode : short { Show = 0, CallHandler = 1, ShowOkOnly = 2, HandlerRunning = 3 };

struct ErrorState {
    QString LastMessage;
    int LastNumber = 0;
    ErrorMode Mode = ErrorMode::Show;
    QString Handler;
    QString Word;
};

// A procedure of the program: "!" before its name copies parameters back.
struct BodyLayout;
class CallRecord;

struct Procedure {
    QString name;              // as declared, "!" included
    QStringList parameters;    // names, or "［name］particle" pieces
    QStringList names;         // the names of a plain list, trimmed
    int firstLine = 0;         // index of the first body line
    // Which slot each local takes in its calls' records (call_record.h),
    // made on the first call; none when its locals live in a table only.
    mutable std::shared_ptr<BodyLayout> layout;
    mutable bool tableOnly = false;
};

// The not-found marker of lookups; never reaches a program as a value.
inline const QString kNotFound = QStringLiteral("{no}");

struct Engine {
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Statement registers: the only channel between the engine and handlers.
    Register StatementText;
    Register VerbText;
    Register ObjectArg;
    Register TargetArg;
    QString ExtraArg;
    QString FunctionArgs;
    QString FunctionResult;
    // それ: a procedure's answer stays a number until something reads its text.
    Variable Response;
    QString FunctionName;   // the name a function handler was called by

    // The compiled statement whose command handler runs, and the lender of
    // its line; a handler checks that the registers still show it.
    struct RunningStatement {
        CompiledStatement* statement = nullptr;
        TextLender* lender = nullptr;
    } running;

    // The registers of the statements and calls that wait for a nested one
    // (SavedRegisters), innermost first.
    struct SavedRegisters* savedRegisters = nullptr;

    // Program and run state.
    QStringList ProgramLines;
    int CurrentLine[2] = {0, 0};   // [0] top level, [1] inside a procedure body
    short RunStatus = Idle;
    bool StopRequest = false;
    bool StoppedTooDeep = false;    // the run nested so deep that it was stopped
    bool LeaveProcedureFlag = false;
    bool LeaveLoopFlag = false;
    bool LeaveIfFlag = false;
    bool JumpFlag = false;
    bool JumpToLabel = false;       // "飛べ" unwinds every block up to the line runner
    QString ProgramFile;
    QString RunTitle = QStringLiteral("Orvrun Runner");
    QString IncludeMap;
    bool TrustedHost = false;
    int SecurityLevel = -1;
    bool RestrictedMode = false;
    QList<bool> StopLines;          // per-line flags a host may set; unused by the run
    StartMode startMode = StartMode::Hosted;
    bool DetailedErrors = false;
    QString CommandLine;            // what "コマンドライン" answers
    bool AlreadyRunning = false;    // a host says another copy of the program runs

    // State of the system words: the settings file a program named, its
    // channel to other programs, and the lock that shows other copies of the
    // program that it runs (held from the first question until the end).
    struct SystemState {
        QString settingsFile;
        struct Channel {
            bool open = false;
            QString name;
            QString procedure;
            QString lastMessage;
            quint64 lastSeen = 0;     // sequence number of the last message received
            bool closedAtEnd = false; // the end-of-run hook closes it
        } channel;
        std::shared_ptr<void> instanceLock;
        bool foreignWindowsReported = false;   // once per run
    } system;

    // The index of the line being run: the procedure cell when one runs.
    int currentIndex() const { return CurrentLine[1] != 0 ? CurrentLine[1] : CurrentLine[0]; }
    // The counter that flow commands move: the procedure cell while one runs.
    int& counter() { return CurrentLine[1] != 0 ? CurrentLine[1] : CurrentLine[0]; }

    // If-blocks and procedures, found by the pre-scans.
    std::vector<short> BlockDepth;
    std::vector<bool> BlockVisited;
    bool LastCondition = false;
    KeyedTable<Procedure> ProcedureTable;   // keyed by the name without its "!"
    std::uint64_t procedureTableLife = 1;   // counts the scans that rebuild it
    int procedureDepth = 0;
    // The innermost running call, and the layout whose slots it holds (its
    // id; 0 when no slots are in force): the context compiled steps run in.
    CallRecord* call = nullptr;
    std::uint64_t stepContext = 0;
    SlotStack slotStack;
    bool stepsAllowed = true;       // off: every statement runs the general way
    std::uint64_t layoutCount = 0;  // numbers the layouts
    // Calls under way from before their arguments run, and the layouts of a
    // table rebuilt meanwhile, kept until the last of them returns.
    int callsUnderWay = 0;
    std::vector<std::shared_ptr<BodyLayout>> retiredLayouts;

    // Vocabulary: built once per process and shared by every engine, since
    // nothing changes it after start-up. Empty until a front end opens the
    // vocabulary into the engine (openVocabulary).
    const KeyedTable<xxCmdData>* CommandTable;
    const KeyedTable<xxCmdData>* FunctionTable;
    const KeyedTable<xxCmdData>* PropertyTable;
    QHash<QString, const xxCmdData*> VerbCache;   // verb text -> entry or nullptr

    // Variables and constants. The variable tables count their changes here
    // (declared first: the tables count their own end).
    std::uint64_t variableChanges = 1;
    KeyedTable<Variable> GlobalVariables;
    // The running procedure's locals; a call installs its own and restores the caller's.
    std::shared_ptr<KeyedTable<Variable>> LocalVariables;
    // Emptied tables of finished calls, for the next calls to reuse.
    std::vector<std::shared_ptr<KeyedTable<Variable>>> spareLocals;
    const KeyedTable<QString>* ConstantTable = nullptr;

    ErrorState error;
    int nestingDepth = 0;      // programs running inside programs, to stop runaway recursion
    int evaluationDepth = 0;   // values inside values
    QRandomGenerator random;
    // Pending events inside a loop: when they last ran, and how often the
    // loop's clock is read (see processMessagesInLoop).
    struct LoopEvents {
        qint64 lastRunMs = -1;
        qint64 lastReadMs = -1;
        int stride = 1;      // passes between two reads of the clock
        int countdown = 0;   // passes until the next read
    } loopEvents;
    // Lines and loop passes a run may take before it is stopped without a
    // report; 0 for no limit. Hosts that run text unattended set it.
    qint64 StepLimit = 0;
    qint64 StepsTaken = 0;

    // Front end: message boxes, input, event processing. Never null.
    UserInterface* ui = nullptr;

    // Hooks of later subsystems; the engine works without them.
    std::function<bool(const QString& verb, const QString& noun)> hostCommand;   // "呼び出し元"
    std::function<void(const QString& kind, const QString& text)> hostNotify;
    std::function<QString(const QString& kind)> hostQuery;
    std::function<void(const QString& property, const QString& value)> hostAssign;   // 呼び出し元のXは…
    std::function<void()> endOfRunCleanup;
    // Runs before every statement and while the program waits, when set
    // (repeated media check whether they have ended).
    void (*beforeStatement)(Engine&) = nullptr;
    bool soundsEndWithRuns = false;   // the end-of-run hook also stops sounds
    std::function<void()> removePackageFiles;   // a packaged program's extracted files

    // Caches that depend only on text; emptied at every top-level run.
    struct Caches;
    std::unique_ptr<Caches> caches;

    // Windows and objects: the layer that keeps them, installed by the GUI
    // (null: the engine has none), and its state, made when the program
    // first needs it.
    ObjectLayer* objects = nullptr;
    std::unique_ptr<LayerState> gui;
};

// Everything a handler reads of its own statement or call, kept aside while a
// nested one runs (a function inside its arguments, a procedure, an event
// procedure on top of a waiting statement) and put back when that returns,
// so that no handler ever sees another call's inputs.
struct SavedRegisters {
    // The function registers are taken, not copied: a nested call sets its
    // own before it reads them. The statement registers are copied, since a
    // procedure call binds its arguments from its own statement's.
    explicit SavedRegisters(Engine& engine)
        : e(engine), functionArgs(std::move(engine.FunctionArgs)), functionResult(std::move(engine.FunctionResult)),
          functionName(std::move(engine.FunctionName)), extraArg(engine.ExtraArg), running(engine.running),
          outer(engine.savedRegisters)
    {
        statementText.copyState(engine.StatementText);
        verbText.copyState(engine.VerbText);
        objectArg.copyState(engine.ObjectArg);
        targetArg.copyState(engine.TargetArg);
        engine.savedRegisters = this;
    }
    ~SavedRegisters()
    {
        e.StatementText.copyState(statementText);
        e.VerbText.copyState(verbText);
        e.ObjectArg.copyState(objectArg);
        e.TargetArg.copyState(targetArg);
        e.FunctionArgs = std::move(functionArgs);
        e.FunctionResult = std::move(functionResult);
        e.FunctionName = std::move(functionName);
        e.ExtraArg = std::move(extraArg);
        e.running = running;
        e.savedRegisters = outer;
    }
    SavedRegisters(const SavedRegisters&) = delete;
    SavedRegisters& operator=(const SavedRegisters&) = delete;

    Engine& e;
    Register statementText, verbText, objectArg, targetArg;   // lenders going meanwhile give back here too
    QString functionArgs, functionResult, functionName, extraArg;
    Engine::RunningStatement running;
    SavedRegisters* outer;
};

// The buttons of a message box, as its answer names them.
enum ButtonId { ButtonOk = 1, ButtonCancel, ButtonAbort, ButtonRetry, ButtonIgnore, ButtonYes, ButtonNo };

// Front end of the engine: how boxes are shown and answers are read.
class UserInterface {
public:
    virtual ~UserInterface() = default;
    // A message box with a message-box style (buttons + icon + default button);
    // answers the id of the pressed button (1 OK, 2 Cancel, 3 Abort, 4 Retry,
    // 5 Ignore, 6 Yes, 7 No).
    virtual int messageBox(const QString& text, int style, const QString& title) = 0;
    // An error report; console front ends answer it without waiting.
    virtual int errorBox(const QString& text, int style, const QString& title) = 0;
    // A one-line input box; nullopt when cancelled.
    virtual std::optional<QString> inputBox(const QString& prompt, const QString& title,
                                            const QString& initial) = 0;
    // Lets pending window events run.
    virtual void processEvents() = 0;
    // False when no event can ever arrive, so that waiting for one would hang.
    virtual bool canReceiveEvents() const { return true; }
    // Sets the application's title.
    virtual void setTitle(const QString&) {}
};

} // namespace orv
