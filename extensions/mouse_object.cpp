/*
 * Presents the mouse cursor as an extension object whose items are read through getData and
 * written through setData; runCommand takes no verbs. Positions come from QCursor::pos and go to
 * QCursor::setPos in screen pixels. The only state is hidden_, which records whether this object
 * has put a blank override cursor in place, so each hide is undone exactly once, at the latest by
 * the destructor.
 */
#include "extensions/mouse_object.h"

#include "engine/engine.h"
#include "engine/evaluate.h"
#include "engine/text_helpers.h"

#include <QCursor>
#include <QGuiApplication>

namespace orv {

namespace {

class MouseObject final : public ExtensionObject {
public:
    // Undoes a hide so a blank override cursor does not outlive the object.
    ~MouseObject() override { show(true); }

    bool runCommand(Engine&, const QString&, const QString&) override { return true; }

    std::optional<QString> getData(Engine&, const QString& item) override
    {
        // One read of the position, so 位置 gives an x and y taken together.
        const QPoint at = QCursor::pos();
        if (item == u"位置")
            return QString::number(at.x()) + u',' + QString::number(at.y());
        if (item == u"横")
            return QString::number(at.x());
        if (item == u"縦")
            return QString::number(at.y());
        if (item == u"表示")
            return hidden_ ? QStringLiteral("0") : QStringLiteral("1");
        return std::nullopt;
    }

    bool setData(Engine& e, const QString& item, const QString& value) override
    {
        // Starting from the current position keeps the other coordinate: with the cursor at
        // (10,20), writing 300 to 横 moves it to (300,20).
        QPoint at = QCursor::pos();
        if (item == u"位置") {
            // A pair as written (100,200) or a value that holds one.
            const QStringList parts = value.split(u',');
            // Exactly one comma is required; "1,2,3" or "5" answers false and the cursor stays
            // put.
            if (parts.size() != 2)
                return false;
            // Each half goes through toNumber with the engine, while 横 and 縦 use numericValue on
            // the value as given.
            at = QPoint(int(toNumber(e, parts[0])), int(toNumber(e, parts[1])));
        } else if (item == u"横") {
            at.setX(int(numericValue(value)));
        } else if (item == u"縦") {
            at.setY(int(numericValue(value)));
        } else if (item == u"表示") {
            // Any nonzero value shows and zero hides; this returns before setPos, so the cursor
            // does not move.
            show(numericValue(value) != 0);
            return true;
        } else {
            return false;
        }
        QCursor::setPos(at);
        return true;
    }

private:
    // Hiding is an override over every window of the program, taken back once.
    void show(bool shown)
    {
        // Doing nothing when the state already matches keeps set and restore paired. Without a
        // QGuiApplication nothing happens and hidden_ is left as it was.
        if (shown == !hidden_ || !qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            return;
        if (shown)
            QGuiApplication::restoreOverrideCursor();
        else
            QGuiApplication::setOverrideCursor(QCursor(Qt::BlankCursor));
        hidden_ = !shown;
    }

    bool hidden_ = false;
};

} // namespace

std::unique_ptr<ExtensionObject> makeMouseObject()
{
    return std::make_unique<MouseObject>();
}

} // namespace orv
