// The short property lists of the simple kinds: buttons, labels, images,
// timers, shapes, check and option buttons, scroll bars, progress bars and
// picture boxes. Each kind is asked after the common list.
#include "gui/property_values.h"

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
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, button, [button] {
        if (button->isVisible() && button->isEnabled())
            button->animateClick();
    });
}

bool hasWindowKey(const QPushButton* button, const char* name)
{
    return button->findChild<QShortcut*>(QLatin1String(name), Qt::FindDirectChildrenOnly) != nullptr;
}

bool buttonWrite(QPushButton* button, const QString& property, const PropertyValue& v)
{
    if (property == u"エンター") {
        button->setDefault(v.isOn());
        setWindowKey(button, kDefaultKey, {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}, v.isOn());
        return true;
    }
    if (property == u"キャンセル") {
        setWindowKey(button, kCancelKey, {QKeySequence(Qt::Key_Escape)}, v.isOn());
        return true;
    }
    return false;
}

std::optional<QString> buttonRead(QPushButton* button, const QString& property)
{
    if (property == u"エンター")
        return truthText(hasWindowKey(button, kDefaultKey));
    if (property == u"キャンセル")
        return truthText(hasWindowKey(button, kCancelKey));
    return std::nullopt;
}

// ---- labels

bool labelWrite(QLabel* label, const QString& property, const PropertyValue& v)
{
    if (property == u"透明化") {
        const bool transparent = v.number == 1;
        label->setAttribute(Qt::WA_TranslucentBackground, transparent);
        label->setAutoFillBackground(!transparent);
        label->update();
        return true;
    }
    if (property == u"自動調整") {
        label->setProperty(kAutoSize, v.isOn());
        if (v.isOn())
            label->adjustSize();
        return true;
    }
    if (property == u"表示位置") {
        static constexpr Qt::Alignment aligned[] = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter};
        const int index = listIndex(v, alignmentWords());
        if (index >= 0 && index <= 2)
            label->setAlignment(aligned[index] | Qt::AlignTop);
        return true;
    }
    if (property == u"アクセスキー") {
        label->setProperty(kMnemonic, v.isOn());
        showLabelCaption(label, labelCaption(label));
        return true;
    }
    if (property == u"折り返し") {
        label->setWordWrap(v.isOn());
        return true;
    }
    return false;
}

std::optional<QString> labelRead(QLabel* label, const QString& property)
{
    if (property == u"透明化")
        return truthText(!label->autoFillBackground());
    if (property == u"自動調整")
        return truthText(labelSizesItself(label));
    if (property == u"表示位置") {
        const Qt::Alignment h = label->alignment() & Qt::AlignHorizontal_Mask;
        return wordOfIndex(h & Qt::AlignRight ? 1 : h & Qt::AlignHCenter ? 2 : 0, alignmentWords());
    }
    if (property == u"アクセスキー") {
        const QVariant mnemonic = label->property(kMnemonic);
        return truthText(!mnemonic.isValid() || mnemonic.toBool());
    }
    if (property == u"折り返し")
        return truthText(label->wordWrap());
    return std::nullopt;
}

// ---- timers

bool timerWrite(Engine& e, QTimer* timer, const QString& property, const PropertyValue& v)
{
    if (property == u"時間" || property == u"間隔") {
        if (v.number > 60000)
            reportError(e, msgtext::TimerOverOneMinute, IconWarning, v.value);
        else if (v.number < 0)
            reportError(e, msgtext::TimerIntervalInvalid, IconWarning, v.value);
        // The value is assigned all the same; 0 stops the timer, as an interval of 0 does.
        const double ms = std::clamp(v.number, 0.0, double(INT_MAX));
                timer->setInterval(int(ms));
        if (ms == 0)
            timer->stop();
        else if (timer->property(kEnabled).toBool() || !timer->property(kEnabled).isValid())
            timer->start();
        return true;
    }
    if (property == u"有効") {
        timer->setProperty(kEnabled, v.isOn());
        if (v.isOn() && timer->interval() > 0)
            timer->start();
        else
            timer->stop();
        return true;
    }
    return false;
}

std::optional<QString> timerRead(QTimer* timer, const QString& property)
{
    if (property == u"時間" || property == u"間隔")
        return QString::number(timer->interval());
    if (property == u"有効") {
        const QVariant enabled = timer->property(kEnabled);
        return truthText(enabled.isValid() ? enabled.toBool() : timer->isActive());
    }
    return std::nullopt;
}

// ---- shapes

bool shapeWrite(Engine& e, ShapeWidget* shape, const QString& property, const PropertyValue& v)
{
    if (property == u"形" && shape->kind() == ShapeWidget::Kind::Shape) {
        const int index = listIndex(v, shapeWords());
        if (index >= 0 && index <= 5)
            shape->ShapeNumber = index;
    } else if (property == u"線の太さ") {
        if (const auto width = shortValue(v.number); width && *width >= 0)
            shape->BorderWidth = *width;
    } else if (property == u"線の色") {
        shape->BorderColour = toQColor(colourValue(e, v.value));
    } else if (property == u"線の種類") {
        if (const auto style = shortValue(v.number); style && *style >= 0 && *style <= 6)
            shape->setProperty(kBorderStyle, *style);
    } else {
        return false;
    }
    if (shape->kind() == ShapeWidget::Kind::Line)
        shape->setLine(shape->line());   // the box around the line follows the width
    shape->update();
    return true;
}

