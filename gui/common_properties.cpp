// The properties every control shares: place and size, caption and contents,
// colours, visibility, pointer, picture, font, tool-tip, handles and names.
//
// Coordinates are pixels of the object's parent. Objects inside a frame keep
// pixels too: the twips of frames were a unit of the original toolkit only,
// converted in and out at the boundary, so the program never saw them.
// "中央" centres in the object's own container (a frame or picture box
// included), which is where the program sees the object.
#include "gui/property_values.h"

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

const QStringList& dockingWords()
{
    static const QStringList words = {QStringLiteral("なし"), QStringLiteral("上側"), QStringLiteral("下側"),
                                      QStringLiteral("左側"), QStringLiteral("右側")};
    return words;
}

bool isLabel(QObject* o) { return arrayOf(o) == ControlArray::Label1; }
bool isTextBox(QObject* o) { return qobject_cast<QLineEdit*>(o) || qobject_cast<QPlainTextEdit*>(o); }

// ---- place and size

QStringList pairPieces(Engine& e, const PropertyValue& v)
{
    QStringList pieces = splitArguments(v.value);
    for (QString& piece : pieces)
        piece = formatNumber(toNumber(e, piece));
    return pieces;
}

QSize containerSize(QWidget* w)
{
    if (w->isWindow()) {
        const QScreen* screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
        return screen ? screen->availableGeometry().size() : QSize();
    }
    return w->parentWidget() ? w->parentWidget()->size() : QSize();
}

bool isCentre(const PropertyValue& v)
{
    return v.value == u"中央";
}

