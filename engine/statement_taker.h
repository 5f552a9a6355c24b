// A statement addressed to an object (ファイル情報を調べ, 拡張オブジェクト1の
// …を言え) is offered to that object before the command table is asked. The
// object layer answers for its objects when it can take statements.
#pragma once

#include <QString>

namespace orv {

struct Engine;

enum class StatementOffer {
    NotNamed,   // the head word names none of the layer's objects
    Declined,   // the object had it and left it to the runtime's own word
    Taken,      // the object handled it: the statement is done
};

class StatementTaker {
public:
    virtual ~StatementTaker() = default;
    virtual StatementOffer offerStatement(Engine& e, const QString& head, const QString& verb,
                                          const QString& noun) = 0;
};

} // namespace orv
