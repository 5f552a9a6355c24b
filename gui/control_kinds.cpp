/*
 * Keeps a control's array and index as dynamic properties on its QObject and reads them back as
 * None and 0 when absent; handles come lazily from one process-wide counter and are cached in a
 * property.
 */
#include "gui/control_kinds.h"

#include <QObject>
#include <QVariant>

namespace orv {

namespace {
constexpr char kArray[] = "orvArray";
constexpr char kIndex[] = "orvIndex";
constexpr char kHandle[] = "orvHandle";
} // namespace

void tagControl(QObject* object, ControlArray array, int index)
{
    object->setProperty(kArray, int(array));
    object->setProperty(kIndex, index);
}

ControlArray arrayOf(const QObject* object)
{
    if (!object)
        return ControlArray::None;
    const QVariant v = object->property(kArray);
    return v.isValid() ? ControlArray(v.toInt()) : ControlArray::None;
}

int arrayIndex(const QObject* object)
{
    return object ? object->property(kIndex).toInt() : 0;
}

int handleOf(QObject* object)
{
    // Handles start high so that they never look like small numbers a program uses.
    static int next = 0x10000;
    if (!object)
        return 0;
    QVariant v = object->property(kHandle);
    if (!v.isValid()) {
        // Pre-increment, so the first handle given is 0x10001; the stored property makes later
        // calls return that same number.
        v = ++next;
        object->setProperty(kHandle, v);
    }
    return v.toInt();
}

} // namespace orv