bool writePlace(Engine& e, QWidget* w, const QString& property, const PropertyValue& v)
{
    const QSize room = containerSize(w);
    const int centreX = (room.width() - w->width()) / 2;
    const int centreY = (room.height() - w->height()) / 2;
    if (property == u"位置") {
        if (isCentre(v)) {
            w->move(centreX, centreY);
            return true;
        }
        const QStringList xy = pairPieces(e, v);
        const auto x = shortValue(toNumberRaw(xy.value(0)));
        const auto y = shortValue(toNumberRaw(xy.value(1)));
        if (x && y)
            w->move(*x, *y);
        return true;
    }
    if (property == u"大きさ") {
        const QStringList wh = pairPieces(e, v);
        const auto width = shortValue(toNumberRaw(wh.value(0)));
        const auto height = shortValue(toNumberRaw(wh.value(1)));
        if (width && height && *width >= 0 && *height >= 0)
            w->resize(*width, *height);
        return true;
    }
    const auto n = shortValue(v.number);
    if (property == u"横") {
        if (isCentre(v))
            w->move(centreX, w->y());
        else if (n)
            w->move(*n, w->y());
        return true;
    }
    if (property == u"縦") {
        if (isCentre(v))
            w->move(w->x(), centreY);
        else if (n)
            w->move(w->x(), *n);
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
    const QChar comma = u'，';
    if (property == u"位置")
        return QString::number(w->x()) + comma + QString::number(w->y());
    if (property == u"大きさ")
        return QString::number(w->width()) + comma + QString::number(w->height());
    if (property == u"横")
        return QString::number(w->x());
    if (property == u"縦")
        return QString::number(w->y());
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
    label->setProperty(kCaption, caption);
    const QVariant marks = label->property(kMnemonic);   // on until the program says otherwise
    const bool mnemonic = (!marks.isValid() || marks.toBool()) && caption.contains(u'&');
    label->setTextFormat(mnemonic ? Qt::RichText : Qt::PlainText);
    label->setText(mnemonic ? labelMarkup(caption) : caption);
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
    return caption.isValid() ? caption.toString() : label->text();
}

namespace {

bool setCaption(QObject* o, const QString& text)
{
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
    qsizetype bytes = 0;
    for (QChar c : text)
        bytes += (c.unicode() < 0x80 || (c.unicode() >= 0xFF61 && c.unicode() <= 0xFF9F)) ? 1 : 2;
    return bytes;
}

bool writeContents(Engine& e, QObject* o, const PropertyValue& v)
{
    if (isTextBox(o) && codePageBytes(v.value) > kTextLimit) {
        reportError(e, msgtext::ContentsOver64KB, IconError);
        return true;
    }
    if (auto* line = qobject_cast<QLineEdit*>(o)) {
        if (line->maxLength() < kTextLimit)
            line->setMaxLength(kTextLimit);
        line->setText(v.value);
        return true;
    }
    if (auto* text = qobject_cast<QPlainTextEdit*>(o)) {
        text->setPlainText(v.value);
        return true;
    }
    if (auto* list = qobject_cast<QListWidget*>(o)) {
        const QList<QListWidgetItem*> found = list->findItems(v.value, Qt::MatchExactly);
        if (!found.isEmpty())
            list->setCurrentItem(found.first());
        return true;
    }
    if (auto* combo = qobject_cast<QComboBox*>(o)) {
        if (combo->isEditable())
            combo->setEditText(v.value);
        else if (const int index = combo->findText(v.value); index >= 0)
            combo->setCurrentIndex(index);
        return true;
    }
    return setCaption(o, v.value);
}

std::optional<QString> readContents(QObject* o)
{
    if (auto* line = qobject_cast<QLineEdit*>(o))
        return line->text();
    if (auto* text = qobject_cast<QPlainTextEdit*>(o))
        return text->toPlainText();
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
    const QVariant stored = o->property(key);
    if (stored.isValid() && toQColor(OrvColour(stored.toInt())).rgb() == shown.rgb())
        return colourText(OrvColour(stored.toInt()));
    return colourText(fromQColor(shown));
}

bool writeColour(QObject* o, bool background, OrvColour colour)
{
    const QColor shown = toQColor(colour);
    if (auto* surface = qobject_cast<DrawingSurface*>(o)) {
        if (background)
            surface->setBackColour(shown);
        else
            surface->foreColour = shown;
    } else if (auto* shape = qobject_cast<ShapeWidget*>(o)) {
        if (background) {
            shape->FillColour = shown;
            shape->Filled = true;
        } else {
            shape->BorderColour = shown;
        }
        shape->update();
    } else if (auto* w = qobject_cast<QWidget*>(o)) {
        QPalette palette = w->palette();
        static constexpr QPalette::ColorRole backRoles[] = {QPalette::Window, QPalette::Button, QPalette::Base};
        static constexpr QPalette::ColorRole foreRoles[] = {QPalette::WindowText, QPalette::ButtonText,
                                                           QPalette::Text};
        for (QPalette::ColorRole role : background ? backRoles : foreRoles)
            palette.setColor(role, shown);
        w->setPalette(palette);
        if (background && !isLabel(o))   // a label keeps its own transparency setting
            w->setAutoFillBackground(true);
    } else {
        return false;
    }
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
    if (auto* label = qobject_cast<QLabel*>(w); label && isLabel(w) && labelSizesItself(label))
        label->adjustSize();
    return true;
}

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
    DockKeeper(QWidget* docked) : QObject(docked), docked_(docked)
    {
        if (docked->parentWidget())
            docked->parentWidget()->installEventFilter(this);
    }
    static void place(QWidget* w)
    {
        QWidget* parent = w->parentWidget();
        if (!parent)
            return;
        const QSize room = parent->size();
        switch (w->property(kDocking).toInt()) {
        case 1: w->setGeometry(0, 0, room.width(), w->height()); break;
        case 2: w->setGeometry(0, room.height() - w->height(), room.width(), w->height()); break;
        case 3: w->setGeometry(0, 0, w->width(), room.height()); break;
        case 4: w->setGeometry(room.width() - w->width(), 0, w->width(), room.height()); break;
        default: break;
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize && watched == docked_->parentWidget())
            place(docked_);
        return false;
    }

private:
    QWidget* docked_;
};

void writeDocking(QWidget* w, int docking)
{
    if (docking < 0 || docking > 4)
        return;
    w->setProperty(kDocking, docking);
    if (docking != 0 && !w->findChild<DockKeeper*>(QString(), Qt::FindDirectChildrenOnly))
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
    if (!container || !isContainer(container) || container == w || w->isAncestorOf(container))
        return;
    const bool visible = !w->isHidden();
    const QPoint at = w->pos();
    w->setParent(container);
    w->move(at);
    w->setVisible(visible);
}

// The persistent image and drawing context of a surface stand as one handle of
// their own, apart from the window handle.
int imageHandle(QObject* o)
{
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
        const int kind = o->property("orvKindCounter").toInt();
        return kind > 0 && kind < int(gui.KindCounters.size()) ? gui.KindCounters[kind] : 0;
    }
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

} // namespace

