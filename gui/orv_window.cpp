#include "gui/orv_window.h"

namespace orv {

OrvWindow::OrvWindow(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("OrvWindow"));
    resize(320, 240);
}

} // namespace orv
