// Where a modal box appears and how wide it is at least: centred over the
// program's active window (over the screen when none of its windows shows),
// and wide enough that the window manager need not cut its title.
#pragma once

class QDialog;
class QString;
class QWidget;

namespace orv {

// Takes effect when the box is shown, once it knows its own size.
void placeWhenShown(QDialog& box);

// The width a frame needs to show `title` whole, buttons included.
int titleWidth(const QWidget& box, const QString& title);

} // namespace orv
