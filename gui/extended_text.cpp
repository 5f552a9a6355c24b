/*
 * Implements the extended text control: an xExText widget holding one RichTextBox that fills it,
 * plus a table of named properties whose read and write functions SetData and GetData look up by
 * item name. Each property function reaches the box through the PropertyCall's object. It converts
 * between the program's text and positions and the editor's with editorText/programText and
 * editorPosition/programPosition. Protected text is flagged per character by a user property in
 * the character format, and the box's key, input-method and paste overrides refuse edits that
 * would touch it. After every text change the box enforces the length limit and re-marks
 * addresses.
 */
#include "gui/extended_text.h"

#include "engine/engine.h"
#include "engine/evaluate.h"
#include "engine/text_helpers.h"
#include "graphics/colours.h"
#include "gui/property_rows.h"
#include "gui/rtf_text.h"
#include "gui/text_positions.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>

#include <algorithm>
#include <climits>
#include <cmath>

namespace orv {

namespace {

// Dynamic property names: orvVertical is set on the xExText, the other two on the RichTextBox.
// kLinkProperty marks the character formats this file turned into links, so they can be told from
// anchors the text brought with it.
constexpr char kVertical[] = "orvVertical";
constexpr char kMaxLength[] = "orvMaxLength";
constexpr char kLinkDetection[] = "orvLinkDetection";
constexpr int kLinkProperty = QTextFormat::UserProperty + 2;

// The words of 選択文字位置 in order; writeParagraphAlignment picks an alignment by their index, and
// readParagraphAlignment answers with the word at the same index.
const QStringList& alignWords()
{
    static const QStringList words = {QStringLiteral("左揃え"), QStringLiteral("右揃え"), QStringLiteral("中央揃え")};
    return words;
}

// Both assume c.object is an xExText, which is what SetData and GetData pass.
xExText* ext(const PropertyCall& c) { return static_cast<xExText*>(c.object); }
RichTextBox* box(const PropertyCall& c) { return ext(c)->VBObject(); }

// ---- contents

bool writeText(const PropertyCall& c, const PropertyValue& v)
{
    // setPlainText replaces the whole document, dropping formatting, protection and links; it
    // fires textChanged, so the limit and address marking are applied to the new text.
    box(c)->setPlainText(editorText(v.value));
    return true;
}
std::optional<QString> readText(const PropertyCall& c) { return programText(box(c)->toPlainText()); }

// Text that is not rich text goes in as plain text.
bool writeRtf(const PropertyCall& c, const PropertyValue& v)
{
    QTextDocument* document = box(c)->document();
    // The default font is set first, so that text without a font of its own in the RTF takes the
    // box's font.
    document->setDefaultFont(box(c)->font());
    if (!fromRtf(v.value, *document))
        box(c)->setPlainText(editorText(v.value));
    return true;
}
std::optional<QString> readRtf(const PropertyCall& c) { return toRtf(*box(c)->document()); }

bool writeFontName(const PropertyCall& c, const PropertyValue& v)
{
    QFont font = box(c)->font();
    font.setFamily(v.value);
    box(c)->setFont(font);
    // The document's default font is set too, so text with no font of its own follows the change;
    // characters with their own family keep it.
    box(c)->document()->setDefaultFont(font);
    return true;
}
std::optional<QString> readFontName(const PropertyCall& c) { return box(c)->font().family(); }

bool writeFontSize(const PropertyCall& c, const PropertyValue& v)
{
    // Sizes not above 0 or above 2048 are ignored but still reported handled (true), so the
    // program sees no error.
    if (v.number <= 0 || v.number > 2048)
        return true;
    QFont font = box(c)->font();
    font.setPointSizeF(v.number);
    box(c)->setFont(font);
    box(c)->document()->setDefaultFont(font);
    return true;
}
std::optional<QString> readFontSize(const PropertyCall& c) { return formatNumber(box(c)->font().pointSizeF()); }

bool writeWrap(const PropertyCall& c, const PropertyValue& v)
{
    // Only zero turns wrapping off; any other number wraps at the widget's width.
    box(c)->setLineWrapMode(v.number == 0 ? QTextEdit::NoWrap : QTextEdit::WidgetWidth);
    return true;
}
std::optional<QString> readWrap(const PropertyCall& c) { return truthText(box(c)->lineWrapMode() != QTextEdit::NoWrap); }

// Addresses in the text are marked as links where they stand; the rest of
// the formatting stays as it is.
void markAddresses(RichTextBox* b, bool on)
{
    static const QRegularExpression address(QStringLiteral(R"((https?|ftp)://[^\s]+|www\.[^\s]+|mailto:[^\s]+)"));
    // Marking only changes formatting, so the document's modified flag is saved here and restored
    // at the end.
    const bool wasModified = b->document()->isModified();
    QTextCursor all(b->document());
    // The edit block groups the changes made through the other cursors into one undo step.
    all.beginEditBlock();
    // Links marked before are cleared first: the text may have changed under them.
    for (QTextBlock block = b->document()->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // Only fragments carrying kLinkProperty are touched; anchors this function did not
            // mark are left alone.
            if (!fragment.charFormat().hasProperty(kLinkProperty))
                continue;
            // The cursor spans the whole fragment, the run of characters sharing that one format.
            QTextCursor cursor(b->document());
            cursor.setPosition(fragment.position());
            cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            QTextCharFormat plain;
            plain.setAnchor(false);
            plain.setAnchorHref(QString());
            plain.setFontUnderline(false);
            plain.clearForeground();
            plain.setProperty(kLinkProperty, QVariant());
            cursor.mergeCharFormat(plain);
        }
    if (on) {
        // Matches are found in the plain text and their offsets are used directly as cursor
        // positions.
        const QString text = b->toPlainText();
        for (auto it = address.globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            QTextCursor cursor(b->document());
            cursor.setPosition(int(m.capturedStart()));
            cursor.setPosition(int(m.capturedEnd()), QTextCursor::KeepAnchor);
            QTextCharFormat link;
            link.setAnchor(true);
            link.setAnchorHref(m.captured());
            link.setFontUnderline(true);
            link.setForeground(QColor(Qt::blue));
            link.setProperty(kLinkProperty, true);
            cursor.mergeCharFormat(link);
        }
    }
    all.endEditBlock();
    b->document()->setModified(wasModified);
}

bool writeAddressColouring(const PropertyCall& c, const PropertyValue& v)
{
    RichTextBox* b = box(c);
    // The setting is stored on the box so that its textChanged handler keeps re-marking addresses
    // after each edit while it is on; turning it off clears the marks at once.
    b->setProperty(kLinkDetection, v.isOn());
    markAddresses(b, v.isOn());
    return true;
}

// Qt lays text out horizontally only; the setting is kept.
bool writeVertical(const PropertyCall& c, const PropertyValue& v)
{
    c.object->setProperty(kVertical, v.isOn());
    return true;
}

// ---- the selection

qsizetype wholeNumber(double number)
{
    // Rounds to the nearest whole number (ties to even under the default rounding mode) and clamps
    // to 0..INT_MAX, so the int casts at the cursor calls cannot overflow; e.g. 2.5 gives 2 and -3
    // gives 0.
    return qsizetype(std::clamp(std::nearbyint(number), 0.0, double(INT_MAX)));
}

bool writeSelected(const PropertyCall& c, const PropertyValue& v)
{
    // The selection is replaced, or the text is inserted at the caret, only when no protected
    // character would change; otherwise the write is ignored but still reported handled.
    if (!box(c)->touchesProtected(false))
        box(c)->textCursor().insertText(editorText(v.value));
    return true;
}
std::optional<QString> readSelected(const PropertyCall& c)
{
    // selectedText separates lines with U+2029; these become \n before programText converts the
    // text.
    return programText(box(c)->textCursor().selectedText().replace(QChar::ParagraphSeparator, u'\n'));
}

void selectProgram(RichTextBox* b, qsizetype start, qsizetype length)
{
    const QString plain = b->toPlainText();
    QTextCursor cursor = b->textCursor();
    // Both ends are given in program positions and converted against the current plain text; the
    // end is never placed before the start.
    const qsizetype from = editorPosition(plain, start);
    cursor.setPosition(int(from));
    cursor.setPosition(int(std::max(from, editorPosition(plain, start + length))), QTextCursor::KeepAnchor);
    b->setTextCursor(cursor);
}

qsizetype programStart(const RichTextBox* b)
{
    // The program's position of the selection's start, or of the caret when nothing is selected.
    return programPosition(b->toPlainText(), b->textCursor().selectionStart());
}

bool writeSelectionStart(const PropertyCall& c, const PropertyValue& v)
{
    // A length of 0 collapses the selection to a caret at the new start.
    selectProgram(box(c), wholeNumber(v.number), 0);
    return true;
}
std::optional<QString> readSelectionStart(const PropertyCall& c) { return QString::number(programStart(box(c))); }

bool writeSelectionLength(const PropertyCall& c, const PropertyValue& v)
{
    // Keeps the current start and measures the new length from it.
    selectProgram(box(c), programStart(box(c)), wholeNumber(v.number));
    return true;
}
std::optional<QString> readSelectionLength(const PropertyCall& c)
{
    const QString plain = box(c)->toPlainText();
    const QTextCursor cursor = box(c)->textCursor();
    // The length is the difference of both ends in program positions, so a selected line break
    // counts as it does in the program's text.
    return QString::number(programPosition(plain, cursor.selectionEnd()) - programPosition(plain, cursor.selectionStart()));
}

// The format of the selection's first character (of the caret's when none is selected).
QTextCharFormat selectionFormat(const RichTextBox* b)
{
    // QTextCursor::charFormat gives the format of the character before the cursor, so the cursor
    // moves one past the selection's start to read the first selected character.
    QTextCursor cursor = b->textCursor();
    if (cursor.hasSelection()) {
        cursor.setPosition(cursor.selectionStart());
        cursor.movePosition(QTextCursor::NextCharacter);
    }
    return cursor.charFormat();
}

void mergeSelection(RichTextBox* b, const QTextCharFormat& format)
{
    QTextCursor cursor = b->textCursor();
    // The selection's characters get the format, and mergeCurrentCharFormat also applies it to
    // text typed next, so a style set with nothing selected affects what is typed afterwards.
    cursor.mergeCharFormat(format);
    b->mergeCurrentCharFormat(format);
}

bool writeSelectionStyle(const PropertyCall& c, const PropertyValue& v)
{
    QTextCharFormat format;
    const QString& n = c.name;
    // One write serves four names; any name other than the first three sets strikeout, which is
    // 選択取り消し線 in the table.
    if (n == u"選択太字")
        format.setFontWeight(v.isOn() ? QFont::Bold : QFont::Normal);
    else if (n == u"選択斜体")
        format.setFontItalic(v.isOn());
    else if (n == u"選択下線")
        format.setFontUnderline(v.isOn());
    else
        format.setFontStrikeOut(v.isOn());
    mergeSelection(box(c), format);
    return true;
}
std::optional<QString> readSelectionStyle(const PropertyCall& c)
{
    // All four flags are read from the first selected character's font.
    const QFont font = selectionFormat(box(c)).font();
    const QString& n = c.name;
    if (n == u"選択太字")
        return truthText(font.bold());
    if (n == u"選択斜体")
        return truthText(font.italic());
    if (n == u"選択下線")
        return truthText(font.underline());
    return truthText(font.strikeOut());
}

bool writeSelectionColour(const PropertyCall& c, const PropertyValue& v)
{
    QTextCharFormat format;
    format.setForeground(toQColor(colourValue(c.e, v.value)));
    mergeSelection(box(c), format);
    return true;
}
std::optional<QString> readSelectionColour(const PropertyCall& c)
{
    const QTextCharFormat format = selectionFormat(box(c));
    // A character without a foreground of its own shows the palette's text colour, so that colour
    // is read then.
    const QColor colour = format.hasProperty(QTextFormat::ForegroundBrush) ? format.foreground().color()
                                                                           : box(c)->palette().color(QPalette::Text);
    return colourText(fromQColor(colour));
}

bool writeSelectionFontName(const PropertyCall& c, const PropertyValue& v)
{
    QTextCharFormat format;
    // Only the family list is set, so each character keeps its own size and style.
    format.setFontFamilies({v.value});
    mergeSelection(box(c), format);
    return true;
}
std::optional<QString> readSelectionFontName(const PropertyCall& c)
{
    // resolve fills what the character's format leaves unset from the box's font, so a character
    // with no family of its own reads as the box's family.
    return selectionFormat(box(c)).font().resolve(box(c)->font()).family();
}

bool writeSelectionFontSize(const PropertyCall& c, const PropertyValue& v)
{
    // The same size range as writeFontSize; out-of-range sizes are ignored and reported handled.
    if (v.number <= 0 || v.number > 2048)
        return true;
    QTextCharFormat format;
    format.setFontPointSize(v.number);
    mergeSelection(box(c), format);
    return true;
}
std::optional<QString> readSelectionFontSize(const PropertyCall& c)
{
    return formatNumber(selectionFormat(box(c)).font().resolve(box(c)->font()).pointSizeF());
}

void mergeParagraphs(RichTextBox* b, const QTextBlockFormat& format)
{
    QTextCursor cursor = b->textCursor();
    // mergeBlockFormat applies to every paragraph the selection touches, or to the caret's
    // paragraph.
    cursor.mergeBlockFormat(format);
}

bool writeParagraphAlignment(const PropertyCall& c, const PropertyValue& v)
{
    static constexpr Qt::Alignment aligned[] = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter};
    const int index = listIndex(v, alignWords());
    // Any index outside 0..2 leaves the alignment as it is, still reporting the write handled.
    if (index >= 0 && index <= 2) {
        QTextBlockFormat format;
        format.setAlignment(aligned[index]);
        mergeParagraphs(box(c), format);
    }
    return true;
}
std::optional<QString> readParagraphAlignment(const PropertyCall& c)
{
    const Qt::Alignment a = box(c)->textCursor().blockFormat().alignment() & Qt::AlignHorizontal_Mask;
    // Only the horizontal bits count; right is tested before centre, and anything else, justified
    // or unset alike, reads as 左揃え.
    return alignWords()[a & Qt::AlignRight ? 1 : a & Qt::AlignHCenter ? 2 : 0];
}

bool writeIndent(const PropertyCall& c, const PropertyValue& v)
{
    // Margins outside 0..32767 are ignored, still reported handled.
    if (v.number < 0 || v.number > 32767)
        return true;
    QTextBlockFormat format;
    // 選択左余白 sets only the left margin, 選択右余白 only the right, and 選択余白 both; e.g. 選択余白 = 10 gives
    // 10 on each side.
    if (c.name != u"選択右余白")
        format.setLeftMargin(v.number);
    if (c.name != u"選択左余白")
        format.setRightMargin(v.number);
    mergeParagraphs(box(c), format);
    return true;
}
std::optional<QString> readIndent(const PropertyCall& c)
{
    const QTextBlockFormat format = box(c)->textCursor().blockFormat();
    // 選択余白 reads back the left margin.
    return formatNumber(c.name == u"選択右余白" ? format.rightMargin() : format.leftMargin());
}

bool writeProtection(const PropertyCall& c, const PropertyValue& v)
{
    QTextCharFormat format;
    format.setProperty(RichTextBox::ProtectedProperty, v.isOn());
    // Only the selected characters get the flag; unlike mergeSelection this does not change the
    // format of text typed next.
    QTextCursor cursor = box(c)->textCursor();
    cursor.mergeCharFormat(format);
    return true;
}
std::optional<QString> readProtection(const PropertyCall& c)
{
    // The first selected character's flag, or that of the character before the caret when nothing
    // is selected.
    return truthText(selectionFormat(box(c)).boolProperty(RichTextBox::ProtectedProperty));
}

// ---- limits

// Text beyond the limit is cut off (a line break counts two).
void keepWithinLimit(RichTextBox* b)
{
    const qsizetype limit = b->property(kMaxLength).toLongLong();
    const QString plain = b->toPlainText();
    // A limit of 0 or below means no limit; the whole text's length is measured in program
    // positions.
    if (limit <= 0 || programPosition(plain, plain.size()) <= limit)
        return;
    QTextCursor cursor(b->document());
    // Everything from the limit's editor position to the end is removed; e.g. a limit of 4 on ab,
    // a line break, cd (program length 6) keeps ab and the break. Removing text fires textChanged
    // again, and that call finds the text within the limit.
    cursor.setPosition(int(editorPosition(plain, limit)));
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
}

bool writeMaxLength(const PropertyCall& c, const PropertyValue& v)
{
    // Stored on the box for its textChanged handler and applied to the current text at once; 0,
    // and any negative value through wholeNumber, turns the limit off.
    box(c)->setProperty(kMaxLength, qint64(wholeNumber(v.number)));
    keepWithinLimit(box(c));
    return true;
}
std::optional<QString> readMaxLength(const PropertyCall& c)
{
    return QString::number(box(c)->property(kMaxLength).toLongLong());
}

bool writeReadOnly(const PropertyCall& c, const PropertyValue& v)
{
    box(c)->setReadOnly(v.isOn());
    return true;
}
std::optional<QString> readReadOnly(const PropertyCall& c) { return truthText(box(c)->isReadOnly()); }

// Rows of the extended text; SetData and GetData walk them too.
const PropertyRow kExtendedTextProperties[] = {
    {"内容", readText, writeText},
    {"RTF内容", readRtf, writeRtf},
    {"フォント名", readFontName, writeFontName},
    {"フォントサイズ", readFontSize, writeFontSize},
    {"折り返し", readWrap, writeWrap},
    {"アドレス色付け", nullptr, writeAddressColouring},
    {"縦書き", nullptr, writeVertical},
    {"選択", readSelected, writeSelected},
    {"選択スタート", readSelectionStart, writeSelectionStart},
    {"選択長さ", readSelectionLength, writeSelectionLength},
    {"選択太字,選択斜体,選択下線,選択取り消し線", readSelectionStyle, writeSelectionStyle},
    {"選択色", readSelectionColour, writeSelectionColour},
    {"選択フォント名", readSelectionFontName, writeSelectionFontName},
    {"選択フォントサイズ", readSelectionFontSize, writeSelectionFontSize},
    {"選択文字位置", readParagraphAlignment, writeParagraphAlignment},
    {"選択左余白,選択右余白,選択余白", readIndent, writeIndent},
    {"選択文字ロック", readProtection, writeProtection},
    {"制限文字数", readMaxLength, writeMaxLength},
    {"入力ロック", readReadOnly, writeReadOnly},
};

const PropertyRow* rowOf(const QString& item)
{
    // A row's names are comma-separated UTF-8; the item must equal one of them exactly, the first
    // matching row wins, and an unknown item gives nullptr.
    for (const PropertyRow& row : kExtendedTextProperties)
        if (QString::fromUtf8(row.names).split(u',').contains(item))
            return &row;
    return nullptr;
}

} // namespace