std::optional<QString> shapeRead(ShapeWidget* shape, const QString& property)
{
    if (property == u"形" && shape->kind() == ShapeWidget::Kind::Shape)
        return wordOfIndex(shape->ShapeNumber, shapeWords());
    if (property == u"線の太さ")
        return QString::number(shape->BorderWidth);
    if (property == u"線の色")
        return colourText(fromQColor(shape->BorderColour));
    if (property == u"線の種類") {
        const QVariant style = shape->property(kBorderStyle);
        return QString::number(style.isValid() ? style.toInt() : 1);
    }
    return std::nullopt;
}

// ---- check and option buttons

bool checkWrite(QAbstractButton* button, const QString& property, const PropertyValue& v)
{
    if (property != u"チェック")
        return false;
    if (auto* check = qobject_cast<QCheckBox*>(button)) {
        if (v.number == 0 || v.number == 1 || v.number == 2) {
            check->setTristate(v.number == 2 || check->isTristate());
            check->setCheckState(v.number == 0 ? Qt::Unchecked : v.number == 1 ? Qt::Checked : Qt::PartiallyChecked);
        }
    } else {
        button->setChecked(v.isOn());
    }
    return true;
}

std::optional<QString> checkRead(QAbstractButton* button, const QString& property)
{
    if (property != u"チェック")
        return std::nullopt;
    if (auto* check = qobject_cast<QCheckBox*>(button))
        return QString::number(check->checkState() == Qt::Unchecked ? 0 : check->checkState() == Qt::Checked ? 1 : 2);
    return truthText(button->isChecked());
}

// ---- scroll bars and progress bars

// Maximum, minimum and value of a bar; the value is held at the maximum.
template <typename Bar>
bool rangeWrite(Bar* bar, const QString& property, int n)
{
    if (property == u"最大値" || property == u"最高値")
        bar->setMaximum(n);
    else if (property == u"最小値" || property == u"最低値")
        bar->setMinimum(n);
    else if (property == u"数字")
        bar->setValue(std::min(n, bar->maximum()));
    else
        return false;
    return true;
}

template <typename Bar>
std::optional<QString> rangeRead(Bar* bar, const QString& property)
{
    if (property == u"最大値" || property == u"最高値")
        return QString::number(bar->maximum());
    if (property == u"最小値" || property == u"最低値")
        return QString::number(bar->minimum());
    if (property == u"数字")
        return QString::number(bar->value());
    return std::nullopt;
}

bool isScrollBarProperty(const QString& property)
{
    static const QStringList names = words({u"最大幅", u"最小幅", u"最大値", u"最高値", u"最小値", u"最低値", u"数字"});
    return names.contains(property);
}

bool scrollBarWrite(Engine& e, QScrollBar* bar, const QString& property, const PropertyValue& v)
{
    if (!isScrollBarProperty(property))
        return false;
    const std::optional<int> n = shortValue(v.number);
    if (!n) {
        reportError(e, msgtext::PropertyNumberTooLarge, IconError);
        return true;
    }
    if (property == u"最大幅")
        bar->setPageStep(std::max(*n, 1));
    else if (property == u"最小幅")
        bar->setSingleStep(std::max(*n, 1));
    else
        rangeWrite(bar, property, *n);
    return true;
}

std::optional<QString> scrollBarRead(QScrollBar* bar, const QString& property)
{
    if (property == u"最大幅")
        return QString::number(bar->pageStep());
    if (property == u"最小幅")
        return QString::number(bar->singleStep());
    return rangeRead(bar, property);
}

bool progressWrite(QProgressBar* bar, const QString& property, const PropertyValue& v)
{
    if (property == u"方向") {
        const int index = listIndex(v, orientationWords());
        if (index == 0 || index == 1)
            bar->setOrientation(index == 0 ? Qt::Horizontal : Qt::Vertical);
        return true;
    }
    if (property == u"見た目" || property == u"スタイル") {
        const int index = listIndex(v, progressLookWords());
        if (index == 0 || index == 1) {
            bar->setProperty(kProgressLook, index);
            bar->setTextVisible(false);
        }
        return true;
    }
    const double clamped = std::clamp(v.number, double(INT_MIN), double(INT_MAX));
    return rangeWrite(bar, property, int(clamped));
}

std::optional<QString> progressRead(QProgressBar* bar, const QString& property)
{
    if (property == u"方向")
        return wordOfIndex(bar->orientation() == Qt::Horizontal ? 0 : 1, orientationWords());
    if (property == u"見た目" || property == u"スタイル")
        return wordOfIndex(bar->property(kProgressLook).toInt(), progressLookWords());
    return rangeRead(bar, property);
}

// ---- picture boxes

