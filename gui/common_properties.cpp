// The properties every control shares: place and size, caption and contents,
// colours, visibility, pointer, picture, font, tool-tip, handles and names.
//
// Coordinates are pixels of the object's parent. Objects inside a frame keep
// pixels too: the twips of frames were a unit of the original toolkit only,
// converted in and out at the boundary, so the program never saw them.
// "中央" centres in the object's own container (a frame or picture box
// included), which is where the program sees the object.
#include "gui/property_rows.h"

#include "engine/arguments.h"
#include "engine/engine.h"
#include "engine/errors.h"
#include "engine/evaluate.h"
#include "engine/text_helpers.h"
#include "graphics/drawing_surface.h"
#include "graphics/colours.h"
#include "gui/control_kinds.h"
#include "gui/font_names.h"
#include "gui/gui_state.h"
#include "gui/object_registry.h"
#include "gui/object_resolution.h"
#include "gui/orv_window.h"
#include "gui/pointers.h"
#include "gui/shape_widget.h"
#include "gui/text_positions.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <cmath>

namespace orv {

namespace {

// These are the names of dynamic properties. They keep settings on the object itself that the Qt
// widget has no place for, so the settings live and die with the object.
constexpr char kForeColour[] = "orvForeColour";
constexpr char kBackColour[] = "orvBackColour";
constexpr char kMaskColour[] = "orvMaskColour";
constexpr char kInfo[] = "orvInfo";
constexpr char kTabIndex[] = "orvTabIndex";
constexpr char kCaption[] = "orvCaption";
constexpr char kAutoSize[] = "orvAutoSize";
constexpr char kMnemonic[] = "orvMnemonic";
constexpr char kDocking[] = "orvDocking";
constexpr char kPicturePath[] = "orvPicturePath";

// Text over 64KB in the code page of the program cannot go into a text box.
constexpr qsizetype kTextLimit = 65535;

// A docking value is a position in this list (0 to 4). It must stay in step with the cases in
// DockKeeper::place: 1 along the top, 2 the bottom, 3 the left and 4 the right.
const QStringList& dockingWords()
{
    static const QStringList words = {QStringLiteral("なし"), QStringLiteral("上側"), QStringLiteral("下側"),
                                      QStringLiteral("左側"), QStringLiteral("右側")};
    return words;
}

// A QLabel counts as a label only when it belongs to the Label1 array. setCaption, captionOf and
// writeFont test both conditions.
bool isLabel(QObject* o) { return arrayOf(o) == ControlArray::Label1; }
bool isTextBox(QObject* o) { return qobject_cast<QLineEdit*>(o) || qobject_cast<QPlainTextEdit*>(o); }

// ---- place and size

QStringList pairPieces(Engine& e, const PropertyValue& v)
{
    // Each comma-separated piece is turned into a number through the engine and written back as
    // text, so that the callers can then read it uniformly with toNumberRaw.
    QStringList pieces = splitArguments(v.value);
    for (QString& piece : pieces)
        piece = formatNumber(toNumber(e, piece));
    return pieces;
}

QSize containerSize(QWidget* w)
{
    // For a top-level window the room is the available area of its screen, or of the primary
    // screen while it has none yet, and an empty size without any screen. For a child of a drawing
    // surface it is the surface's client size; for other children it is the parent's full size,
    // and empty when there is no parent.
    if (w->isWindow()) {
        const QScreen* screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
        return screen ? screen->availableGeometry().size() : QSize();
    }
    if (const auto* surface = qobject_cast<const DrawingSurface*>(w->parentWidget()))
        return surface->clientSize();
    return w->parentWidget() ? w->parentWidget()->size() : QSize();
}

bool isCentre(const PropertyValue& v)
{
    return v.value == u"中央";
}

bool writePlace(Engine& e, QWidget* w, const QString& property, const PropertyValue& v)
{
    const QSize room = containerSize(w);
    // The centre offsets are computed before the branches so that every 中央 write uses them. With a
    // room 640 wide and a widget 200 wide, x becomes 220. When the widget is larger than the room
    // the offset is negative and centring moves it up or left.
    const int centreX = (room.width() - w->width()) / 2;
    const int centreY = (room.height() - w->height()) / 2;
    if (property == u"位置") {
        if (isCentre(v)) {
            moveInClient(w, QPoint(centreX, centreY));
            return true;
        }
        const QStringList xy = pairPieces(e, v);
        const auto x = shortValue(toNumberRaw(xy.value(0)));
        const auto y = shortValue(toNumberRaw(xy.value(1)));
        // The object moves only when both pieces give a value; otherwise it stays where it was,
        // and the write still returns true.
        if (x && y)
            moveInClient(w, QPoint(*x, *y));
        return true;
    }
    if (property == u"大きさ") {
        const QStringList wh = pairPieces(e, v);
        const auto width = shortValue(toNumberRaw(wh.value(0)));
        const auto height = shortValue(toNumberRaw(wh.value(1)));
        // A negative width or height leaves the size unchanged, as does a piece that gives no
        // value.
        if (width && height && *width >= 0 && *height >= 0)
            w->resize(*width, *height);
        return true;
    }
    // The single-axis properties read their value from v.number. Centring one axis keeps the
    // current value of the other, taken from clientPlace.
    const auto n = shortValue(v.number);
    const QPoint at = clientPlace(w);
    if (property == u"横") {
        if (isCentre(v))
            moveInClient(w, QPoint(centreX, at.y()));
        else if (n)
            moveInClient(w, QPoint(*n, at.y()));
        return true;
    }
    if (property == u"縦") {
        if (isCentre(v))
            moveInClient(w, QPoint(at.x(), centreY));
        else if (n)
            moveInClient(w, QPoint(at.x(), *n));
        return true;
    }
    if (property == u"幅") {
        if (n && *n >= 0)
            w->resize(*n, w->height());
        return true;
    }
    if (property == u"高さ") {
        if (n && *n >= 0)
            w->resize(w->width(), *n);
        return true;
    }
    return false;
}

std::optional<QString> readPlace(QWidget* w, const QString& property)
{
    // Pairs are joined with a full-width comma, such as "10，20".
    const QChar comma = u'，';
    const QPoint at = clientPlace(w);
    if (property == u"位置")
        return QString::number(at.x()) + comma + QString::number(at.y());
    if (property == u"大きさ")
        return QString::number(w->width()) + comma + QString::number(w->height());
    if (property == u"横")
        return QString::number(at.x());
    if (property == u"縦")
        return QString::number(at.y());
    if (property == u"幅")
        return QString::number(w->width());
    if (property == u"高さ")
        return QString::number(w->height());
    return std::nullopt;
}

// ---- caption and contents

// A label's caption: with access keys on, "&x" underlines x and "&&" is "&".
QString labelMarkup(const QString& caption)
{
    // Every character is HTML-escaped because the result is shown as rich text. "&F" becomes
    // "<u>F</u>" and "&&" becomes "&amp;". A lone '&' at the very end has no character after it
    // and stays a literal "&amp;". For example, "&File && Edit" gives "<u>F</u>ile &amp; Edit".
    QString html;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == u'&' && i + 1 < caption.size()) {
            ++i;
            const QString c = QString(caption[i]).toHtmlEscaped();
            html += caption[i] == u'&' ? c : QStringLiteral("<u>") + c + QStringLiteral("</u>");
        } else {
            html += QString(caption[i]).toHtmlEscaped();
        }
    }
    return html;
}

} // namespace