RichTextBox::RichTextBox(QWidget* parent) : QTextEdit(parent)
{
    setObjectName(QStringLiteral("RichTextBox1"));
    setAcceptRichText(true);
    // After every change the limit is enforced first, then addresses are re-marked when detection
    // is on; signals are blocked while marking so the format changes do not re-enter this handler.
    connect(this, &QTextEdit::textChanged, this, [this] {
        keepWithinLimit(this);
        if (property(kLinkDetection).toBool()) {
            const QSignalBlocker quiet(this);
            markAddresses(this, true);
        }
    });
}

bool RichTextBox::touchesProtected(bool backwards) const
{
    QTextCursor cursor = textCursor();
    const auto isProtected = [this](int from, int to) {
        for (int at = from; at < to; ++at) {
            // Each character is checked through a cursor placed just after it, as charFormat reads
            // the character before the cursor.
            QTextCursor probe(document());
            probe.setPosition(at);
            probe.movePosition(QTextCursor::NextCharacter);
            if (probe.charFormat().boolProperty(ProtectedProperty))
                return true;
        }
        return false;
    };
    // A selection counts as protected when any selected character is.
    if (cursor.hasSelection())
        return isProtected(cursor.selectionStart(), cursor.selectionEnd());
    const int at = cursor.position();
    // Without a selection, backwards (Backspace) checks the character before the caret and
    // otherwise the one after it; characterCount includes the final paragraph separator, so at the
    // text's start or end nothing is checked and false is returned.
    return backwards ? at > 0 && isProtected(at - 1, at) : isProtected(at, std::min(at + 1, document()->characterCount() - 1));
}