bool pictureWrite(PictureBox* box, const QString& property, const PropertyValue& v)
{
    if (property == u"自動調整") {
        box->AutoSize = v.isOn();
        return true;
    }
    const char* key = property == u"枠"         ? kBorder
                      : property == u"再描画"     ? kPersistent
                      : property == u"描画モード" ? kDrawMode
                      : property == u"描画スタイル" ? kDrawStyle
                                                   : nullptr;
    if (key) {
        if (const auto n = shortValue(v.number))
            box->setProperty(key, property == u"再描画" ? int(v.isOn()) : *n);
        box->update();
        return true;
    }
    if (property == u"座標") {
        const int index = listIndex(v, scaleWords());
        if (index >= 0 && index <= 3)
            box->setProperty(kScale, index);
        return true;
    }
    return false;
}

std::optional<QString> pictureRead(PictureBox* box, const QString& property)
{
    if (property == u"自動調整")
        return truthText(box->AutoSize);
    if (property == u"枠")
        return QString::number(box->property(kBorder).toInt());
    if (property == u"再描画") {
        const QVariant persistent = box->property(kPersistent);
        return truthText(!persistent.isValid() || persistent.toBool());
    }
    if (property == u"描画モード") {
        const QVariant mode = box->property(kDrawMode);
        return QString::number(mode.isValid() ? mode.toInt() : 13);   // copy pen
    }
    if (property == u"描画スタイル")
        return QString::number(box->property(kDrawStyle).toInt());
    if (property == u"座標") {
        const int scale = box->property(kScale).toInt();
        return scale >= 0 && scale <= 3 ? scaleWords()[scale] : QString();
    }
    return std::nullopt;
}

} // namespace

bool kindWrite(Engine& e, QObject* o, const QString& property, const PropertyValue& v)
{
    switch (arrayOf(o)) {
    case ControlArray::Command1:
    case ControlArray::Command2:
        if (auto* button = qobject_cast<QPushButton*>(o))
            return buttonWrite(button, property, v);
        return false;
    case ControlArray::Label1:
        if (auto* label = qobject_cast<QLabel*>(o))
            return labelWrite(label, property, v);
        return false;
    case ControlArray::Image1:
    case ControlArray::Image2:
        if (auto* image = qobject_cast<QLabel*>(o); image && property == u"拡大縮小") {
            image->setScaledContents(v.isOn());
            return true;
        }
        return false;
    case ControlArray::Timer1:
    case ControlArray::Timer2:
        if (auto* timer = qobject_cast<QTimer*>(o))
            return timerWrite(e, timer, property, v);
        return false;
    case ControlArray::Shape1:
    case ControlArray::Line1:
        if (auto* shape = qobject_cast<ShapeWidget*>(o))
            return shapeWrite(e, shape, property, v);
        return false;
    case ControlArray::Check1:
    case ControlArray::Option1:
        if (auto* button = qobject_cast<QAbstractButton*>(o))
            return checkWrite(button, property, v);
        return false;
    case ControlArray::HScroll1:
    case ControlArray::VScroll1:
        if (auto* bar = qobject_cast<QScrollBar*>(o))
            return scrollBarWrite(e, bar, property, v);
        return false;
    case ControlArray::Picture1:
        if (auto* box = qobject_cast<PictureBox*>(o))
            return pictureWrite(box, property, v);
        return false;
    default: break;
    }
    if (auto* bar = qobject_cast<QProgressBar*>(o))
        return progressWrite(bar, property, v);
    return false;
}

std::optional<QString> kindRead(Engine& e, QObject* o, const QString& property)
{
    switch (arrayOf(o)) {
    case ControlArray::Command1:
    case ControlArray::Command2:
        if (auto* button = qobject_cast<QPushButton*>(o))
            return buttonRead(button, property);
        return std::nullopt;
    case ControlArray::Label1:
        if (auto* label = qobject_cast<QLabel*>(o))
            return labelRead(label, property);
        return std::nullopt;
    case ControlArray::Image1:
    case ControlArray::Image2:
        if (auto* image = qobject_cast<QLabel*>(o); image && property == u"拡大縮小")
            return truthText(image->hasScaledContents());
        return std::nullopt;
    case ControlArray::Timer1:
    case ControlArray::Timer2:
        if (auto* timer = qobject_cast<QTimer*>(o))
            return timerRead(timer, property);
        return std::nullopt;
    case ControlArray::Shape1:
    case ControlArray::Line1:
        if (auto* shape = qobject_cast<ShapeWidget*>(o))
            return shapeRead(shape, property);
        return std::nullopt;
    case ControlArray::Check1:
    case ControlArray::Option1:
        if (auto* button = qobject_cast<QAbstractButton*>(o))
            return checkRead(button, property);
        return std::nullopt;
    case ControlArray::HScroll1:
    case ControlArray::VScroll1:
        if (auto* bar = qobject_cast<QScrollBar*>(o))
            return scrollBarRead(bar, property);
        return std::nullopt;
    case ControlArray::Picture1:
        if (auto* box = qobject_cast<PictureBox*>(o))
            return pictureRead(box, property);
        return std::nullopt;
    default: break;
    }
    if (auto* bar = qobject_cast<QProgressBar*>(o))
        return progressRead(bar, property);
    return std::nullopt;
}

} // namespace orv
