// The short property lists of the simple kinds: buttons, labels, images,
// timers, shapes, check and option buttons, scroll bars, progress bars and
// picture boxes. Each kind is asked before the common list.
#include "gui/property_rows.h"

#include "engine/engine.h"
#include "engine/errors.h"
#include "engine/evaluate.h"
#include "engine/text_helpers.h"
#include "graphics/colours.h"
#include "gui/control_kinds.h"
#include "gui/picture_box.h"
#include "gui/shape_widget.h"

#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QShortcut>
#include <QTimer>

#include <algorithm>
#include <climits>

namespace orv {

namespace {

// Settings that the Qt widgets lack are stored as dynamic properties under these names. A property
// never written reads as invalid, and each read function substitutes its own default for that
// case.
constexpr char kAutoSize[] = "orvAutoSize";
constexpr char kMnemonic[] = "orvMnemonic";
constexpr char kBorderStyle[] = "orvBorderStyle";
constexpr char kProgressLook[] = "orvProgressLook";
constexpr char kBorder[] = "orvBorder";
constexpr char kPersistent[] = "orvPersistent";
constexpr char kDrawMode[] = "orvDrawMode";
constexpr char kDrawStyle[] = "orvDrawStyle";
constexpr char kScale[] = "orvScale";
constexpr char kDefaultKey[] = "orvDefaultKey";
constexpr char kCancelKey[] = "orvCancelKey";
constexpr char kEnabled[] = "orvEnabled";

// The word lists are built once as function statics; a word's position is the value that listIndex
// and wordOfIndex convert it to and from.
QStringList words(std::initializer_list<const char16_t*> list)
{
    QStringList result;
    for (const char16_t* word : list)
        result.append(QString::fromUtf16(word));
    return result;
}

const QStringList& alignmentWords()
{
    static const QStringList w = words({u"左", u"右", u"中央"});
    return w;
}
const QStringList& shapeWords()
{
    // Positions 4 and 5 hold the same word, so a ShapeNumber of 5 reads back as the same word as
    // 4.
    static const QStringList w = words({u"長方形", u"正方形", u"楕円", u"円", u"丸めの長方形", u"丸めの長方形"});
    return w;
}
const QStringList& orientationWords()
{
    static const QStringList w = words({u"水平", u"垂直"});
    return w;
}
const QStringList& progressLookWords()
{
    static const QStringList w = words({u"枠", u"棒"});
    return w;
}
const QStringList& scaleWords()
{
    static const QStringList w = words({u"標準", u"印刷用", u"ミリメートル", u"センチメートル"});
    return w;
}

// ---- buttons

// Enter (default button) and Escape (cancel button) press the button from
// anywhere in its window, text boxes included.
void setWindowKey(QPushButton* button, const char* name, QList<QKeySequence> keys, bool on)
{
    // The shortcut is found by object name among the button's direct children, so each name has at
    // most one per button. Turning it off deletes it, which does nothing when none exists, and
    // turning it on twice keeps the first.
    QShortcut* shortcut = button->findChild<QShortcut*>(QLatin1String(name), Qt::FindDirectChildrenOnly);
    if (!on) {
        delete shortcut;
        return;
    }
    if (shortcut)
        return;
    shortcut = new QShortcut(button);
    shortcut->setObjectName(QLatin1String(name));
    shortcut->setKeys(keys);
    // With a window context the keys act while any widget of the button's window has focus.
    shortcut->setContext(Qt::WindowShortcut);
    // A hidden or disabled button ignores the key. animateClick presses the button visibly and
    // emits clicked as a user's click would. The shortcut is the button's child, so it is
    // destroyed with the button.
    QObject::connect(shortcut, &QShortcut::activated, button, [button] {
        if (button->isVisible() && button->isEnabled())
            button->animateClick();
    });
}

bool hasWindowKey(const QPushButton* button, const char* name)
{
    return button->findChild<QShortcut*>(QLatin1String(name), Qt::FindDirectChildrenOnly) != nullptr;
}

QPushButton* button(const PropertyCall& c) { return static_cast<QPushButton*>(c.object); }

bool writeDefaultKey(const PropertyCall& c, const PropertyValue& v)
{
    button(c)->setDefault(v.isOn());
    // Both the main Return key and the keypad Enter press the button.
    setWindowKey(button(c), kDefaultKey, {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}, v.isOn());
    return true;
}
// The read reports whether the shortcut exists, not Qt's default flag.
std::optional<QString> readDefaultKey(const PropertyCall& c) { return truthText(hasWindowKey(button(c), kDefaultKey)); }

bool writeCancelKey(const PropertyCall& c, const PropertyValue& v)
{
    setWindowKey(button(c), kCancelKey, {QKeySequence(Qt::Key_Escape)}, v.isOn());
    return true;
}
std::optional<QString> readCancelKey(const PropertyCall& c) { return truthText(hasWindowKey(button(c), kCancelKey)); }

// ---- labels

QLabel* label(const PropertyCall& c) { return qobject_cast<QLabel*>(c.object); }

bool writeTransparent(const PropertyCall& c, const PropertyValue& v)
{
    // Only exactly 1 makes the label transparent; any other number, 2 included, turns the
    // background fill back on.
    const bool transparent = v.number == 1;
    label(c)->setAttribute(Qt::WA_TranslucentBackground, transparent);
    label(c)->setAutoFillBackground(!transparent);
    label(c)->update();
    return true;
}
// The read follows autoFillBackground, so any label whose fill is off reads as transparent,
// whether or not this property was written.
std::optional<QString> readTransparent(const PropertyCall& c) { return truthText(!label(c)->autoFillBackground()); }

bool writeLabelAutoSize(const PropertyCall& c, const PropertyValue& v)
{
    // The flag is kept for labelSizesItself to report; switching it off leaves the label at its
    // current size.
    label(c)->setProperty(kAutoSize, v.isOn());
    if (v.isOn())
        label(c)->adjustSize();
    return true;
}
std::optional<QString> readLabelAutoSize(const PropertyCall& c) { return truthText(labelSizesItself(label(c))); }

bool writeLabelAlignment(const PropertyCall& c, const PropertyValue& v)
{
    static constexpr Qt::Alignment aligned[] = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter};
    const int index = listIndex(v, alignmentWords());
    // Positions follow alignmentWords, and the vertical alignment is always top.
    if (index >= 0 && index <= 2)
        label(c)->setAlignment(aligned[index] | Qt::AlignTop);
    return true;
}
std::optional<QString> readLabelAlignment(const PropertyCall& c)
{
    const Qt::Alignment h = label(c)->alignment() & Qt::AlignHorizontal_Mask;
    // Right is tested before centre, and any other horizontal alignment reads as 左.
    return wordOfIndex(h & Qt::AlignRight ? 1 : h & Qt::AlignHCenter ? 2 : 0, alignmentWords());
}

bool writeMnemonic(const PropertyCall& c, const PropertyValue& v)
{
    // The flag is stored first and the caption is then shown again, so the change takes effect at
    // once; a label never written reads as on.
    label(c)->setProperty(kMnemonic, v.isOn());
    showLabelCaption(label(c), labelCaption(label(c)));
    return true;
}
std::optional<QString> readMnemonic(const PropertyCall& c)
{
    const QVariant mnemonic = label(c)->property(kMnemonic);
    return truthText(!mnemonic.isValid() || mnemonic.toBool());
}

bool writeLabelWrap(const PropertyCall& c, const PropertyValue& v)
{
    label(c)->setWordWrap(v.isOn());
    return true;
}
std::optional<QString> readLabelWrap(const PropertyCall& c) { return truthText(label(c)->wordWrap()); }

// ---- images

bool writeScaled(const PropertyCall& c, const PropertyValue& v)
{
    label(c)->setScaledContents(v.isOn());
    return true;
}
std::optional<QString> readScaled(const PropertyCall& c) { return truthText(label(c)->hasScaledContents()); }

// ---- timers

QTimer* timer(const PropertyCall& c) { return static_cast<QTimer*>(c.object); }

bool writeInterval(const PropertyCall& c, const PropertyValue& v)
{
    // Out-of-range values warn but still go on: -5 warns and is clamped to 0, while 70000 warns
    // and runs the timer every 70 seconds.
    if (v.number > 60000)
        reportError(c.e, msgtext::TimerOverOneMinute, IconWarning, v.value);
    else if (v.number < 0)
        reportError(c.e, msgtext::TimerIntervalInvalid, IconWarning, v.value);
    // The value is assigned all the same; 0 stops the timer, as an interval of 0 does.
    const double ms = std::clamp(v.number, 0.0, double(INT_MAX));
    // The fraction is dropped, so 1500.7 sets 1500 ms.
    timer(c)->setInterval(int(ms));
    if (ms == 0)
        timer(c)->stop();
    else if (timer(c)->property(kEnabled).toBool() || !timer(c)->property(kEnabled).isValid())
        timer(c)->start();
    return true;
}
std::optional<QString> readInterval(const PropertyCall& c) { return QString::number(timer(c)->interval()); }

bool writeTimerEnabled(const PropertyCall& c, const PropertyValue& v)
{
    timer(c)->setProperty(kEnabled, v.isOn());
    // Enabling with interval 0 leaves the timer stopped but stores the flag, so a later positive
    // interval starts it.
    if (v.isOn() && timer(c)->interval() > 0)
        timer(c)->start();
    else
        timer(c)->stop();
    return true;
}
std::optional<QString> readTimerEnabled(const PropertyCall& c)
{
    const QVariant enabled = timer(c)->property(kEnabled);
    // Until the flag is written, the read reports whether the timer is running.
    return truthText(enabled.isValid() ? enabled.toBool() : timer(c)->isActive());
}

// ---- shapes

ShapeWidget* shape(const PropertyCall& c) { return qobject_cast<ShapeWidget*>(c.object); }

// A line's box follows its width; every change repaints.
bool reshaped(ShapeWidget* s)
{
    // Setting a line to its own line makes its box be computed again with the new border width;
    // other kinds are only repainted.
    if (s->kind() == ShapeWidget::Kind::Line)
        s->setLine(s->line());
    s->update();
    return true;
}

bool writeShapeForm(const PropertyCall& c, const PropertyValue& v)
{
    // Only the Shape kind takes 形; other kinds get false here, and their read gives no value.
    if (shape(c)->kind() != ShapeWidget::Kind::Shape)
        return false;
    const int index = listIndex(v, shapeWords());
    // A word outside the list leaves the shape unchanged, though it is still repainted.
    if (index >= 0 && index <= 5)
        shape(c)->ShapeNumber = index;
    return reshaped(shape(c));
}
std::optional<QString> readShapeForm(const PropertyCall& c)
{
    if (shape(c)->kind() != ShapeWidget::Kind::Shape)
        return std::nullopt;
    return wordOfIndex(shape(c)->ShapeNumber, shapeWords());
}

bool writeBorderWidth(const PropertyCall& c, const PropertyValue& v)
{
    // A value that shortValue rejects, or a negative one, leaves the width unchanged.
    if (const auto width = shortValue(v.number); width && *width >= 0)
        shape(c)->BorderWidth = *width;
    return reshaped(shape(c));
}
std::optional<QString> readBorderWidth(const PropertyCall& c) { return QString::number(shape(c)->BorderWidth); }

bool writeBorderColour(const PropertyCall& c, const PropertyValue& v)
{
    shape(c)->BorderColour = toQColor(colourValue(c.e, v.value));
    return reshaped(shape(c));
}
std::optional<QString> readBorderColour(const PropertyCall& c)
{
    return colourText(fromQColor(shape(c)->BorderColour));
}

bool writeBorderStyle(const PropertyCall& c, const PropertyValue& v)
{
    // Only styles 0 to 6 are stored; a shape never written reads as 1.
    if (const auto style = shortValue(v.number); style && *style >= 0 && *style <= 6)
        shape(c)->setProperty(kBorderStyle, *style);
    return reshaped(shape(c));
}
std::optional<QString> readBorderStyle(const PropertyCall& c)
{
    const QVariant style = shape(c)->property(kBorderStyle);
    return QString::number(style.isValid() ? style.toInt() : 1);
}

// ---- check and option buttons

bool writeChecked(const PropertyCall& c, const PropertyValue& v)
{
    auto* button = qobject_cast<QAbstractButton*>(c.object);
    if (!button)
        return false;
    if (auto* check = qobject_cast<QCheckBox*>(button)) {
        // Check boxes take 0, 1 or 2 and ignore other numbers. Writing 2 turns tristate on, and it
        // stays on after a later 0 or 1 because the current setting is ORed in.
        if (v.number == 0 || v.number == 1 || v.number == 2) {
            check->setTristate(v.number == 2 || check->isTristate());
            check->setCheckState(v.number == 0 ? Qt::Unchecked : v.number == 1 ? Qt::Checked : Qt::PartiallyChecked);
        }
    } else {
        // Option buttons and other buttons take only on or off.
        button->setChecked(v.isOn());
    }
    return true;
}

std::optional<QString> readChecked(const PropertyCall& c)
{
    auto* button = qobject_cast<QAbstractButton*>(c.object);
    if (!button)
        return std::nullopt;
    if (auto* check = qobject_cast<QCheckBox*>(button))
        return QString::number(check->checkState() == Qt::Unchecked ? 0 : check->checkState() == Qt::Checked ? 1 : 2);
    return truthText(button->isChecked());
}

// ---- scroll bars and progress bars

enum class Range { Maximum, Minimum, Value };

Range rangeOf(const QString& name)
{
    // Maximum and minimum each have two spellings; any other name, 数字 included, means the value.
    if (name == u"最大値" || name == u"最高値")
        return Range::Maximum;
    if (name == u"最小値" || name == u"最低値")
        return Range::Minimum;
    return Range::Value;
}

// Maximum, minimum and value of a bar; the value is held at the maximum.
void setRange(QAbstractSlider* bar, const QString& name, int n)
{
    switch (rangeOf(name)) {
    case Range::Maximum: bar->setMaximum(n); break;
    case Range::Minimum: bar->setMinimum(n); break;
    // The value is capped at the maximum here, so with a maximum of 100, writing 150 sets 100.
    case Range::Value: bar->setValue(std::min(n, bar->maximum())); break;
    }
}

void setRange(QProgressBar* bar, const QString& name, int n)
{
    switch (rangeOf(name)) {
    case Range::Maximum: bar->setMaximum(n); break;
    case Range::Minimum: bar->setMinimum(n); break;
    case Range::Value: bar->setValue(std::min(n, bar->maximum())); break;
    }
}

template <typename Bar>
QString rangeText(const Bar* bar, const QString& name)
{
    switch (rangeOf(name)) {
    case Range::Maximum: return QString::number(bar->maximum());
    case Range::Minimum: return QString::number(bar->minimum());
    case Range::Value: break;
    }
    return QString::number(bar->value());
}

QScrollBar* scrollBar(const PropertyCall& c) { return qobject_cast<QScrollBar*>(c.object); }

// Scroll bars take 16-bit numbers only; a larger one is refused with a message.
std::optional<int> barNumber(const PropertyCall& c, const PropertyValue& v)
{
    const std::optional<int> n = shortValue(v.number);
    // A rejected number is reported and yields no value, so the caller leaves the bar unchanged
    // yet still answers true.
    if (!n)
        reportError(c.e, msgtext::PropertyNumberTooLarge, IconError);
    return n;
}

bool writeScrollRange(const PropertyCall& c, const PropertyValue& v)
{
    // The row answers false when the object is not a scroll bar, and the read gives no value.
    if (!scrollBar(c))
        return false;
    if (const auto n = barNumber(c, v))
        setRange(scrollBar(c), c.name, *n);
    return true;
}
std::optional<QString> readScrollRange(const PropertyCall& c)
{
    if (!scrollBar(c))
        return std::nullopt;
    return rangeText(scrollBar(c), c.name);
}

bool writeLargeStep(const PropertyCall& c, const PropertyValue& v)
{
    if (!scrollBar(c))
        return false;
    if (const auto n = barNumber(c, v))
        scrollBar(c)->setPageStep(std::max(*n, 1));
    return true;
}
std::optional<QString> readLargeStep(const PropertyCall& c)
{
    return scrollBar(c) ? std::optional(QString::number(scrollBar(c)->pageStep())) : std::nullopt;
}

bool writeSmallStep(const PropertyCall& c, const PropertyValue& v)
{
    if (!scrollBar(c))
        return false;
    if (const auto n = barNumber(c, v))
        scrollBar(c)->setSingleStep(std::max(*n, 1));
    return true;
}
std::optional<QString> readSmallStep(const PropertyCall& c)
{
    return scrollBar(c) ? std::optional(QString::number(scrollBar(c)->singleStep())) : std::nullopt;
}

QProgressBar* progressBar(const PropertyCall& c) { return static_cast<QProgressBar*>(c.object); }

bool writeProgressRange(const PropertyCall& c, const PropertyValue& v)
{
    // Unlike scroll bars, progress bars take any number, clamped to the int range, so 3e10 becomes
    // INT_MAX.
    const double clamped = std::clamp(v.number, double(INT_MIN), double(INT_MAX));
    setRange(progressBar(c), c.name, int(clamped));
    return true;
}
std::optional<QString> readProgressRange(const PropertyCall& c) { return rangeText(progressBar(c), c.name); }

bool writeOrientation(const PropertyCall& c, const PropertyValue& v)
{
    const int index = listIndex(v, orientationWords());
    // Only the two words are accepted; anything else leaves the orientation unchanged.
    if (index == 0 || index == 1)
        progressBar(c)->setOrientation(index == 0 ? Qt::Horizontal : Qt::Vertical);
    return true;
}
std::optional<QString> readOrientation(const PropertyCall& c)
{
    return wordOfIndex(progressBar(c)->orientation() == Qt::Horizontal ? 0 : 1, orientationWords());
}

bool writeProgressLook(const PropertyCall& c, const PropertyValue& v)
{
    const int index = listIndex(v, progressLookWords());
    if (index == 0 || index == 1) {
        // The look is stored on the bar, and either look hides the percentage text; a bar never
        // written reads as 枠, since an invalid property converts to 0.
        progressBar(c)->setProperty(kProgressLook, index);
        progressBar(c)->setTextVisible(false);
    }
    return true;
}
std::optional<QString> readProgressLook(const PropertyCall& c)
{
    return wordOfIndex(progressBar(c)->property(kProgressLook).toInt(), progressLookWords());
}

// ---- picture boxes

PictureBox* pictureBox(const PropertyCall& c) { return qobject_cast<PictureBox*>(c.object); }

bool writePictureAutoSize(const PropertyCall& c, const PropertyValue& v)
{
    if (!pictureBox(c))
        return false;
    pictureBox(c)->AutoSize = v.isOn();
    return true;
}
std::optional<QString> readPictureAutoSize(const PropertyCall& c)
{
    return pictureBox(c) ? std::optional(truthText(pictureBox(c)->AutoSize)) : std::nullopt;
}

// 枠, 再描画, 描画モード, 描画スタイル are kept on the box for the drawing code.
const char* drawingKey(const QString& name)
{
    // Any name other than the first three maps to the 描画スタイル key.
    return name == u"枠"           ? kBorder
           : name == u"再描画"     ? kPersistent
           : name == u"描画モード" ? kDrawMode
                                   : kDrawStyle;
}

} // namespace

