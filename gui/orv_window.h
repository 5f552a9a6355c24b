// The program's main window. It owns the message boxes of the run; its
// objects and events come with the object registry.
#pragma once

#include <QWidget>

namespace orv {

class OrvWindow : public QWidget {
    Q_OBJECT
public:
    explicit OrvWindow(QWidget* parent = nullptr);
};

} // namespace orv
