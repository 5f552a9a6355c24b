// How the names a program writes find its objects: registered names and
// aliases, names through another window (ウィンドウ2のボタン1), the pronouns
// そ and こ, the fixed words (アクティブ, アクティブウィンドウ ...) and kind
// words with a number.
#pragma once

#include <QString>

class QObject;

namespace orv {

struct Engine;

// The object the text names, or null. Unless quiet, an empty text reports
// error 105 and a name that finds nothing error 104. A found object becomes そ.
QObject* resolveObject(Engine& e, const QString& text, bool quiet);

// The name a program knows an object by: its registered name, else its kind
// word with its number in full-width digits (ボタン３); a window's tag or kind.
QString objectScriptName(Engine& e, QObject* object);

} // namespace orv
