// What the engine asks of the layer that keeps a program's windows and
// objects. The engine itself knows no windows: the GUI layer installs itself
// into an engine (openObjects), and an engine without it has no objects, so
// every property read answers the not-found marker and nothing is reset.
#pragma once

#include "engine/engine.h"

#include <QPointer>
#include <QString>

class QObject;

namespace orv {

// GetQuietly complains of a missing property only where the program's window
// can be seen; Probe (does a statement name a property?) never complains.
enum class PropertyMode { Get, GetQuietly, Probe, Set };

// What became of a statement addressed to an object (ファイル情報を調べ,
// 拡張オブジェクト1の…を言え), offered before the command table is asked.
enum class StatementOffer {
    NotNamed,   // the head word names none of the layer's objects
    Declined,   // the object had it and left it to the runtime's own word
    Taken,      // the object handled it: the statement is done
};

// The state an object layer keeps in an engine (its windows and objects).
struct LayerState {
    virtual ~LayerState() = default;
};

// The pronoun objects (こ, そ) of the caller, kept while a procedure runs.
struct PronounObjects {
    QPointer<QObject> thisObject;
    QPointer<QObject> thatObject;
    bool kept = false;
};

class ObjectLayer {
public:
    virtual ~ObjectLayer() = default;
    // True when a probe of the reference is known to find no property
    // without trying (no object exists yet that it could name).
    virtual bool probeFindsNothing(Engine& e, const QString& reference) = 0;
    // Gets (the value, or the not-found marker when the text names no object
    // property) or sets an object's property.
    virtual QString propertyAccess(Engine& e, const QString& objectAndProperty, const QString& value,
                                   PropertyMode mode) = 0;
    // A statement whose head word may name one of the layer's objects.
    virtual StatementOffer offerStatement(Engine& e, const QString& head, const QString& verb, const QString& noun)
    {
        return StatementOffer::NotNamed;
    }
    // A verb that no word took, when the statement's object understands it
    // (a browser's 更新); false leaves it an unknown command.
    virtual bool runObjectVerb(Engine& e) { return false; }
    // A new run starts with the objects of no earlier run.
    virtual void resetObjects(Engine& e) = 0;
    // こ becomes the event object (none for an ordinary call); both pronouns
    // are the caller's again once the procedure ends.
    virtual void enterProcedure(Engine& e, QObject* eventObject, PronounObjects& caller) = 0;
    virtual void leaveProcedure(Engine& e, const PronounObjects& caller) = 0;
};

// A layer that has no objects.
ObjectLayer& noObjects();

// The layer installed in the engine, or one that has no objects.
inline ObjectLayer& objectLayer(Engine& e)
{
    return e.objects ? *e.objects : noObjects();
}

// The pronoun objects around a procedure call. Every call makes one, so it
// asks the layer only once the program has objects at all.
class ProcedureObjects {
public:
    ProcedureObjects(Engine& e, QObject* eventObject) : e_(e)
    {
        if (e.gui && e.objects)
            e.objects->enterProcedure(e, eventObject, caller_);
    }
    ~ProcedureObjects()
    {
        if (caller_.kept && e_.objects)
            e_.objects->leaveProcedure(e_, caller_);
    }
    ProcedureObjects(const ProcedureObjects&) = delete;
    ProcedureObjects& operator=(const ProcedureObjects&) = delete;

private:
    Engine& e_;
    PronounObjects caller_;
};

} // namespace orv
