// Pictures in objects ("絵"), and the graphical style that a button needs to
// show a picture or a background colour.
//
// A button's two styles are one QPushButton, which shows pictures and colours
// in either: switching style retags the same widget between the plain and the
// graphical array instead of loading a second element, so the button keeps
// its registration, position, caption and everything else without copying.
#include "gui/property_values.h"

#include "engine/arguments.h"
#include "engine/engine.h"
#include "engine/errors.h"
#include "engine/evaluate.h"
#include "engine/text_helpers.h"
#include "graphics/drawing_surface.h"
#include "graphics/colours.h"
#include "gui/control_kinds.h"
#include "gui/gui_state.h"
#include "gui/object_pictures.h"
#include "gui/object_registry.h"
#include "gui/orv_window.h"
#include "gui/picture_box.h"

#include <QAbstractButton>
#include <QBitmap>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPixmap>

namespace orv {

namespace {

constexpr char kPicturePath[] = "orvPicturePath";
constexpr char kMaskColour[] = "orvMaskColour";

bool isImage(QObject* o)
{
    const ControlArray array = arrayOf(o);
    return array == ControlArray::Image1 || array == ControlArray::Image2;
}

// The picture with the object's mask colour made transparent, when it has one.
QPixmap maskedPixmap(QObject* o, const QImage& image)
{
    QPixmap pixmap = QPixmap::fromImage(image);
    const QVariant mask = o->property(kMaskColour);
    if (mask.isValid())
        pixmap.setMask(pixmap.createMaskFromColor(toQColor(OrvColour(mask.toInt()))));
    return pixmap;
}

void showPicture(QObject* o, const QImage& image)
{
    if (auto* button = qobject_cast<QAbstractButton*>(o)) {
        const QPixmap pixmap = maskedPixmap(o, image);
        button->setIcon(pixmap.isNull() ? QIcon() : QIcon(pixmap));
        button->setIconSize(pixmap.size());
    } else if (auto* label = qobject_cast<QLabel*>(o)) {
        if (image.isNull()) {
            label->clear();
            return;
        }
        const QPixmap pixmap = maskedPixmap(o, image);
        label->setPixmap(pixmap);
        if (!label->hasScaledContents())
            label->resize(pixmap.size());
    } else if (auto* surface = qobject_cast<DrawingSurface*>(o)) {
        auto* box = qobject_cast<PictureBox*>(o);
        if (box && box->AutoSize && !image.isNull())
            box->resize(image.size());
        surface->image().fill(surface->backColour());
        QPainter painter(&surface->image());
        painter.drawImage(0, 0, image);
        painter.end();
        surface->refresh();
    }
}

} // namespace

bool canShowPicture(QObject* o)
{
    const ControlArray array = arrayOf(o);
    return array == ControlArray::Command1 || array == ControlArray::Command2 || array == ControlArray::Check1 ||
           array == ControlArray::Option1 || isImage(o) || qobject_cast<DrawingSurface*>(o);
}

bool loadPicture(Engine& e, QObject* o, const QString& text)
{
    if (e.RestrictedMode)
        return false;
    const QStringList pieces = splitArguments(text);
    const QString path = pieces.size() > 1 ? evaluate(e, pieces.first()) : text;
    if (trimBlanks(path).isEmpty()) {
        showPicture(o, QImage());
        o->setProperty(kPicturePath, QString());
        return true;
    }
    const std::optional<LoadedPicture> loaded = readPictureFor(e, o, text);
    if (!loaded)
        return false;
    auto* widget = qobject_cast<QWidget*>(o);
    if (loaded->sizeTarget && widget)
        widget->resize(loaded->image.size());
    showPicture(o, loaded->image);
    o->setProperty(kPicturePath, path);
    return true;
}

void setGraphicalButton(Engine& e, QObject* button, bool graphical)
{
    const ControlArray to = graphical ? ControlArray::Command2 : ControlArray::Command1;
    const ControlArray from = arrayOf(button);
    if (from == to || (from != ControlArray::Command1 && from != ControlArray::Command2))
        return;
    const int index = arrayIndex(button);
    tagControl(button, to, index);
    // The button stays element `index` of the plain array too, so that making
    // ボタンn again finds this button rather than a second one.
    if (OrvWindow* window = windowOf(button)) {
        if (graphical)
            window->elements(ControlArray::Command2).insert(index, button);
        else
            window->elements(ControlArray::Command2).remove(index);
    }
    guiState(e).ThatObject = button;
}

} // namespace orv
