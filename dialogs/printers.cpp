/*
 * Keeps one printer and at most one open print document per run, held in a PrinterHolder that is
 * found or made as a direct child of the run's PellComdlg. currentPrinter makes the printer on
 * first need; printText, printPicture and startNextPage open the document on first use through
 * beginDocument and track the page number, the vertical position and whether the page has content
 * yet. endDocument closes the document, after painting anything drawn on the off-screen page
 * surface from printerPage. The "PDF" printer writes each document to a fresh file, and an
 * end-of-run hook, registered when the holder is made, ends any document still open.
 */
#include "dialogs/printers.h"

#include "dialogs/line_dialogs.h"
#include "engine/engine.h"
#include "engine/errors.h"
#include "graphics/drawing_surface.h"
#include "gui/common_dialog.h"
#include "platform/cups_printers.h"
#include "platform/data_root.h"
#include "platform/special_folders.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>

#include <QPointer>

#include <memory>

namespace orv {

namespace {

// The printer and its open document hang on the run's PellComdlg (its
// PrinterObj) and go with it.
class PrinterHolder : public QObject {
public:
    using QObject::QObject;
    // The name given to makePrinter or set by askPrinter; kPdfPrinter here means PDF output rather
    // than a CUPS queue.
    QString name;
    std::unique_ptr<QPrinter> printer;
    // Percent scale for printText and printPicture; zoomOf turns 150 into a factor of 1.5.
    int zoom = 100;
    // The open document.
    std::unique_ptr<QPainter> painter;
    // Whether anything is on the current page yet; page breaks are skipped while it is false, so
    // no blank pages are emitted.
    bool pageHasContent = false;
    // Where the next text line starts, in the painter's unzoomed units, measured from the page's
    // top.
    double y = 0;
    // Starts at 1 for each document and is raised by newPage.
    int page = 1;
    // The file of the current PDF document, or of the last one after it ends.
    QString pdfPath;
    // The page as a drawing place, and how it looks with nothing drawn.
    QPointer<DrawingSurface> drawing;
    // Compared in flushDrawing with the surface's image to tell whether anything was drawn since
    // the last clear.
    QImage blank;
};

void endWithTheRun(Engine& e, PrinterHolder& h);

PrinterHolder& holder(Engine& e)
{
    PellComdlg& d = commonDialog(e);
    // Only direct children are searched, so each dialog carries at most one holder made here.
    auto* found = d.findChild<PrinterHolder*>(QString(), Qt::FindDirectChildrenOnly);
    if (!found) {
        // Parented to the dialog, so the printer and any open painter go when the dialog does; the
        // end-of-run hook is added only here, once per holder.
        found = new PrinterHolder(&d);
        endWithTheRun(e, *found);
    }
    return *found;
}

void makePrinter(PrinterHolder& h, const QString& name)
{
    h.name = name;
    // "PDF" is not looked up among the system's printers; its output file name is set later, in
    // beginDocument or printRichText.
    if (name == QLatin1String(kPdfPrinter)) {
        h.printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        h.printer->setOutputFormat(QPrinter::PdfFormat);
    } else {
        h.printer = std::make_unique<QPrinter>(QPrinterInfo::printerInfo(name), QPrinter::HighResolution);
    }
}

bool isPdf(const PrinterHolder& h) { return h.name == QLatin1String(kPdfPrinter); }

// NAME.pdf, NAME-2.pdf … in the documents folder; NAME is the program's
// base name without separators or control characters.
QString nextPdfPath(Engine& e)
{
    // For "/home/u/sample.prog.orv" the name becomes "sample.prog"; slashes, backslashes and
    // control characters are then removed.
    QString name = QFileInfo(e.ProgramFile).completeBaseName();
    name.removeIf([](QChar c) { return c == u'/' || c == u'\\' || c.category() == QChar::Other_Control; });
    // A name left empty, or one that would point at the folder itself or its parent, falls back to
    // "orvrun".
    if (name.isEmpty() || name == u"." || name == u"..")
        name = QStringLiteral("orvrun");
    QString folder = specialFolder(SpecialFolder::Documents);
    if (folder.isEmpty())
        folder = dataRoot();
    QDir().mkpath(folder);
    QString path = QDir(folder).filePath(name + QStringLiteral(".pdf"));
    // With sample.pdf and sample-2.pdf already present, sample-3.pdf is returned; existence is
    // checked only now, not when the file is written.
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = QDir(folder).filePath(name + QStringLiteral("-%1.pdf").arg(n));
    return path;
}

void tellPdfPath(Engine& e, const QString& path)
{
    const QString text = QStringLiteral("PDFファイルに印刷しました: ") + path;
    // On a terminal the path goes to the hint line; otherwise it is shown in a message box titled
    // with the run's title.
    if (LineDialogs* lines = lineDialogs(e))
        lines->hintLine(text);
    else
        e.ui->messageBox(text, IconInformation, e.RunTitle);
}

bool beginDocument(Engine& e, PrinterHolder& h)
{
    // A document already open is reused, so successive prints join one document until endDocument.
    if (h.painter)
        return true;
    QPrinter& printer = currentPrinter(e);
    // The output file has to be set before begin, which opens it.
    if (isPdf(h)) {
        h.pdfPath = nextPdfPath(e);
        printer.setOutputFileName(h.pdfPath);
    }
    auto painter = std::make_unique<QPainter>();
    // On failure no painter is kept, so the next print tries to begin again, and for PDF takes
    // another path.
    if (!painter->begin(&printer)) {
        reportError(e, msg::CannotPrint, IconError,
                    isPdf(h) ? QStringLiteral("「%1」に書き込めません。").arg(h.pdfPath)
                             : QStringLiteral("「%1」で印刷を始められません。").arg(h.name));
        return false;
    }
    h.painter = std::move(painter);
    // A new document starts on an empty first page at its top.
    h.pageHasContent = false;
    h.y = 0;
    h.page = 1;
    return true;
}

// What the drawing words put on the page goes onto the printed page.
void flushDrawing(Engine& e, PrinterHolder& h)
{
    if (!h.drawing)
        return;
    const QImage drawn = h.drawing->image();
    // An untouched surface opens no document; it compares by pixels against the snapshot taken
    // after the last clear.
    if (drawn == h.blank || !beginDocument(e, h))
        return;
    // The surface is sized in points, so its size is scaled by resolution/72 into device pixels:
    // at 1200 dpi a 595-point-wide drawing spans 595 × 1200 / 72 ≈ 9917 pixels.
    h.painter->drawImage(QRectF(0, 0, drawn.width() * h.printer->resolution() / 72.0,
                                drawn.height() * h.printer->resolution() / 72.0),
                         drawn);
    h.pageHasContent = true;
    // Clearing and taking a new snapshot keep the same drawing from being printed again at the
    // next flush.
    h.drawing->clear();
    h.blank = h.drawing->image();
}

void newPage(PrinterHolder& h)
{
    // The painter stays active across the page break; only the page bookkeeping is reset.
    h.printer->newPage();
    ++h.page;
    h.y = 0;
    h.pageHasContent = false;
}

double zoomOf(const PrinterHolder& h) { return h.zoom / 100.0; }

void endWithTheRun(Engine& e, PrinterHolder&)
{
    // A document left open when the run ends is printed.
    e.endOfRunCleanup = [&e, previous = std::move(e.endOfRunCleanup)] {
        endDocument(e);
        if (previous)
            previous();
    };
}

} // namespace

QStringList printerNames()
{
    QStringList names = QPrinterInfo::availablePrinterNames();
    // Removing before appending leaves exactly one "PDF", always last, even if a CUPS queue has
    // that name.
    names.removeAll(QLatin1String(kPdfPrinter));
    names.append(QLatin1String(kPdfPrinter));
    return names;
}

QPrinter& currentPrinter(Engine& e)
{
    PrinterHolder& h = holder(e);
    if (!h.printer) {
        const QString fallback = QPrinterInfo::defaultPrinterName();
        // With no system default printer, output goes to "PDF".
        makePrinter(h, fallback.isEmpty() ? QString::fromLatin1(kPdfPrinter) : fallback);
    }
    return *h.printer;
}

QString currentPrinterName(Engine& e)
{
    // Called for its side effect: it fills in the holder's name if no printer was made yet.
    currentPrinter(e);
    return holder(e).name;
}

bool choosePrinter(Engine& e, const QString& name)
{
    for (const QString& known : printerNames()) {
        // Whole names compared case-insensitively; the holder keeps the listed spelling, not the
        // caller's.
        if (known.compare(name, Qt::CaseInsensitive) == 0) {
            PrinterHolder& h = holder(e);
            // Choosing the printer already current keeps its open document; switching ends that
            // document first, because the painter is bound to the old QPrinter.
            if (h.name != known || !h.printer) {
                endDocument(e);
                makePrinter(h, known);
            }
            return true;
        }
    }
    return false;
}

bool askPrinter(Engine& e, QWidget* owner)
{
    PellComdlg& d = commonDialog(e);
    // Cleared each time, so Cancel reflects only this call.
    d.Cancel = false;
    PrinterHolder& h = holder(e);
    QPrinter& printer = currentPrinter(e);
    // On a terminal, and while a document is open (its printer cannot change
    // in the middle), the current settings stand.
    if (lineDialogs(e) || h.painter)
        return false;
    QPrintDialog dialog(&printer, owner);
    // Page ranges are not offered in the dialog.
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    if (dialog.exec() != QDialog::Accepted) {
        d.Cancel = true;
        return true;
    }
    // The dialog may switch to PDF output or to another queue, so the stored name follows what the
    // printer now is.
    h.name = printer.outputFormat() == QPrinter::PdfFormat ? QString::fromLatin1(kPdfPrinter) : printer.printerName();
    return false;
}

void saveUserPrinterDefaults(Engine& e)
{
    QPrinter& printer = currentPrinter(e);
    if (isPdf(holder(e)))
        return;
    const QPageLayout layout = printer.pageLayout();
    CupsOptions options;
    // A media entry is written only for a named standard size; custom sizes are left out.
    if (!layout.pageSize().key().isEmpty() && layout.pageSize().id() != QPageSize::Custom)
        options.append({QStringLiteral("media"), layout.pageSize().key()});
    options.append({QStringLiteral("orientation-requested"),
                    layout.orientation() == QPageLayout::Landscape ? QStringLiteral("4") : QStringLiteral("3")});
    saveCupsUserDefaults(printer.printerName(), options);
}

int currentPage(Engine& e)
{
    PrinterHolder& h = holder(e);
    return h.painter ? h.page : 1;
}

int printZoom(Engine& e) { return holder(e).zoom; }

void setPrintZoom(Engine& e, int percent) { holder(e).zoom = percent; }

QString pdfOutputPath(Engine& e)
{
    PrinterHolder& h = holder(e);
    // With no document open the next path is computed now; a file created before the next document
    // begins would move that document to a later name.
    return h.painter ? h.pdfPath : nextPdfPath(e);
}

void printText(Engine& e, const QString& text, const QFont& font, const QColor& colour)
{
    PrinterHolder& h = holder(e);
    if (!beginDocument(e, h))
        return;
    QPainter& painter = *h.painter;
    const double zoom = zoomOf(h);
    // Dividing by zoom gives the page in painter units after scaling: a 9000-pixel-wide viewport
    // at zoom 1.5 lays lines out 6000 wide, which fill the page once scaled.
    const QRect page = painter.viewport();
    const double width = page.width() / zoom;
    const double height = page.height() / zoom;
    // Saved so the scale, pen and font do not leak into later drawing on the shared painter.
    painter.save();
    painter.scale(zoom, zoom);
    painter.setPen(colour);
    painter.setFont(font);
    QString normalised = text;
    // CRLF and lone CR both become LF, so each becomes one paragraph below.
    normalised.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    for (const QString& paragraph : normalised.split(u'\n')) {
        // Laid out against the printer device, so metrics match its resolution rather than the
        // screen's.
        QTextLayout layout(paragraph, font, h.printer.get());
        QTextOption option;
        // A long run without spaces still breaks at the page width instead of running off the
        // edge.
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine())
            line.setLineWidth(width);
        layout.endLayout();
        for (int i = 0; i < layout.lineCount(); ++i) {
            const QTextLine line = layout.lineAt(i);
            // A break happens only when the page already has content, so a line taller than the
            // page is drawn on an empty page instead of forcing pages forever.
            if (h.pageHasContent && h.y + line.height() > height) {
                // The painter state is restored and set up again around the break so the scale is
                // not applied twice.
                painter.restore();
                newPage(h);
                painter.save();
                painter.scale(zoom, zoom);
                painter.setPen(colour);
                painter.setFont(font);
            }
            // line.y() is the line's offset within its paragraph's layout; subtracting it draws
            // the line at h.y.
            line.draw(&painter, QPointF(0, h.y - line.y()));
            h.y += line.height();
            h.pageHasContent = true;
        }
    }
    painter.restore();
}

