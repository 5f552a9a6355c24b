// The entries of a list box and of a combo box, seen alike.
#pragma once

#include <QString>
#include <QStringList>

class QComboBox;
class QListWidget;
class QObject;

namespace orv {

class Entries {
public:
    // `o` must be a list box or a combo box.
    explicit Entries(QObject* o);

    int count() const;
    QString text(int i) const;
    QStringList texts() const;
    int current() const;   // -1 when none is selected
    void setCurrent(int i);
    // One model change for the whole list, however long.
    void append(const QStringList& items);
    void remove(int i);
    void clear();
    QListWidget* list() const { return list_; }

private:
    QListWidget* list_;
    QComboBox* combo_;
};

} // namespace orv
