#include "gui/orv_window.h"

#include <QMenuBar>

namespace orv {

// Client area 4680 x 3195 twips at 15 twips per pixel, white, as every new
// window starts.
OrvWindow::OrvWindow(QWidget* parent) : DrawingSurface(parent)
{
    setObjectName(QStringLiteral("OrvWindow"));
    setWindowTitle(QStringLiteral("Orvane Runner"));
    resize(4680 / 15, 3195 / 15);
    tagControl(this, ControlArray::Window, 0);
    setAcceptDrops(true);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
}

void OrvWindow::resetToDesign()
{
    arrays_.clear();
    bag_.clear();
    // The menu bar the last run built, and its entries.
    delete findChild<QObject*>(QStringLiteral("orvMenus"), Qt::FindDirectChildrenOnly);
    delete findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly);
    setClientTop(0);
    Tag.clear();
    WindowType.clear();
    setWindowState(Qt::WindowNoState);
    resize(4680 / 15, 3195 / 15);
    setBackColour(Qt::white);
    currentX = currentY = 0;
}

} // namespace orv
