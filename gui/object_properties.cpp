#include "gui/object_properties.h"

#include "engine/engine.h"
#include "engine/errors.h"
#include "gui/font_names.h"
#include "gui/gui_state.h"
#include "gui/orv_window.h"
#include "gui/property_rows.h"

namespace orv {

std::optional<QString> propertyRead(Engine& e, QObject* owner, const QString& property, bool quiet)
{
    if (!owner) {
        // An element that went away; reads only complain while the program's window shows.
        const GuiState* gui = existingGuiState(e);
        if (!quiet && gui && gui->CurrentWindow && gui->CurrentWindow->isVisible())
            reportError(e, msg::ObjectNotFound, IconWarning, property);
        return QString();
    }
    installFontSubstitutions();
    return readProperty(e, owner, property);
}

bool propertyWrite(Engine& e, QObject* owner, const QString& property, const QString& rawValue)
{
    if (!owner)
        return true;   // nothing to set; the owner's absence was reported when it was named
    installFontSubstitutions();
    const PropertyValue value = prepareValue(e, rawValue);
    return writeProperty(e, owner, property, value);
}

} // namespace orv
