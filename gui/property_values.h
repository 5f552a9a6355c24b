// What the property routines share: the value a write receives in its three
// forms, the truth and list conventions, and the two lists every kind falls
// back on. Internal to the property routines.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class QObject;
class QLabel;
class QWidget;

namespace orv {

struct Engine;

// A written value: the text of the statement, the evaluated value (the raw
// text itself when it holds a comma outside brackets, so pairs stay pairs)
// and that value read as a number.
struct PropertyValue {
    QString raw;
    QString value;
    double number = 0;
    bool isOn() const { return number != 0; }
};
PropertyValue prepareValue(Engine& e, const QString& raw);

inline QString truthText(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}
// A whole number from a written number; nullopt beyond 16 bits (the write fails).
std::optional<int> shortValue(double number);
// A list-valued setting: a word of the list or its number.
int listIndex(const PropertyValue& v, const QStringList& words);

// Buttons, check and option buttons, images, picture boxes and windows show pictures.
bool canShowPicture(QObject* object);
// Loads a picture file into a button, picture box, window or image, and
// remembers its path; reports a missing file. False when nothing was loaded.
bool loadPicture(Engine& e, QObject* object, const QString& path);

// A label's caption as written (access-key marks included), and showing one.
QString labelCaption(const QLabel* label);
void showLabelCaption(QLabel* label, const QString& caption);
bool labelSizesItself(const QLabel* label);

// Buttons show a picture or a background colour in the graphical style: the
// button is moved between the plain and the graphical array.
void setGraphicalButton(Engine& e, QObject* button, bool graphical);

} // namespace orv
