// A picture box: a drawing surface placed on a window like any control, so the
// turtle and the drawing words can draw into it as they draw on a window.
#pragma once

#include "graphics/drawing_surface.h"

namespace orv {

class PictureBox : public DrawingSurface {
    Q_OBJECT
public:
    explicit PictureBox(QWidget* parent = nullptr);

    // Sizes itself to a picture loaded into it, as the picture-box kind does.
    bool AutoSize = true;
};

} // namespace orv