bool writeDrawingSetting(const PropertyCall& c, const PropertyValue& v)
{
    // Only drawing surfaces take these settings; any other object answers false.
    auto* surface = qobject_cast<DrawingSurface*>(c.object);
    if (!surface)
        return false;
    if (const auto n = shortValue(v.number))
        c.object->setProperty(drawingKey(c.name), c.name == u"再描画" ? int(v.isOn()) : *n);
    surface->update();
    return true;
}

std::optional<QString> readDrawingSetting(const PropertyCall& c)
{
    const QVariant stored = c.object->property(drawingKey(c.name));
    // An unset 再描画 reads as on and an unset 描画モード as 13, while an unset 枠 or 描画スタイル reads as 0.
    if (c.name == u"再描画")
        return truthText(!stored.isValid() || stored.toBool());
    if (c.name == u"描画モード")
        return QString::number(stored.isValid() ? stored.toInt() : 13);   // copy pen
    return QString::number(stored.toInt());
}

bool writeScale(const PropertyCall& c, const PropertyValue& v)
{
    const int index = listIndex(v, scaleWords());
    // A word outside the four leaves the scale unchanged; scaleOf reads an unset scale as 0, 標準.
    if (index >= 0 && index <= 3)
        c.object->setProperty(kScale, index);
    return true;
}

