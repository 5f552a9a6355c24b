// What kind of object a program's control is. Every control a program makes is
// an element of one array (a button of Command1, a text box of Text1, ...), or a
// window, or a control added at run time. The array and index travel with the
// QObject as dynamic properties, so any part of the runtime can ask a widget
// what it is without a side table.
//
// The Qt class of each array (fixed; property and drawing code rely on it):
//   Command1, Command2  QPushButton (Command2: the graphical style, shows
//                       a picture and a background colour)
//   Text1               QLineEdit
//   Text2, Text3        QPlainTextEdit
//   Picture1..3         PictureBox (a DrawingSurface)
//   Label1              QLabel
//   List1               QListWidget
//   Combo1              QComboBox (not editable)     Combo2  QComboBox (editable)
//   Check1              QCheckBox                    Option1 QRadioButton
//   Frame1              QGroupBox
//   HScroll1, VScroll1  QScrollBar
//   Image1, Image2      QLabel showing a pixmap
//   Line1, Shape1       ShapeWidget (paints a line or a shape)
//   Timer1, Timer2      QTimer (not a widget)
//   MainIcon            QLabel showing the turtle picture
//   Window              OrvWindow
#pragma once

#include <QString>

class QObject;

namespace orv {

enum class ControlArray {
    None,
    Command1, Command2, Text1, Text2, Text3, Picture1, Picture2, Picture3, Label1, List1,
    Combo1, Combo2, Check1, Option1, Frame1, HScroll1, VScroll1, Image1, Image2, Line1,
    Shape1, Timer1, Timer2, MainIcon,
    Window,
    RunTime,   // list view, tree view, grid ... added at run time
};

// Marks an object as element `index` of `array`.
void tagControl(QObject* object, ControlArray array, int index);
ControlArray arrayOf(const QObject* object);   // None for objects not tagged
int arrayIndex(const QObject* object);         // 0 when not tagged

// The stable integer that stands for an object's window handle; given on
// first request and never reused within the process.
int handleOf(QObject* object);

} // namespace orv
