// What a run with windows does to fit the desktop it runs on: Qt's dialogs in
// the chosen language, our icon on windows that have none of their own, and
// the desktop entry that windows belong to.
#pragma once

#include <QString>
#include <functional>

namespace orv {

// Call once the application exists. `warn` hears about a setting it cannot use.
void joinDesktop(const std::function<void(const QString&)>& warn);

} // namespace orv
