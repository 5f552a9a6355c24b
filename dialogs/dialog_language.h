// The language of Qt's own dialogs (file, colour, font and print dialogs,
// the input box's buttons): Japanese like the language's own boxes, or the
// system locale's when the user asks for it.
#pragma once

#include <QString>

namespace orv {

// The environment variable that chooses: "ja" (the default) or "system".
inline constexpr char kDialogLanguageVariable[] = "ORVRUN_DIALOG_LANGUAGE";

struct DialogLanguage {
    bool followSystem = false;
    QString problem;  // a value we do not know, told to the user; Japanese is kept
};

DialogLanguage dialogLanguageFromEnvironment();

// Loads Qt's translations for the chosen language into the running
// application. Without them installed the dialogs stay in English; that is
// no reason to stop a program, so it only answers false.
bool installDialogLanguage(const DialogLanguage& language);

} // namespace orv