void printPicture(Engine& e, const QImage& picture, double screenDpi)
{
    PrinterHolder& h = holder(e);
    if (picture.isNull() || !beginDocument(e, h))
        return;
    // Each picture starts a page of its own unless the current page is still empty.
    if (h.pageHasContent)
        newPage(h);
    // E.g. a 1200-dpi printer, a 96-dpi screen and zoom 100 give 12.5, so a 100-pixel-wide picture
    // prints at 1250 device pixels, its size on screen; a screenDpi of zero or less counts as 96.
    const double scale = h.printer->resolution() / (screenDpi > 0 ? screenDpi : 96.0) * zoomOf(h);
    h.painter->drawImage(QRectF(0, 0, picture.width() * scale, picture.height() * scale), picture);
    h.pageHasContent = true;
}

void startNextPage(Engine& e)
{
    PrinterHolder& h = holder(e);
    // The drawing goes onto the page being left before the break; this may itself open the
    // document.
    flushDrawing(e, h);
    if (!beginDocument(e, h))
        return;
    if (h.pageHasContent)
        newPage(h);
}

void endDocument(Engine& e)
{
    // Looked up without holder(), so ending from the end-of-run hook or choosePrinter never
    // creates a holder.
    auto* found = commonDialog(e).findChild<PrinterHolder*>(QString(), Qt::FindDirectChildrenOnly);
    if (found)
        flushDrawing(e, *found);
    if (!found || !found->painter)
        return;
    PrinterHolder& h = *found;
    // The painter is dropped whether end succeeds or not, so the next print opens a new document.
    const bool ended = h.painter->end();
    h.painter.reset();
    if (!ended) {
        reportError(e, msg::CannotPrint, IconError, QStringLiteral("「%1」に送れませんでした。").arg(h.name));
        return;
    }
    // The PDF path is shown only when the document ended successfully.
    if (isPdf(h))
        tellPdfPath(e, h.pdfPath);
}

