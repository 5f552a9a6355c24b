// The program's windows and objects: the object registry, the current window
// and container, the pronoun objects and the event registers. One per engine,
// made when the program first needs a window or an object, so that a console
// program that only prints never starts Qt's GUI machinery.
#pragma once

#include "engine/keyed_table.h"
#include "engine/object_layer.h"
#include "graphics/turtle_state.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <array>
#include <memory>

class QApplication;
class QObject;
class QWidget;

namespace orv {

struct Engine;
class EventRouter;
class OrvWindow;

struct GuiState final : LayerState {
    GuiState();
    ~GuiState() override;

    // Registered windows, controls and aliases by script name ("ボタン1",
    // "ウィンドウ2のボタン1", "ウィンドウ2").
    KeyedTable<QPointer<QObject>> ObjectTable;
    // Decimal handle (handleOf) -> registered name; "" once deleted.
    KeyedTable<QString> HandleNameTable;

    QPointer<OrvWindow> MainWindow;
    // The windows the program made (the main window is not among them).
    QList<QPointer<OrvWindow>> Windows;
    QPointer<OrvWindow> CurrentWindow;
    QPointer<QWidget> CurrentContainer;   // a window, a frame or a picture box
    QPointer<QObject> ThatObject;         // そ
    QPointer<QObject> ThisObject;         // こ
    QPointer<QObject> SavedThisObject;
    short WindowCount = 1;
    bool HostFormMode = false;
    std::array<int, 13> KindCounters{};   // run-time kinds, indexes 1..12
    // The main window stays hidden until the program first puts something on
    // it or shows it, so that a program of message boxes shows no empty window.
    bool MainWindowRevealed = false;
    // The common-dialog object called 選択ウィンドウ, once the dialogs exist.
    QPointer<QObject> CommonDialog;
    // The pen, its heading and the turtle icon of the drawing words.
    TurtleState Turtle;

    // The picture saver's JPEG settings: JPEG圧縮率 (0 saves as 50) and JPEGプログレッシブ.
    qint16 JpegQuality = 0;
    bool JpegProgressive = false;

    // Event registers, read by 押したボタン, 押したキー, マウスの横/縦 ...
    QString EventButton;
    QString EventKey;
    short MouseX = 0;
    short MouseY = 0;
    QString DroppedFiles;
    bool CloseVeto = false;

    // Turns the user's actions on windows and controls into event procedures.
    std::unique_ptr<EventRouter> Router;

    // The application made for a console run that needed windows; null when
    // the host made one.
    std::unique_ptr<QApplication> ownedApplication;
};

// The engine's GUI state, made on first use together with a Qt application
// (offscreen in console mode) and the main window when none exists yet.
GuiState& guiState(Engine& e);
// The GUI state when the program has made any, else null; for callers that
// must not start the GUI (end of run, reading registers).
GuiState* existingGuiState(Engine& e);

// Installs the GUI's object layer into an engine: from then on the engine
// reaches the program's windows and objects through it.
void openObjects(Engine& e);

} // namespace orv
