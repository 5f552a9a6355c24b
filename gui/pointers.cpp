#include "gui/pointers.h"

#include "engine/evaluate.h"
#include "engine/text_helpers.h"
#include "engine/resource_tables.h"

#include <QCursor>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPixmap>
#include <QWidget>

#include <cmath>
#include <optional>

namespace orv {

namespace {

constexpr int kPointerTable = 207;
constexpr int kIconPointer = 99;
constexpr char kPointer[] = "orvPointer";
constexpr char kPointerIcon[] = "orvPointerIcon";

struct Pointer {
    int number = 0;
    QCursor cursor;
    QString iconPath;
};

// The platform's pointer shapes by number; 0 is the object's own default.
Qt::CursorShape shapeOf(int number)
{
    static constexpr Qt::CursorShape shapes[] = {
        Qt::ArrowCursor,      Qt::ArrowCursor,      Qt::CrossCursor,     Qt::IBeamCursor,
        Qt::DragMoveCursor,   Qt::SizeAllCursor,    Qt::SizeBDiagCursor, Qt::SizeVerCursor,
        Qt::SizeFDiagCursor,  Qt::SizeHorCursor,    Qt::UpArrowCursor,   Qt::WaitCursor,
        Qt::ForbiddenCursor,  Qt::BusyCursor,       Qt::WhatsThisCursor, Qt::SizeAllCursor,
    };
    return number >= 0 && number < 16 ? shapes[number] : Qt::ArrowCursor;
}

// A number, a name of the pointer table, or an icon file. The table is asked
// before the file, so that the long names (テキスト選択, サイズ変更 ...) work.
// Nullopt when an icon file cannot be loaded: the pointer stays as it is.
std::optional<Pointer> pointerOf(const QString& value)
{
    Pointer pointer;
    const double number = toNumberRaw(value);
    pointer.number = std::isfinite(number) ? int(std::nearbyint(number)) : 0;
    if (pointer.number == 0) {
        const int named = resourceNumber(kPointerTable, trimBlanks(value));
        if (named >= 0) {
            pointer.number = named;
        } else if (value.size() > 3) {
            const QString path = toLocalPath(value);
            const QPixmap icon(path);
            if (icon.isNull())
                return std::nullopt;
            pointer.number = kIconPointer;
            pointer.cursor = QCursor(icon);
            pointer.iconPath = QFileInfo(path).absoluteFilePath();
            return pointer;
        }
    }
    if (pointer.number < 0 || pointer.number > 15)
        return std::nullopt;   // not a pointer the platform has
    pointer.cursor = QCursor(shapeOf(pointer.number));
    return pointer;
}

} // namespace

void setObjectPointer(QWidget* widget, const QString& value)
{
    const std::optional<Pointer> pointer = pointerOf(value);
    if (!pointer)
        return;
    if (pointer->number == 0)
        widget->unsetCursor();
    else
        widget->setCursor(pointer->cursor);
    widget->setProperty(kPointer, pointer->number);
    if (pointer->number == kIconPointer)
        widget->setProperty(kPointerIcon, pointer->iconPath);
}

int pointerNumber(const QWidget* widget)
{
    return widget->property(kPointer).toInt();
}

QString pointerText(const QWidget* widget)
{
    const int number = pointerNumber(widget);
    if (number == kIconPointer)
        return widget->property(kPointerIcon).toString();
    return QString::number(number);
}

void setScreenPointer(const QString& value)
{
    if (!qGuiApp)
        return;
    const std::optional<Pointer> pointer = pointerOf(value);
    if (!pointer)
        return;
    // One override at a time: a new pointer replaces the last, 0 removes it.
    if (pointer->number == 0) {
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
    } else if (QGuiApplication::overrideCursor()) {
        QGuiApplication::changeOverrideCursor(pointer->cursor);
    } else {
        QGuiApplication::setOverrideCursor(pointer->cursor);
    }
}

} // namespace orv