bool commonWrite(Engine& e, QObject* o, const QString& property, const PropertyValue& v)
{
    if (property == u"情報") {
        o->setProperty(kInfo, v.value);
        return true;
    }
    auto* w = qobject_cast<QWidget*>(o);
    if (property == u"内容")
        return writeContents(e, o, v);
    if (property == u"名前")
        return setCaption(o, v.value);
    if (property == u"色" || property == u"背景") {
        const bool background = property == u"背景";
        if (background && arrayOf(o) == ControlArray::Command1)
            setGraphicalButton(e, o, true);
        return writeColour(o, background, colourValue(e, v.value));
    }
    if (property == u"塗りつぶし色") {
        const QColor fill = toQColor(colourValue(e, v.value));
        if (auto* surface = qobject_cast<DrawingSurface*>(o))
            surface->fillColour = fill;
        else if (auto* shape = qobject_cast<ShapeWidget*>(o)) {
            shape->FillColour = fill;
            shape->update();
        } else
            return false;
        return true;
    }
    if (property == u"透明色") {
        if (!qobject_cast<QPushButton*>(o) && arrayOf(o) != ControlArray::Image1)
            return false;
        o->setProperty(kMaskColour, int(colourValue(e, v.value)));
        const QString picture = o->property(kPicturePath).toString();
        if (!picture.isEmpty())
            loadPicture(e, o, picture);   // shows the picture again with the mask
        return true;
    }
    if (property == u"絵") {
        if (!canShowPicture(o))
            return false;
        const QString path = v.value;
        if (qobject_cast<QPushButton*>(o))
            setGraphicalButton(e, o, !trimBlanks(path).isEmpty());
        loadPicture(e, o, path);
        return true;
    }
    if (!w)
        return false;
    if (writePlace(e, w, property, v))
        return true;
    if (property == u"表示") {
        w->setVisible(v.isOn());
        if (v.isOn() && !w->isWindow())
            revealWindow(e, w);
        return true;
    }
    if (property == u"有効") {
        w->setEnabled(v.isOn());
        return true;
    }
    if (property == u"マウスカーソル") {
        setObjectPointer(w, v.value);
        return true;
    }
    if (property == u"ヒント") {
        w->setToolTip(v.value);
        return true;
    }
    if (property == u"タブインデックス") {
        if (const auto n = shortValue(v.number); n && *n >= 0) {
            w->setProperty(kTabIndex, *n);
            applyTabOrder(w);
        }
        return true;
    }
    if (property == u"タブ移動") {
        w->setFocusPolicy(v.isOn() ? Qt::StrongFocus : Qt::ClickFocus);
        return true;
    }
    if (writeFont(w, property, v))
        return true;
    if (property == u"階層") {
        if (v.number == 0)
            w->raise();
        else if (v.number == 1)
            w->lower();
        return true;
    }
    if (property == u"ドラッグ＆ドロップ") {
        if (v.number == 0 || v.number == 1)
            w->setAcceptDrops(v.number == 1);
        return true;
    }
    if (property == u"配置") {
        writeDocking(w, listIndex(v, dockingWords()));
        return true;
    }
    if (property == u"表示場所") {
        moveInto(e, w, v.raw);
        return true;
    }
    return false;
}

std::optional<QString> commonRead(Engine& e, QObject* o, const QString& property)
{
    if (property == u"情報")
        return o->property(kInfo).toString();
    if (property == u"オブジェクト名")
        return objectScriptName(e, o);
    if (property == u"オブジェクト番号")
        return QString::number(arrayIndex(o));
    if (property == u"オブジェクト数")
        return QString::number(objectCount(e, o));
    if (property == u"内容")
        return readContents(o);
    if (property == u"名前")
        return captionOf(o);
    if (property == u"色" || property == u"背景")
        return readColour(o, property == u"背景");
    if (property == u"透明色") {
        if (!qobject_cast<QPushButton*>(o) && arrayOf(o) != ControlArray::Image1)
            return std::nullopt;
        const QVariant mask = o->property(kMaskColour);
        return colourText(mask.isValid() ? OrvColour(mask.toInt()) : OrvColour(0xC0C0C0));
    }
    auto* w = qobject_cast<QWidget*>(o);
    if (!w)
        return std::nullopt;
    if (property == u"絵") {
        if (!canShowPicture(o))
            return std::nullopt;
        return o->property(kPicturePath).toString();
    }
    if (const auto place = readPlace(w, property))
        return place;
    if (property == u"表示")
        return truthText(!w->isHidden());
    if (property == u"有効")
        return truthText(!w->testAttribute(Qt::WA_ForceDisabled));
    if (property == u"マウスカーソル")
        return pointerText(w);
    if (property == u"ヒント")
        return w->toolTip();
    if (property == u"タブインデックス")
        return QString::number(w->property(kTabIndex).toInt());
    if (const auto font = readFont(w, property))
        return font;
    if (property == u"ハンドル")
        return QString::number(handleOf(w));
    if (property == u"イメージ" || property == u"ＤＣハンドル" || property == u"コンテキストハンドル") {
        if (!qobject_cast<DrawingSurface*>(w))
            return std::nullopt;
        return QString::number(imageHandle(w));
    }
    if (property == u"ドラッグ＆ドロップ")
        return truthText(w->acceptDrops());
    if (property == u"配置")
        return wordOfIndex(w->property(kDocking).toInt(), dockingWords());
    if (property == u"表示場所")
        return w->parentWidget() ? objectScriptName(e, w->parentWidget()) : QString();
    return std::nullopt;
}

} // namespace orv