void RichTextBox::keyPressEvent(QKeyEvent* event)
{
    // An event is an edit when it produces text or is Backspace, Delete, Cut or Paste.
    const bool edits = !event->text().isEmpty() || event->key() == Qt::Key_Backspace ||
                       event->key() == Qt::Key_Delete || event->matches(QKeySequence::Cut) ||
                       event->matches(QKeySequence::Paste);
    // Other Ctrl combinations pass through as navigation, so copying or selecting next to
    // protected text still works; Cut and Paste stay edits.
    const bool navigation = event->modifiers() & Qt::ControlModifier && !event->matches(QKeySequence::Cut) &&
                            !event->matches(QKeySequence::Paste);
    if (edits && !navigation && touchesProtected(event->key() == Qt::Key_Backspace)) {
        // Accepting the event swallows it, so the key does nothing.
        event->accept();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

void RichTextBox::inputMethodEvent(QInputMethodEvent* event)
{
    // Only a committed string is checked; a composition in progress is passed on.
    if (!event->commitString().isEmpty() && touchesProtected(false)) {
        event->accept();
        return;
    }
    QTextEdit::inputMethodEvent(event);
}

void RichTextBox::insertFromMimeData(const QMimeData* source)
{
    // Pastes and drops that would touch protected text are ignored.
    if (!touchesProtected(false))
        QTextEdit::insertFromMimeData(source);
}

xExText::xExText(QWidget* parent) : QWidget(parent), box_(new RichTextBox(this))
{
    // The box starts out filling the widget; resizeEvent keeps it so.
    box_->setGeometry(rect());
    box_->setProperty("orvEventPart", true);   // the event router hears its clicks
}

void xExText::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    box_->setGeometry(rect());
}

int xExText::SetData(Engine& e, const QString& item, const PropertyValue& value)
{
    const PropertyRow* row = rowOf(item);
    // -1 tells the caller the item is not one of this control's; a row whose write returns false
    // gives -1 as well.
    if (!row || !row->write)
        return -1;
    const PropertyCall call{e, this, item};
    return row->write(call, value) ? 0 : -1;
}

std::optional<QString> xExText::GetData(Engine& e, const QString& item)
{
    const PropertyRow* row = rowOf(item);
    // アドレス色付け and 縦書き have no read function, so reading them answers nullopt like an unknown item.
    if (!row || !row->read)
        return std::nullopt;
    const PropertyCall call{e, this, item};
    return row->read(call);
}

PropertyFamily extendedTextProperties()
{
    return kExtendedTextProperties;
}

} // namespace orv
