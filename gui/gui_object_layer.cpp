// The GUI as the engine's object layer.
#include "gui/gui_state.h"

#include "engine/engine.h"
#include "gui/browser.h"
#include "gui/extension_objects.h"
#include "gui/object_resolution.h"
#include "gui/object_registry.h"
#include "gui/orv_window.h"
#include "gui/property_access.h"

namespace orv {

namespace {

class GuiObjects final : public ObjectLayer {
public:
    StatementOffer offerStatement(Engine& e, const QString& head, const QString& verb,
                                  const QString& noun) override
    {
        return offerToExtension(e, head, verb, noun);
    }
    bool probeFindsNothing(Engine& e, const QString& reference) override
    {
        return orv::probeFindsNothing(e, reference);
    }
    QString propertyAccess(Engine& e, const QString& objectAndProperty, const QString& value,
                           PropertyMode mode) override
    {
        return orv::propertyAccess(e, objectAndProperty, value, mode);
    }
    void resetObjects(Engine& e) override { orv::resetObjects(e); }

    // ブラウザ1を更新 and the like: verbs no word has, which a browser understands.
    bool runObjectVerb(Engine& e) override
    {
        // Only already-made GUI state is looked up, so a verb run before any window exists answers
        // false instead of starting the Qt application and main window.
        if (!existingGuiState(e))
            return false;
        // A failed resolution and any object that is not a Browser both leave the verb unhandled.
        auto* browser = qobject_cast<Browser*>(resolveObject(e, e.ObjectArg, true));
        if (!browser)
            return false;
        const QString& verb = e.VerbText;
        // The verb is matched by what it contains, in this order, so a verb holding both 中止 and 更新
        // only stops.
        if (verb.contains(u"中止"))
            browser->stop();
        else if (verb.contains(u"更新"))
            browser->reload();
        else if (verb.contains(u"検索"))
            browser->goSearch();
        else if (verb.contains(u"ホーム"))
            browser->goHome();
        else
            return false;   // an unknown command after all
        return true;
    }

    void enterProcedure(Engine& e, QObject* eventObject, PronounObjects& caller) override
    {
        GuiState* gui = existingGuiState(e);
        if (!gui)
            return;
        // Both pronouns are saved into caller before こ changes; そ is saved too, although entering
        // leaves it as it is.
        caller = {gui->ThisObject, gui->ThatObject, true};
        gui->ThisObject = eventObject;
        // A window's event makes its window the current one.
        if (auto* window = qobject_cast<OrvWindow*>(eventObject))
            gui->CurrentWindow = window;
    }
    void leaveProcedure(Engine& e, const PronounObjects& caller) override
    {
        GuiState* gui = existingGuiState(e);
        if (!gui)
            return;
        // Both pronouns are restored, so a そ set inside the procedure does not outlast it.
        gui->ThisObject = caller.thisObject;
        gui->ThatObject = caller.thatObject;
    }
};

} // namespace

void openObjects(Engine& e)
{
    // A single function-local layer serves every engine that opens objects; it has no fields, and
    // all state lives in each engine's GuiState.
    static GuiObjects layer;
    e.objects = &layer;
}

} // namespace orv
