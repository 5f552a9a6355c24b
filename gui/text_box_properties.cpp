// The property list of text boxes (テキスト, one line; 文章テキスト, several).
// Positions and lengths count a line break as two characters (CR LF), the
// way the program reads 内容. Wrapping is switched on the box itself, so the
// box keeps its name, place, text and every setting.
#include "gui/property_rows.h"

#include "engine/text_helpers.h"
#include "gui/text_positions.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>

#include <algorithm>
#include <climits>
#include <cmath>

namespace orv {

namespace {

constexpr char kPasswordChar[] = "orvPasswordChar";
constexpr char kInputMode[] = "orvInputMode";
constexpr char kInputModeText[] = "orvInputModeText";
constexpr char kLengthGuard[] = "orvLengthGuard";

const QStringList& inputModeWords()
{
    static const QStringList words = {
        QStringLiteral("普通"),       QStringLiteral("オン"),   QStringLiteral("オフ"),
        QStringLiteral("無効"),       QStringLiteral("ひらがな"), QStringLiteral("カタカナ"),
        QStringLiteral("半角カタカナ"), QStringLiteral("英数字"), QStringLiteral("半角英数字"),
    };
    return words;
}

// A one-line box or a box of several lines, seen alike: its text as the
// program sees it and the selection in the program's positions.
class TextBox {
public:
    explicit TextBox(QObject* o) : line_(qobject_cast<QLineEdit*>(o)), edit_(qobject_cast<QPlainTextEdit*>(o)) {}

    QWidget* widget() const { return line_ ? static_cast<QWidget*>(line_) : edit_; }
    QString text() const { return line_ ? line_->text() : programText(edit_->toPlainText()); }

    qsizetype selectionStart() const
    {
        if (line_)
            return line_->hasSelectedText() ? line_->selectionStart() : line_->cursorPosition();
        return programPosition(edit_->toPlainText(), edit_->textCursor().selectionStart());
    }
    qsizetype selectionLength() const
    {
        if (line_)
            return line_->selectionLength();
        const QTextCursor cursor = edit_->textCursor();
        const QString plain = edit_->toPlainText();
        return programPosition(plain, cursor.selectionEnd()) - programPosition(plain, cursor.selectionStart());
    }
    QString selectedText() const
    {
        if (line_)
            return line_->selectedText();
        return programText(editorText(edit_->textCursor().selectedText().replace(QChar::ParagraphSeparator, u'\n')));
    }

    // Positions beyond the end stop at the end.
    void select(qsizetype start, qsizetype length)
    {
        if (line_) {
            const qsizetype size = line_->text().size();
            start = std::clamp<qsizetype>(start, 0, size);
            length = std::clamp<qsizetype>(length, 0, size - start);
            line_->setSelection(int(start), int(length));
            return;
        }
        const QString plain = edit_->toPlainText();
        const qsizetype from = editorPosition(plain, std::max<qsizetype>(start, 0));
        const qsizetype to = editorPosition(plain, std::max<qsizetype>(start, 0) + std::max<qsizetype>(length, 0));
        QTextCursor cursor = edit_->textCursor();
        cursor.setPosition(int(from));
        cursor.setPosition(int(std::max(from, to)), QTextCursor::KeepAnchor);
        edit_->setTextCursor(cursor);
    }
    void replaceSelection(const QString& text)
    {
        if (line_)
            line_->insert(text);
        else
            edit_->insertPlainText(editorText(text));
    }