int scaleOf(const QObject* surface)
{
    return surface->property(kScale).toInt();
}

std::optional<QString> readScale(const PropertyCall& c)
{
    const int scale = scaleOf(c.object);
    // A stored scale outside 0 to 3 reads as an empty text.
    return scale >= 0 && scale <= 3 ? scaleWords()[scale] : QString();
}

// Rows of each kind, in the order the kinds are listed.
const PropertyRow kButtonProperties[] = {
    {"エンター", readDefaultKey, writeDefaultKey},
    {"キャンセル", readCancelKey, writeCancelKey},
};
const PropertyRow kLabelProperties[] = {
    {"透明化", readTransparent, writeTransparent},
    {"自動調整", readLabelAutoSize, writeLabelAutoSize},
    {"表示位置", readLabelAlignment, writeLabelAlignment},
    {"アクセスキー", readMnemonic, writeMnemonic},
    {"折り返し", readLabelWrap, writeLabelWrap},
};
const PropertyRow kImageProperties[] = {
    {"拡大縮小", readScaled, writeScaled},
};
const PropertyRow kTimerProperties[] = {
    {"時間,間隔", readInterval, writeInterval},
    {"有効", readTimerEnabled, writeTimerEnabled},
};
const PropertyRow kShapeProperties[] = {
    {"形", readShapeForm, writeShapeForm},
    {"線の太さ", readBorderWidth, writeBorderWidth},
    {"線の色", readBorderColour, writeBorderColour},
    {"線の種類", readBorderStyle, writeBorderStyle},
};
const PropertyRow kCheckProperties[] = {
    {"チェック", readChecked, writeChecked},
};
// One row serves five names; the handlers tell maximum, minimum and value apart by c.name through
// rangeOf.
const PropertyRow kScrollBarProperties[] = {
    {"最大幅", readLargeStep, writeLargeStep},
    {"最小幅", readSmallStep, writeSmallStep},
    {"最大値,最高値,最小値,最低値,数字", readScrollRange, writeScrollRange},
};
const PropertyRow kProgressProperties[] = {
    {"方向", readOrientation, writeOrientation},
    {"見た目,スタイル", readProgressLook, writeProgressLook},
    {"最大値,最高値,最小値,最低値,数字", readProgressRange, writeProgressRange},
};
// 自動調整 also appears among the label rows; each kind's table is separate, so the name reaches
// different handlers for labels and picture boxes.
const PropertyRow kPictureProperties[] = {
    {"自動調整", readPictureAutoSize, writePictureAutoSize},
    {"枠,再描画,描画モード,描画スタイル", readDrawingSetting, writeDrawingSetting},
    {"座標", readScale, writeScale},
};

// Each function answers its own table; the tables are namespace-scope constants that last for the
// whole run.
PropertyFamily buttonProperties() { return kButtonProperties; }
PropertyFamily labelProperties() { return kLabelProperties; }
PropertyFamily imageProperties() { return kImageProperties; }
PropertyFamily timerProperties() { return kTimerProperties; }
PropertyFamily shapeProperties() { return kShapeProperties; }
PropertyFamily checkProperties() { return kCheckProperties; }
PropertyFamily scrollBarProperties() { return kScrollBarProperties; }
PropertyFamily progressProperties() { return kProgressProperties; }
PropertyFamily pictureProperties() { return kPictureProperties; }

} // namespace orv