// Shared with the label list: shows a caption the way the label's settings say.
void showLabelCaption(QLabel* label, const QString& caption)
{
    // The caption as written is kept under kCaption, because once markup is used label->text()
    // holds the HTML and not the caption.
    label->setProperty(kCaption, caption);
    const QVariant marks = label->property(kMnemonic);   // on until the program says otherwise
    // Rich text is used only when access keys are on and the caption has an '&'; otherwise the
    // text is plain, so a '<' in the caption shows as it is.
    const bool mnemonic = (!marks.isValid() || marks.toBool()) && caption.contains(u'&');
    label->setTextFormat(mnemonic ? Qt::RichText : Qt::PlainText);
    label->setText(mnemonic ? labelMarkup(caption) : caption);
    // An auto-sizing label refits to its new text straight away.
    if (labelSizesItself(label))
        label->adjustSize();
}

// Labels size themselves until the program says otherwise.
bool labelSizesItself(const QLabel* label)
{
    const QVariant autoSize = label->property(kAutoSize);
    return !autoSize.isValid() || autoSize.toBool();
}

QString labelCaption(const QLabel* label)
{
    const QVariant caption = label->property(kCaption);
    // Labels whose caption never went through showLabelCaption fall back to the widget's own text.
    return caption.isValid() ? caption.toString() : label->text();
}

