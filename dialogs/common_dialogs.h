// The common dialogs (ShowOpen, ShowSave, ShowDir, ShowColor, ShowFont,
// ShowPrintPage): Qt's own dialogs owned by the current window, or one line
// asked and one read when the front end answers on a terminal. Each works on
// the run's PellComdlg: Cancel is cleared first and set when the user cancels.
#pragma once

#include <QString>
#include <QtGlobal>

namespace orv {

struct Engine;

// The file chosen (several: a list with element escapes); empty on cancel.
// An empty filter takes Filter, an empty folder the current one.
QString showOpen(Engine& e, const QString& filter = {}, const QString& folder = {});
QString showSave(Engine& e, const QString& filter = {}, const QString& folder = {});
// The folder chosen, ending in "/"; empty on cancel.
QString showDir(Engine& e, const QString& folder);
// The colour chosen (0x00BBGGRR); 0 on cancel.
qint32 showColor(Engine& e);
// The face chosen; empty on cancel.
QString showFont(Engine& e);
// Page set-up with the margins in millimetres; false on cancel.
bool showPrintPage(Engine& e, int flags);

// The file-dialog flags a program may give (the values of table 210).
namespace fileflag {
inline constexpr qint32 OverwritePrompt = 2;
inline constexpr qint32 AllowMultiSelect = 512;
inline constexpr qint32 PathMustExist = 2048;
inline constexpr qint32 FileMustExist = 4096;
inline constexpr qint32 NoDereferenceLinks = 0x100000;
} // namespace fileflag

} // namespace orv