QWidget* printerPage(Engine& e)
{
    PrinterHolder& h = holder(e);
    if (!h.drawing) {
        // The surface is the printable area in points, one pixel per point; flushDrawing scales it
        // to the printer's resolution.
        const QSizeF points = currentPrinter(e).pageLayout().paintRect(QPageLayout::Point).size();
        h.drawing = new DrawingSurface;
        // Rendered without ever appearing on screen.
        h.drawing->setAttribute(Qt::WA_DontShowOnScreen);
        h.drawing->resize(points.toSize());
        h.drawing->setBackColour(Qt::white);
        // The snapshot of the empty white page, against which flushDrawing detects drawing.
        h.blank = h.drawing->image();
        // Deleted with the holder at once: no event loop may run after the last run.
        QObject::connect(&h, &QObject::destroyed, [surface = QPointer<QWidget>(h.drawing)] { delete surface.data(); });
    }
    return h.drawing;
}

void printRichText(Engine& e, QObject* textEdit)
{
    auto* edit = qobject_cast<QTextEdit*>(textEdit);
    if (!edit)
        return;
    // Any open document is ended first, since QTextDocument::print drives the printer itself.
    endDocument(e);
    PrinterHolder& h = holder(e);
    QPrinter& printer = currentPrinter(e);
    // Each rich-text print gets a new PDF file of its own.
    if (isPdf(h)) {
        h.pdfPath = nextPdfPath(e);
        printer.setOutputFileName(h.pdfPath);
    }
    QTextCursor cursor = edit->textCursor();
    cursor.clearSelection();
    edit->setTextCursor(cursor);
    edit->document()->print(&printer);
    if (isPdf(h)) {
        // QTextDocument::print returns nothing, so success is judged by the file existing
        // afterwards.
        if (QFileInfo::exists(h.pdfPath))
            tellPdfPath(e, h.pdfPath);
        else
            reportError(e, msg::CannotPrint, IconError, QStringLiteral("「%1」に書き込めません。").arg(h.pdfPath));
    }
}

} // namespace orv
