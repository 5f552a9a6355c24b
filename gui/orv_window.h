// A window of the program. Every window a program sees is one of these: the
// main window and the windows it makes (ウィンドウ2 ...). It keeps what is
// drawn on it, owns the message boxes of the run, and holds the control arrays
// whose element 0 is the invisible template of each kind.
#pragma once

#include "graphics/drawing_surface.h"
#include "gui/control_kinds.h"

#include <QHash>
#include <QMap>
#include <QPointer>
#include <QVariant>

namespace orv {

class OrvWindow : public DrawingSurface {
    Q_OBJECT
public:
    explicit OrvWindow(QWidget* parent = nullptr);

    QString Tag;          // the name the program wrote (ウィンドウ2); empty for the main window
    QString WindowType;   // the kind word it was made with; empty for the main window

    // The elements of one control array by index (element 0 is the template).
    QMap<int, QPointer<QObject>>& elements(ControlArray array) { return arrays_[array]; }

    // The window's property bag; a missing name reads as empty.
    QVariant prop(const QString& name) const { return bag_.value(name); }
    void setProp(const QString& name, const QVariant& value) { bag_.insert(name, value); }
    void clearProps() { bag_.clear(); }

    // Back to the state of a newly made window: no controls, no drawing, no
    // properties, the first size. Used when a new run reuses the main window.
    void resetToDesign();

private:
    QHash<ControlArray, QMap<int, QPointer<QObject>>> arrays_;
    QHash<QString, QVariant> bag_;
};

} // namespace orv
