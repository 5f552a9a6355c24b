// Mouse pointers as programs name them: a number 0-15, a name of the pointer
// table (砂時計, 十文字 ...), or an icon file, which is pointer 99.
#pragma once

#include <QString>

class QWidget;

namespace orv {


// Sets the pointer shown over the widget; an icon file that cannot be loaded
// leaves the pointer as it was.
void setObjectPointer(QWidget* widget, const QString& value);
// The widget's pointer number (99 for an icon file).
int pointerNumber(const QWidget* widget);
// The widget's pointer number; for an icon pointer the icon file's path.
QString pointerText(const QWidget* widget);
// The pointer shown over every window of the program (マウスカーソルは砂時計).
void setScreenPointer(const QString& value);

} // namespace orv
