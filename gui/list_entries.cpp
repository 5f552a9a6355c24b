/*
 * Shows a list widget and a combo box through one interface. The constructor keeps whichever cast
 * succeeds, and every method forwards to list_ when it is set, else to combo_.
 */
#include "gui/list_entries.h"

#include <QComboBox>
#include <QListWidget>

namespace orv {

Entries::Entries(QObject* o) : list_(qobject_cast<QListWidget*>(o)), combo_(qobject_cast<QComboBox*>(o)) {}

int Entries::count() const { return list_ ? list_->count() : combo_->count(); }

QString Entries::text(int i) const { return list_ ? list_->item(i)->text() : combo_->itemText(i); }

QStringList Entries::texts() const
{
    QStringList all;
    // count() is read again on each pass, so the loop follows the widget's current size.
    for (int i = 0; i < count(); ++i)
        all.append(text(i));
    return all;
}

int Entries::current() const { return list_ ? list_->currentRow() : combo_->currentIndex(); }

void Entries::setCurrent(int i)
{
    if (list_)
        list_->setCurrentRow(i);
    else
        combo_->setCurrentIndex(i);
}

void Entries::append(const QStringList& items)
{
    if (list_)
        list_->addItems(items);
    else
        combo_->addItems(items);
}

void Entries::remove(int i)
{
    // takeItem only detaches the row and hands the item to the caller, so it is deleted here; the
    // combo box frees its own entry.
    if (list_)
        delete list_->takeItem(i);
    else
        combo_->removeItem(i);
}

void Entries::clear()
{
    if (list_)
        list_->clear();
    else
        combo_->clear();
}

} // namespace orv
