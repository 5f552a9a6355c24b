// The printers a program can print on: CUPS's, then "PDF", which writes each
// document to a new file in the user's documents folder. One of them is
// current; what is printed goes into one open document until it is ended.
#pragma once

#include "engine/object_layer.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>

class QImage;
class QWidget;
class QPrinter;

namespace orv {

struct Engine;

inline constexpr char kPdfPrinter[] = "PDF";

// CUPS's printers in the order it lists them, then "PDF".
QStringList printerNames();
// The current printer: the one chosen last, else CUPS's default, else "PDF".
QPrinter& currentPrinter(Engine& e);
QString currentPrinterName(Engine& e);
// Makes the printer of that name current (whole names, case ignored);
// false when there is none.
bool choosePrinter(Engine& e, const QString& name);
// The printer dialog owned by the window, or the current settings unasked
// on a terminal; true when the user cancelled.
bool askPrinter(Engine& e, QWidget* owner);

// The current printer's paper and orientation become the user's own CUPS
// defaults for it, and it the user's default printer; "PDF" has none to keep.
void saveUserPrinterDefaults(Engine& e);

// The page number of the open document (1 when none is open).
int currentPage(Engine& e);
// 倍率: the output scale in percent.
int printZoom(Engine& e);
void setPrintZoom(Engine& e, int percent);
// The file "PDF" writes next (or last wrote, while a document is open).
QString pdfOutputPath(Engine& e);

// Texts wrap at the page's width and go on over new pages.
void printText(Engine& e, const QString& text, const QFont& font, const QColor& colour);
// A picture at the top-left of a page of its own, at its size on screen.
void printPicture(Engine& e, const QImage& picture, double screenDpi);
// A new page, unless the current one is still empty.
void startNextPage(Engine& e);
// Sends the document to the printer, with what was drawn on the page;
// "PDF" tells where it wrote it.
void endDocument(Engine& e);
// 場所はプリンタ: the page as a drawing place, in points; what is drawn on
// it goes onto the printed page when the page ends.
QWidget* printerPage(Engine& e);
// Rich text printed by its own document; ends any open document first.
void printRichText(Engine& e, QObject* textEdit);

// プリンタの… and プリンタN の… (N makes printer N current first).
QString printerAttribute(Engine& e, const QString& owner, const QString& property, const QString& value,
                         PropertyMode mode);

} // namespace orv
