/*
 * A drawing surface that sets only its object name when made.
 */
#include "gui/picture_box.h"

namespace orv {

PictureBox::PictureBox(QWidget* parent) : DrawingSurface(parent)
{
    setObjectName(QStringLiteral("PictureBox"));
}

} // namespace orv