    QLineEdit* line() const { return line_; }
    QPlainTextEdit* edit() const { return edit_; }

private:
    QLineEdit* line_;
    QPlainTextEdit* edit_;
};

qsizetype wholeNumber(const PropertyValue& v)
{
    return qsizetype(std::clamp(std::nearbyint(v.number), 0.0, double(INT_MAX)));
}

bool writePassword(const PropertyCall& c, const PropertyValue& v)
{
    const QString mark = v.value.left(1);
    c.object->setProperty(kPasswordChar, mark);
    // Qt draws its own mask character; a several-line box has none and keeps the setting only.
    if (QLineEdit* line = TextBox(c.object).line())
        line->setEchoMode(mark.isEmpty() ? QLineEdit::Normal : QLineEdit::Password);
    return true;
}
std::optional<QString> readPassword(const PropertyCall& c) { return c.object->property(kPasswordChar).toString(); }

bool writeSelected(const PropertyCall& c, const PropertyValue& v)
{
    TextBox(c.object).replaceSelection(v.value);
    return true;
}
std::optional<QString> readSelected(const PropertyCall& c) { return TextBox(c.object).selectedText(); }

bool writeSelectionStart(const PropertyCall& c, const PropertyValue& v)
{
    TextBox box(c.object);
    box.select(wholeNumber(v), 0);
    return true;
}
std::optional<QString> readSelectionStart(const PropertyCall& c)
{
    return QString::number(TextBox(c.object).selectionStart());
}

bool writeSelectionLength(const PropertyCall& c, const PropertyValue& v)
{
    TextBox box(c.object);
    box.select(box.selectionStart(), wholeNumber(v));
    return true;
}
std::optional<QString> readSelectionLength(const PropertyCall& c)
{
    return QString::number(TextBox(c.object).selectionLength());
}

// 1 + the line breaks before the caret.
std::optional<QString> readLine(const PropertyCall& c)
{
    const TextBox box(c.object);
    return QString::number(1 + QStringView(box.text()).left(box.selectionStart()).count(QStringLiteral("\r\n")));
}

// The caret's column, counted from 1 after the last line break before it.
std::optional<QString> readColumn(const PropertyCall& c)
{
    const TextBox box(c.object);
    const qsizetype start = box.selectionStart();
    const qsizetype lastBreak = QStringView(box.text()).left(start).lastIndexOf(u'\n');
    return QString::number(lastBreak < 0 ? start + 1 : start - lastBreak);
}

// Several-line boxes have no length limit of their own: text beyond it is cut off.
void guardLength(QPlainTextEdit* edit)
{
    if (edit->property(kLengthGuard).toBool())
        return;
    edit->setProperty(kLengthGuard, true);
    QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [edit] {
        const qsizetype limit = edit->property(kMaxLengthKey).toLongLong();
        const QString plain = edit->toPlainText();
        if (limit <= 0 || programPosition(plain, plain.size()) <= limit)
            return;
        QTextCursor cursor(edit->document());
        cursor.setPosition(int(editorPosition(plain, limit)));
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    });
}

bool writeMaxLength(const PropertyCall& c, const PropertyValue& v)
{
    const qsizetype limit = std::min<qsizetype>(wholeNumber(v), 65535);
    c.object->setProperty(kMaxLengthKey, limit);
    TextBox box(c.object);
    if (box.line())
        box.line()->setMaxLength(limit == 0 ? 65535 : int(limit));
    else
        guardLength(box.edit());
    return true;
}
std::optional<QString> readMaxLength(const PropertyCall& c)
{
    return QString::number(c.object->property(kMaxLengthKey).toLongLong());
}

bool writeReadOnly(const PropertyCall& c, const PropertyValue& v)
{
    TextBox box(c.object);
    if (box.line())
        box.line()->setReadOnly(v.isOn());
    else
        box.edit()->setReadOnly(v.isOn());
    return true;
}
std::optional<QString> readReadOnly(const PropertyCall& c)
{
    const TextBox box(c.object);
    return truthText(box.line() ? box.line()->isReadOnly() : box.edit()->isReadOnly());
}

// Input methods here have no per-box mode: the mode is kept, read back, and
// given to the input method as a hint where Qt has one (it has none for kana).
Qt::InputMethodHints hintsOf(int mode)
{
    switch (mode) {
    case 7: return Qt::ImhPreferLatin;   // 英数字
    case 8: return Qt::ImhLatinOnly;     // 半角英数字
    default: return Qt::ImhNone;
    }
}

bool writeInputMode(const PropertyCall& c, const PropertyValue& v)
{
    const int mode = listIndex(v, inputModeWords());
    QWidget* w = TextBox(c.object).widget();
    c.object->setProperty(kInputMode, mode);
    c.object->setProperty(kInputModeText, mode >= 0 && mode < inputModeWords().size() ? inputModeWords()[mode] : trimBlanks(v.value));
    w->setInputMethodHints(hintsOf(mode));
    w->setAttribute(Qt::WA_InputMethodEnabled, mode != 2 && mode != 3);   // オフ, 無効
    return true;
}
std::optional<QString> readInputMode(const PropertyCall& c)
{
    const QVariant text = c.object->property(kInputModeText);
    return text.isValid() ? text.toString() : inputModeWords().front();
}

bool writeWrap(const PropertyCall& c, const PropertyValue& v)
{
    QPlainTextEdit* edit = TextBox(c.object).edit();
    if (!edit)
        return true;   // one line has nothing to wrap
    const bool wrap = v.number == 1;
    edit->setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    edit->setHorizontalScrollBarPolicy(wrap ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    return true;
}
std::optional<QString> readWrap(const PropertyCall& c)
{
    const QPlainTextEdit* edit = TextBox(c.object).edit();
    return truthText(edit && edit->lineWrapMode() != QPlainTextEdit::NoWrap);
}

} // namespace

// Rows of text boxes, one line or several.
const PropertyRow kTextBoxProperties[] = {
    {"隠し文字", readPassword, writePassword},
    {"選択", readSelected, writeSelected},
    {"選択スタート", readSelectionStart, writeSelectionStart},
    {"選択長さ", readSelectionLength, writeSelectionLength},
    {"行数", readLine, nullptr},
    {"桁数", readColumn, nullptr},
    {"制限文字数", readMaxLength, writeMaxLength},
    {"入力ロック", readReadOnly, writeReadOnly},
    {"ＩＭＥの状態", readInputMode, writeInputMode},
    {"折り返し", readWrap, writeWrap},
};

PropertyFamily textBoxProperties() { return kTextBoxProperties; }

} // namespace orv