namespace {

bool setCaption(QObject* o, const QString& text)
{
    // A QLabel that is not in the Label1 array falls through and has no caption here; for kinds
    // without a caption this returns false.
    if (auto* label = qobject_cast<QLabel*>(o); label && isLabel(o)) {
        showLabelCaption(label, text);
        return true;
    }
    if (auto* button = qobject_cast<QAbstractButton*>(o)) {
        button->setText(text);
        return true;
    }
    if (auto* frame = qobject_cast<QGroupBox*>(o)) {
        frame->setTitle(text);
        return true;
    }
    if (auto* window = qobject_cast<OrvWindow*>(o)) {
        window->setWindowTitle(text);
        return true;
    }
    return false;
}

std::optional<QString> captionOf(QObject* o)
{
    if (auto* label = qobject_cast<QLabel*>(o); label && isLabel(o))
        return labelCaption(label);
    if (auto* button = qobject_cast<QAbstractButton*>(o))
        return button->text();
    if (auto* frame = qobject_cast<QGroupBox*>(o))
        return frame->title();
    if (auto* window = qobject_cast<OrvWindow*>(o))
        return window->windowTitle();
    return std::nullopt;
}

// Bytes the text takes in the program's code page (every character outside
// ASCII and half-width katakana takes two).
qsizetype codePageBytes(const QString& text)
{
    // Each UTF-16 unit counts one byte below 0x80 or in the range U+FF61 to U+FF9F, and two bytes
    // otherwise. For example "Aア漢" (with a half-width katakana in the middle) counts 1 + 1 + 2 =
    // 4.
    qsizetype bytes = 0;
    for (QChar c : text)
        bytes += (c.unicode() < 0x80 || (c.unicode() >= 0xFF61 && c.unicode() <= 0xFF9F)) ? 1 : 2;
    return bytes;
}

bool writeContents(Engine& e, QObject* o, const PropertyValue& v)
{
    // Only text boxes are checked, before any other kind is handled. Text over the limit reports
    // ContentsOver64KB and leaves the old text in place.
    if (isTextBox(o) && codePageBytes(v.value) > kTextLimit) {
        reportError(e, msgtext::ContentsOver64KB, IconError);
        return true;
    }
    if (auto* line = qobject_cast<QLineEdit*>(o)) {
        // Qt's default maximum length for a line edit is 32767. The limit is raised to kTextLimit
        // unless the program set its own maximum length (a nonzero kMaxLengthKey), so longer text
        // is not cut off.
        if (line->maxLength() < kTextLimit && o->property(kMaxLengthKey).toLongLong() == 0)
            line->setMaxLength(kTextLimit);
        line->setText(v.value);
        return true;
    }
    if (auto* text = qobject_cast<QPlainTextEdit*>(o)) {
        // editorText here and programText in readContents form a pair, so text written and then
        // read passes through both conversions.
        text->setPlainText(editorText(v.value));
        return true;
    }
    if (auto* list = qobject_cast<QListWidget*>(o)) {
        // For a list, the contents select the first item whose text matches exactly; when no item
        // matches, the selection stays as it was.
        const QList<QListWidgetItem*> found = list->findItems(v.value, Qt::MatchExactly);
        if (!found.isEmpty())
            list->setCurrentItem(found.first());
        return true;
    }
    if (auto* combo = qobject_cast<QComboBox*>(o)) {
        // An editable combo box takes any text. A fixed one can only select an entry that already
        // exists, and otherwise keeps its current entry.
        if (combo->isEditable())
            combo->setEditText(v.value);
        else if (const int index = combo->findText(v.value); index >= 0)
            combo->setCurrentIndex(index);
        return true;
    }
    // Every other kind takes the text as its caption; kinds without a caption return false.
    return setCaption(o, v.value);
}

std::optional<QString> readContents(QObject* o)
{
    if (auto* line = qobject_cast<QLineEdit*>(o))
        return line->text();
    if (auto* text = qobject_cast<QPlainTextEdit*>(o))
        return programText(text->toPlainText());
    if (auto* list = qobject_cast<QListWidget*>(o))
        return list->currentItem() ? list->currentItem()->text() : QString();
    if (auto* combo = qobject_cast<QComboBox*>(o))
        return combo->currentText();
    return captionOf(o);
}

// ---- colours

// The colour last written, when the widget still shows it (a system colour
// then reads back as written); otherwise what the widget shows.
QString colourRead(const QObject* o, const char* key, const QColor& shown)
{
    // Suppose the program wrote a system colour. toQColor resolves it to its current RGB; while
    // the widget still shows that RGB, the stored value is returned, so the colour reads back as
    // the system colour and not as its RGB. If something else has changed the colour since, the
    // colour on show is read instead.
    const QVariant stored = o->property(key);
    if (stored.isValid() && toQColor(OrvColour(stored.toInt())).rgb() == shown.rgb())
        return colourText(OrvColour(stored.toInt()));
    return colourText(fromQColor(shown));
}

bool writeColour(QObject* o, bool background, OrvColour colour)
{
    const QColor shown = toQColor(colour);
    // A drawing surface sets its background through setBackColour but its fore colour as a plain
    // field.
    if (auto* surface = qobject_cast<DrawingSurface*>(o)) {
        if (background)
            surface->setBackColour(shown);
        else
            surface->foreColour = shown;
    } else if (auto* shape = qobject_cast<ShapeWidget*>(o)) {
        if (background) {
            // Giving a shape a background colour also turns its filling on.
            shape->FillColour = shown;
            shape->Filled = true;
        } else {
            shape->BorderColour = shown;
        }
        shape->update();
    } else if (auto* w = qobject_cast<QWidget*>(o)) {
        QPalette palette = w->palette();
        // All three roles are set so that windows, buttons and text areas change alike, whichever
        // role they paint with.
        static constexpr QPalette::ColorRole backRoles[] = {QPalette::Window, QPalette::Button, QPalette::Base};
        static constexpr QPalette::ColorRole foreRoles[] = {QPalette::WindowText, QPalette::ButtonText,
                                                           QPalette::Text};
        for (QPalette::ColorRole role : background ? backRoles : foreRoles)
            palette.setColor(role, shown);
        w->setPalette(palette);
        // Qt paints a child widget's Window colour only when its background is auto-filled.
        if (background && !isLabel(o))   // a label keeps its own transparency setting
            w->setAutoFillBackground(true);
    } else {
        return false;
    }
    // The colour as written is stored only after a successful write; colourRead compares against
    // it.
    o->setProperty(background ? kBackColour : kForeColour, int(colour));
    return true;
}

std::optional<QString> readColour(QObject* o, bool background)
{
    const char* key = background ? kBackColour : kForeColour;
    if (auto* surface = qobject_cast<DrawingSurface*>(o))
        return colourRead(o, key, background ? surface->backColour() : surface->foreColour);
    if (auto* shape = qobject_cast<ShapeWidget*>(o))
        return colourRead(o, key, background ? shape->FillColour : shape->BorderColour);
    if (auto* w = qobject_cast<QWidget*>(o))
        return colourRead(o, key, w->palette().color(background ? w->backgroundRole() : w->foregroundRole()));
    return std::nullopt;
}

// ---- fonts

bool writeFont(QWidget* w, const QString& property, const PropertyValue& v)
{
    QFont font = w->font();
    if (property == u"フォント名")
        font.setFamily(fontFamilyFor(v.value));
    else if (property == u"フォントサイズ") {
        // Sizes must be above 0 and no more than 2048 points; any other size leaves the font
        // unchanged.
        if (v.number <= 0 || v.number > 2048)
            return true;   // the platform refuses such sizes; the font stays
        font.setPointSizeF(v.number);
    } else if (property == u"太字")
        font.setBold(v.isOn());
    else if (property == u"斜体")
        font.setItalic(v.isOn());
    else if (property == u"下線")
        font.setUnderline(v.isOn());
    else if (property == u"取り消し線")
        font.setStrikeOut(v.isOn());
    else if (property == u"文字セット")
        return true;   // fonts here cover every script; the character set selects nothing
    else
        return false;
    w->setFont(font);
    // Labels that size themselves refit to the new font.
    if (auto* label = qobject_cast<QLabel*>(w); label && isLabel(w) && labelSizesItself(label))
        label->adjustSize();
    return true;
}

// Only the five names of the first font row are read here. 取り消し線 and 文字セット have a row with a
// writer only, and reading them gives no value.
std::optional<QString> readFont(QWidget* w, const QString& property)
{
    const QFont font = w->font();
    if (property == u"フォント名")
        return font.family();
    if (property == u"フォントサイズ")
        return formatNumber(font.pointSizeF());
    if (property == u"太字")
        return truthText(font.bold());
    if (property == u"斜体")
        return truthText(font.italic());
    if (property == u"下線")
        return truthText(font.underline());
    return std::nullopt;
}

// ---- order, docking, container

void applyTabOrder(QWidget* w)
{
    // Only direct siblings that were given a tab index take part. The stable sort keeps the order
    // among children for equal indices, and each widget is then chained to the next. For example,
    // A, B and C with indices 2, 0 and 1 give the order B, C, A.
    QWidget* parent = w->parentWidget();
    if (!parent)
        return;
    QList<QWidget*> ordered;
    for (QWidget* sibling : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (sibling->property(kTabIndex).isValid())
            ordered.append(sibling);
    std::stable_sort(ordered.begin(), ordered.end(), [](QWidget* a, QWidget* b) {
        return a->property(kTabIndex).toInt() < b->property(kTabIndex).toInt();
    });
    for (qsizetype i = 1; i < ordered.size(); ++i)
        QWidget::setTabOrder(ordered[i - 1], ordered[i]);
}

// Keeps a docked object along its side of the container as the container
// changes size.
class DockKeeper : public QObject {
public:
    // Found by name: without a meta-object of its own, findChild<DockKeeper*>
    // would take any child object for it.
    static constexpr char kName[] = "orvDockKeeper";

    // The keeper is a child of the docked widget, so it is deleted with the widget. It watches the
    // resizes of the parent the widget has when the keeper is made.
    DockKeeper(QWidget* docked) : QObject(docked), docked_(docked)
    {
        setObjectName(QLatin1String(kName));
        if (docked->parentWidget())
            docked->parentWidget()->installEventFilter(this);
    }
    static void place(QWidget* w)
    {
        QWidget* parent = w->parentWidget();
        if (!parent)
            return;
        // The geometry starts at the offset from clientTopAbove and spans the room of the
        // container. With top 0, a room 400 high and a widget 30 high, bottom docking puts the
        // widget at y 370 across the full width.
        const int top = clientTopAbove(w);
        const QSize room = containerSize(w);
        switch (w->property(kDocking).toInt()) {
        case 1: w->setGeometry(0, top, room.width(), w->height()); break;
        case 2: w->setGeometry(0, top + room.height() - w->height(), room.width(), w->height()); break;
        case 3: w->setGeometry(0, top, w->width(), room.height()); break;
        case 4: w->setGeometry(room.width() - w->width(), top, w->width(), room.height()); break;
        default: break;
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize && watched == docked_->parentWidget())
            place(docked_);
        // Returning false lets the parent handle its resize as usual.
        return false;
    }

private:
    QWidget* docked_;
};

void writeDocking(QWidget* w, int docking)
{
    // Values outside 0 to 4 leave the docking unchanged.
    if (docking < 0 || docking > 4)
        return;
    w->setProperty(kDocking, docking);
    // Each widget gets at most one keeper, found by its object name. Docking 0 creates none; an
    // existing keeper stays, and place does nothing for 0.
    if (docking != 0 && !w->findChild<QObject*>(QLatin1String(DockKeeper::kName), Qt::FindDirectChildrenOnly))
        new DockKeeper(w);
    DockKeeper::place(w);
}

bool isContainer(QObject* o)
{
    return qobject_cast<DrawingSurface*>(o) || qobject_cast<QGroupBox*>(o);
}

void moveInto(Engine& e, QWidget* w, const QString& raw)
{
    QObject* target = resolveObject(e, raw, false);
    auto* container = qobject_cast<QWidget*>(target);
    // Anything other than a drawing surface or a frame is refused as a container, and so are the
    // widget itself and its own descendants, which would make a loop of parents.
    if (!container || !isContainer(container) || container == w || w->isAncestorOf(container))
        return;
    // Visibility and client position are taken before setParent, because Qt hides a widget when it
    // is given a new parent; the widget is then restored at the same client coordinates inside the
    // new container.
    const bool visible = !w->isHidden();
    const QPoint at = clientPlace(w);
    w->setParent(container);
    moveInClient(w, at);
    w->setVisible(visible);
}

// The persistent image and drawing context of a surface stand as one handle of
// their own, apart from the window handle.
int imageHandle(QObject* o)
{
    // The handle object is made once per surface as a named child, so every read gives the same
    // handle.
    QObject* image = o->findChild<QObject*>(QStringLiteral("orvImageHandle"), Qt::FindDirectChildrenOnly);
    if (!image) {
        image = new QObject(o);
        image->setObjectName(QStringLiteral("orvImageHandle"));
    }
    return handleOf(image);
}

int objectCount(Engine& e, QObject* o)
{
    const ControlArray array = arrayOf(o);
    GuiState& gui = guiState(e);
    if (array == ControlArray::RunTime) {
        // A run-time object is counted by the counter of its kind stored on the object; a kind
        // outside the counters gives 0.
        const int kind = o->property("orvKindCounter").toInt();
        return kind > 0 && kind < int(gui.KindCounters.size()) ? gui.KindCounters[kind] : 0;
    }
    // Other objects count the filled elements of their array in the current window, or in the main
    // window when there is no current one. Index 0 and empty entries are not counted, and objects
    // that have no array, or are windows, count 0.
    OrvWindow* window = gui.CurrentWindow ? gui.CurrentWindow.data() : gui.MainWindow.data();
    if (!window || array == ControlArray::None || array == ControlArray::Window)
        return 0;
    int count = 0;
    const auto& elements = window->elements(array);
    for (auto it = elements.cbegin(); it != elements.cend(); ++it)
        if (it.key() != 0 && it.value())
            ++count;
    return count;
}

// ---- rows

QWidget* widget(const PropertyCall& c) { return qobject_cast<QWidget*>(c.object); }

bool writeInfo(const PropertyCall& c, const PropertyValue& v)
{
    // The 情報 text is stored and read back as written, and nothing else uses it.
    c.object->setProperty(kInfo, v.value);
    return true;
}
std::optional<QString> readInfo(const PropertyCall& c) { return c.object->property(kInfo).toString(); }

std::optional<QString> readObjectName(const PropertyCall& c) { return objectScriptName(c.e, c.object); }
std::optional<QString> readObjectNumber(const PropertyCall& c) { return QString::number(arrayIndex(c.object)); }
std::optional<QString> readObjectCount(const PropertyCall& c) { return QString::number(objectCount(c.e, c.object)); }

bool writeContentsRow(const PropertyCall& c, const PropertyValue& v) { return writeContents(c.e, c.object, v); }
std::optional<QString> readContentsRow(const PropertyCall& c) { return readContents(c.object); }

bool writeCaption(const PropertyCall& c, const PropertyValue& v) { return setCaption(c.object, v.value); }
std::optional<QString> readCaption(const PropertyCall& c) { return captionOf(c.object); }

bool writeColourRow(const PropertyCall& c, const PropertyValue& v)
{
    const bool background = c.name == u"背景";
    // A Command1 button is made graphical before its background colour is applied.
    if (background && arrayOf(c.object) == ControlArray::Command1)
        setGraphicalButton(c.e, c.object, true);
    return writeColour(c.object, background, colourValue(c.e, v.value));
}
std::optional<QString> readColourRow(const PropertyCall& c) { return readColour(c.object, c.name == u"背景"); }

bool writeFillColour(const PropertyCall& c, const PropertyValue& v)
{
    const QColor fill = toQColor(colourValue(c.e, v.value));
    if (auto* surface = qobject_cast<DrawingSurface*>(c.object))
        surface->fillColour = fill;
    else if (auto* shape = qobject_cast<ShapeWidget*>(c.object)) {
        shape->FillColour = fill;
        shape->update();
    } else
        return false;
    return true;
}

// Buttons and images show their picture without the mask colour.
bool takesMaskColour(QObject* o)
{
    return qobject_cast<QPushButton*>(o) || arrayOf(o) == ControlArray::Image1;
}

bool writeMaskColour(const PropertyCall& c, const PropertyValue& v)
{
    if (!takesMaskColour(c.object))
        return false;
    c.object->setProperty(kMaskColour, int(colourValue(c.e, v.value)));
    const QString picture = c.object->property(kPicturePath).toString();
    // A picture already shown is loaded again so that the new mask colour takes effect.
    if (!picture.isEmpty())
        loadPicture(c.e, c.object, picture);   // shows the picture again with the mask
    return true;
}
std::optional<QString> readMaskColour(const PropertyCall& c)
{
    if (!takesMaskColour(c.object))
        return std::nullopt;
    const QVariant mask = c.object->property(kMaskColour);
    // Without a stored mask, 0xC0C0C0 is read.
    return colourText(mask.isValid() ? OrvColour(mask.toInt()) : OrvColour(0xC0C0C0));
}

bool writePicture(const PropertyCall& c, const PropertyValue& v)
{
    if (!canShowPicture(c.object))
        return false;
    if (qobject_cast<QPushButton*>(c.object))
        setGraphicalButton(c.e, c.object, !trimBlanks(v.value).isEmpty());
    loadPicture(c.e, c.object, v.value);
    return true;
}
std::optional<QString> readPicture(const PropertyCall& c)
{
    if (!canShowPicture(c.object) || !widget(c))
        return std::nullopt;
    return c.object->property(kPicturePath).toString();
}

bool writePlaceRow(const PropertyCall& c, const PropertyValue& v)
{
    return widget(c) && writePlace(c.e, widget(c), c.name, v);
}
std::optional<QString> readPlaceRow(const PropertyCall& c)
{
    return widget(c) ? readPlace(widget(c), c.name) : std::nullopt;
}

bool writeVisible(const PropertyCall& c, const PropertyValue& v)
{
    QWidget* w = widget(c);
    if (!w)
        return false;
    w->setVisible(v.isOn());
    // Showing a child also passes it to revealWindow; hiding does not.
    if (v.isOn() && !w->isWindow())
        revealWindow(c.e, w);
    return true;
}
std::optional<QString> readVisible(const PropertyCall& c)
{
    // isHidden reads the object's own setting, so a control in a hidden window still reads as
    // shown.
    return widget(c) ? std::optional(truthText(!widget(c)->isHidden())) : std::nullopt;
}

bool writeEnabled(const PropertyCall& c, const PropertyValue& v)
{
    if (!widget(c))
        return false;
    widget(c)->setEnabled(v.isOn());
    return true;
}
std::optional<QString> readEnabled(const PropertyCall& c)
{
    // WA_ForceDisabled is set only by the widget's own setEnabled(false), so a control inside a
    // disabled container still reads as enabled.
    return widget(c) ? std::optional(truthText(!widget(c)->testAttribute(Qt::WA_ForceDisabled))) : std::nullopt;
}

bool writePointer(const PropertyCall& c, const PropertyValue& v)
{
    if (!widget(c))
        return false;
    setObjectPointer(widget(c), v.value);
    return true;
}
std::optional<QString> readPointer(const PropertyCall& c)
{
    return widget(c) ? std::optional(pointerText(widget(c))) : std::nullopt;
}

bool writeToolTip(const PropertyCall& c, const PropertyValue& v)
{
    if (!widget(c))
        return false;
    widget(c)->setToolTip(v.value);
    return true;
}
std::optional<QString> readToolTip(const PropertyCall& c)
{
    return widget(c) ? std::optional(widget(c)->toolTip()) : std::nullopt;
}

bool writeTabIndex(const PropertyCall& c, const PropertyValue& v)
{
    if (!widget(c))
        return false;
    // Indexes that are negative or give no value are ignored; a valid one reorders the whole set
    // of siblings at once.
    if (const auto n = shortValue(v.number); n && *n >= 0) {
        widget(c)->setProperty(kTabIndex, *n);
        applyTabOrder(widget(c));
    }
    return true;
}
std::optional<QString> readTabIndex(const PropertyCall& c)
{
    return widget(c) ? std::optional(QString::number(c.object->property(kTabIndex).toInt())) : std::nullopt;
}

bool writeTabStop(const PropertyCall& c, const PropertyValue& v)
{
    if (!widget(c))
        return false;
    // Turning tab stop off still lets the control take focus from a click.
    widget(c)->setFocusPolicy(v.isOn() ? Qt::StrongFocus : Qt::ClickFocus);
    return true;
}

bool writeFontRow(const PropertyCall& c, const PropertyValue& v)
{
    return widget(c) && writeFont(widget(c), c.name, v);
}
std::optional<QString> readFontRow(const PropertyCall& c)
{
    return widget(c) ? readFont(widget(c), c.name) : std::nullopt;
}

bool writeLayer(const PropertyCall& c, const PropertyValue& v)
{
    if (!widget(c))
        return false;
    // 0 brings the object to the front and 1 sends it to the back; other values do nothing.
    if (v.number == 0)
        widget(c)->raise();
    else if (v.number == 1)
        widget(c)->lower();
    return true;
}

bool writeDropFiles(const PropertyCall& c, const PropertyValue& v)
{
    if (!widget(c))
        return false;
    // Only 0 and 1 change whether drops are accepted; other values leave it as it is.
    if (v.number == 0 || v.number == 1)
        widget(c)->setAcceptDrops(v.number == 1);
    return true;
}
std::optional<QString> readDropFiles(const PropertyCall& c)
{
    return widget(c) ? std::optional(truthText(widget(c)->acceptDrops())) : std::nullopt;
}

bool writeDockingRow(const PropertyCall& c, const PropertyValue& v)
{
    if (!widget(c))
        return false;
    // The value is matched against dockingWords by listIndex, and writeDocking ignores any result
    // outside 0 to 4.
    writeDocking(widget(c), listIndex(v, dockingWords()));
    return true;
}
std::optional<QString> readDockingRow(const PropertyCall& c)
{
    return widget(c) ? std::optional(wordOfIndex(c.object->property(kDocking).toInt(), dockingWords()))
                     : std::nullopt;
}

bool writeContainer(const PropertyCall& c, const PropertyValue& v)
{
    if (!widget(c))
        return false;
    moveInto(c.e, widget(c), v.raw);
    return true;
}
std::optional<QString> readContainer(const PropertyCall& c)
{
    QWidget* w = widget(c);
    if (!w)
        return std::nullopt;
    // A top-level object has no container and reads as empty text.
    return w->parentWidget() ? objectScriptName(c.e, w->parentWidget()) : QString();
}

std::optional<QString> readHandle(const PropertyCall& c)
{
    // The handle is that of the object itself, unlike the image handle of a surface.
    return widget(c) ? std::optional(QString::number(handleOf(c.object))) : std::nullopt;
}

std::optional<QString> readImageHandle(const PropertyCall& c)
{
    // Only drawing surfaces have an image handle; other objects give no value.
    if (!qobject_cast<DrawingSurface*>(c.object))
        return std::nullopt;
    return QString::number(imageHandle(c.object));
}

} // namespace

// Rows every kind falls back on.
const PropertyRow kCommonProperties[] = {
    {"情報", readInfo, writeInfo},
    {"オブジェクト名", readObjectName, nullptr},
    {"オブジェクト番号", readObjectNumber, nullptr},
    {"オブジェクト数", readObjectCount, nullptr},
    {"内容", readContentsRow, writeContentsRow},
    {"名前", readCaption, writeCaption},
    {"色,背景", readColourRow, writeColourRow},
    {"塗りつぶし色", nullptr, writeFillColour},
    {"透明色", readMaskColour, writeMaskColour},
    {"絵", readPicture, writePicture},
    {"位置,大きさ,横,縦,幅,高さ", readPlaceRow, writePlaceRow},
    {"表示", readVisible, writeVisible},
    {"有効", readEnabled, writeEnabled},
    {"マウスカーソル", readPointer, writePointer},
    {"ヒント", readToolTip, writeToolTip},
    {"タブインデックス", readTabIndex, writeTabIndex},
    {"タブ移動", nullptr, writeTabStop},
    {"フォント名,フォントサイズ,太字,斜体,下線", readFontRow, writeFontRow},
    {"取り消し線,文字セット", nullptr, writeFontRow},
    {"階層", nullptr, writeLayer},
    {"ドラッグ＆ドロップ", readDropFiles, writeDropFiles},
    {"配置", readDockingRow, writeDockingRow},
    {"表示場所", readContainer, writeContainer},
    {"ハンドル", readHandle, nullptr},
    {"イメージ,ＤＣハンドル,コンテキストハンドル", readImageHandle, nullptr},
};

// The common rows, which every kind falls back on.
PropertyFamily commonProperties() { return kCommonProperties; }

} // namespace orv
