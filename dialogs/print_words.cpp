// 印刷 of texts, text boxes, extended texts, windows and pictures, and the
// printer's attributes (プリンタの用紙サイズ …, プリンタ2の…).
#include "vocabulary/word_tables.h"

#include "dialogs/printers.h"
#include "engine/engine.h"
#include "engine/errors.h"
#include "engine/evaluate.h"
#include "engine/text_helpers.h"
#include "gui/control_kinds.h"
#include "gui/extended_text.h"
#include "gui/gui_state.h"
#include "gui/object_pictures.h"
#include "gui/object_resolution.h"
#include "gui/orv_window.h"
#include "gui/text_objects.h"
#include "platform/cups_printers.h"
#include "platform/kana.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>

#include <cmath>

namespace orv {

namespace {

// The current window, else the main window; it parents the printer question for everything except
// windows.
QWidget* currentWindow(Engine& e)
{
    GuiState& gui = guiState(e);
    return gui.CurrentWindow ? static_cast<QWidget*>(gui.CurrentWindow.data()) : gui.MainWindow.data();
}

// Text boxes are recognised by their control array, which is any of the three text arrays.
bool isTextBox(const QObject* o)
{
    const ControlArray a = arrayOf(o);
    return a == ControlArray::Text1 || a == ControlArray::Text2 || a == ControlArray::Text3;
}

// Plain texts print in the default font at 10 points, in black.
QFont plainFont()
{
    QFont font;
    font.setPointSize(10);
    return font;
}

// A true result from askPrinter ends the print with nothing sent. Text boxes print their text in
// their own font and text colour. Windows print an image of their client area below clientTop, at
// their horizontal DPI. Pictures and image controls use the widget's DPI, or 96 for an object that
// is not a widget. Extended text goes to printRichText with no endDocument call here.
void printObject(Engine& e, QObject* object, const QString& name)
{
    if (isTextBox(object)) {
        auto* box = static_cast<QWidget*>(object);
        if (askPrinter(e, currentWindow(e)))
            return;
        printText(e, TextObject::of(object).text(), box->font(), box->palette().color(QPalette::Text));
        endDocument(e);
    } else if (auto* rich = qobject_cast<xExText*>(object)) {
        if (askPrinter(e, currentWindow(e)))
            return;
        printRichText(e, rich->VBObject());
    } else if (auto* window = qobject_cast<OrvWindow*>(object)) {
        if (askPrinter(e, window))
            return;
        printPicture(e, window->grab(QRect(QPoint(0, window->clientTop()), window->clientSize())).toImage(),
                     window->logicalDpiX());
        endDocument(e);
    } else if (holdsPicture(object) || isImageControl(object)) {
        if (askPrinter(e, currentWindow(e)))
            return;
        auto* widget = qobject_cast<QWidget*>(object);
        printPicture(e, pictureOf(object), widget ? widget->logicalDpiX() : 96);
        endDocument(e);
    } else {
        reportError(e, msg::NotPrintable, IconWarning, name);
    }
}

// 「こんにちは」を印刷, テキスト1を印刷, 「a」を次ページに印刷
void print(Engine& e)
{
    const QString written = trimBlanks(e.ObjectArg);
    QString objectName = written;
    // A name before the last の is tried as an object, so テキスト1の内容 still prints テキスト1; when nothing
    // resolves, the whole text is evaluated and printed as plain text.
    if (const int of = findLastOutside(written, u"の"); of > 0)
        objectName = written.left(of - 1);
    if (!objectName.isEmpty())
        if (QObject* object = resolveObject(e, objectName, true)) {
            printObject(e, object, objectName);
            return;
        }
    const QString text = evaluate(e, written);
    // 次ページ adds to the document already begun: it starts a new page and prints the text, with no
    // printer question and no endDocument.
    if (trimBlanks(e.TargetArg) == u"次ページ") {
        startNextPage(e);
        if (!text.isEmpty())
            printText(e, text, plainFont(), Qt::black);
        return;
    }
    // An empty text still asks for a printer and ends the document.
    if (askPrinter(e, currentWindow(e)))
        return;
    if (!text.isEmpty())
        printText(e, text, plainFont(), Qt::black);
    endDocument(e);
}

constexpr auto C = Table::Command;

// Rows of this family, in the order the language registers them.
const WordRow kPrintWords[] = {
    {C, 26, "印刷", 0, "", print},
    {C, 144, "いんさつ", 0, "", print},
};

// Names paired with the Windows paper numbers that QPageSize::id and windowsId use.
const std::pair<const char16_t*, int> kPaperNames[] = {
    {u"レター", 1}, {u"Ａ３", 8}, {u"Ａ４", 9}, {u"Ａ５", 11}, {u"Ｂ４", 12}, {u"Ｂ５", 13},
};

QString paperText(int windowsId)
{
    // A listed number comes back with half-width letters and digits, so 9 gives A4; any other
    // number is returned as its digits.
    for (const auto& [name, id] : kPaperNames)
        if (id == windowsId)
            return QString::fromUtf16(name).replace(u'Ａ', u'A').replace(u'Ｂ', u'B').replace(u'３', u'3')
                .replace(u'４', u'4').replace(u'５', u'5');
    return QString::number(windowsId);
}

std::optional<int> paperNumber(const QString& value)
{
    // Widening the value lets both A4 and Ａ４ match 9; an unlisted value is taken as a paper number
    // when it is numeric.
    const QString wide = kana::toFullWidth(value);
    for (const auto& [name, id] : kPaperNames)
        if (wide == QStringView(name))
            return id;
    if (!isNumeric(value))
        return std::nullopt;
    return int(numericValue(value));
}

// A whole number in range; nothing for 0, negatives, huge values and junk.
std::optional<int> countIn(const QString& value, int low, int high)
{
    if (!isNumeric(value))
        return std::nullopt;
    const double n = numericValue(value);
    if (!std::isfinite(n) || n < low || n > high)
        return std::nullopt;
    // Fractions are truncated after the range test, so 2.7 within 1 to 3 gives 2.
    return int(n);
}

QString duplexText(QPrinter::DuplexMode mode)
{
    switch (mode) {
    case QPrinter::DuplexLongSide: return QStringLiteral("2");
    case QPrinter::DuplexShortSide: return QStringLiteral("3");
    // DuplexNone and any other mode not listed here, such as DuplexAuto, read as 1.
    default: return QStringLiteral("1");
    }
}

} // namespace

WordFamily printWords() { return kPrintWords; }

QString printerAttribute(Engine& e, const QString& owner, const QString& property, const QString& value,
                         PropertyMode mode)
{
    const QStringList names = printerNames();
    // プリンタ2の…: that printer becomes current first.
    if (const QString number = trimBlanks(owner.mid(4)); !number.isEmpty()) {
        const std::optional<int> n = countIn(number, 1, int(names.size()));
        if (!n) {
            reportError(e, msg::BadPrinterNumber, IconWarning);
            return {};
        }
        choosePrinter(e, names[*n - 1]);
    }
    if (mode == PropertyMode::Probe)
        return {};
    const bool set = mode == PropertyMode::Set;
    const QString v = set ? evaluate(e, value) : QString();
    QPrinter& printer = currentPrinter(e);
    if (property == u"用紙方向") {
        if (!set)
            return printer.pageLayout().orientation() == QPageLayout::Landscape ? QStringLiteral("横") : QStringLiteral("縦");
        // 横 or 2 gives landscape and 縦 or 1 gives portrait; anything else leaves the orientation
        // as it was.
        if (v == u"横" || (isNumeric(v) && numericValue(v) == 2))
            printer.setPageOrientation(QPageLayout::Landscape);
        else if (v == u"縦" || (isNumeric(v) && numericValue(v) == 1))
            printer.setPageOrientation(QPageLayout::Portrait);
    } else if (property == u"用紙サイズ") {
        if (!set)
            return paperText(printer.pageLayout().pageSize().windowsId());
        if (const std::optional<int> id = paperNumber(v)) {
            const QPageSize::PageSizeId size = QPageSize::id(*id);
            // QPageSize::id gives Custom for a number it does not know, and the size then stays
            // unchanged.
            if (size != QPageSize::Custom)
                printer.setPageSize(QPageSize(size));
        }
    } else if (property == u"プリンタ名" && !set) {
        return currentPrinterName(e);
    } else if (property == u"ポート" && !set) {
        // The PDF printer reports its output path; other printers report their CUPS device URI.
        return currentPrinterName(e) == QLatin1String(kPdfPrinter) ? pdfOutputPath(e)
                                                                   : cupsDeviceUri(printer.printerName());
    } else if (property == u"モノクロ") {
        if (!set)
            return printer.colorMode() == QPrinter::GrayScale ? QStringLiteral("-1") : QStringLiteral("0");
        // Only exactly 1 selects grayscale; any other value selects colour.
        printer.setColorMode(isNumeric(v) && numericValue(v) == 1 ? QPrinter::GrayScale : QPrinter::Color);
    } else if (property == u"現在ページ" && !set) {
        return QString::number(currentPage(e));
    } else if (property == u"両面印刷") {
        if (!set)
            return duplexText(printer.duplex());
        if (const std::optional<int> n = countIn(v, 1, 3))
            printer.setDuplex(*n == 1 ? QPrinter::DuplexNone : *n == 2 ? QPrinter::DuplexLongSide : QPrinter::DuplexShortSide);
    } else if (property == u"部数") {
        if (!set)
            return QString::number(printer.copyCount());
        // A non-numeric or out-of-range value is ignored without an error, as it is for duplex,
        // resolution and zoom.
        if (const std::optional<int> n = countIn(v, 1, 9999))
            printer.setCopyCount(*n);
    } else if (property == u"解像度") {
        if (!set)
            return QString::number(printer.resolution());
        if (const std::optional<int> n = countIn(v, 1, 4800))
            printer.setResolution(*n);
    } else if (property == u"倍率") {
        if (!set)
            return QString::number(printZoom(e));
        if (const std::optional<int> n = countIn(v, 1, 1000))
            setPrintZoom(e, *n);
    } else if (property == u"一覧" && !set) {
        return names.join(u',');
    } else if (property == u"番号" && set) {
        const std::optional<int> n = countIn(v, 1, int(names.size()));
        if (!n)
            reportError(e, msg::BadPrinterNumber, IconWarning);
        else
            choosePrinter(e, names[*n - 1]);
    } else if (mode != PropertyMode::GetQuietly) {
        reportError(e, msg::NoSuchProperty, IconWarning, owner + u'の' + property);
    }
    return {};
}

} // namespace orv
