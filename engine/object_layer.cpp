#include "engine/object_layer.h"


namespace orv {

namespace {

// An engine that no GUI layer was opened into: a console calculator, a test.
class NoObjects final : public ObjectLayer {
public:
    bool probeFindsNothing(Engine&, const QString&) override { return true; }
    QString propertyAccess(Engine&, const QString&, const QString&, PropertyMode) override { return kNotFound; }
    void resetObjects(Engine&) override {}
    void enterProcedure(Engine&, QObject*, PronounObjects&) override {}
    void leaveProcedure(Engine&, const PronounObjects&) override {}
};

} // namespace

ObjectLayer& noObjects()
{
    static NoObjects none;
    return none;
}

} // namespace orv
