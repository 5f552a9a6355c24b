// Results that depend only on a text, kept for the length of a top-level run.
#pragma once

#include "engine/engine.h"
#include "engine/expression.h"
#include "engine/statement_analysis.h"

#include <QHash>

namespace orv {

// A statement's registers after analysis, when they depend on its text alone.
struct AnalysedStatement {
    StatementKind kind;
    QString statement, verb, object, target;
};

struct Engine::Caches {
    // Texts made at run time ("日本語処理" in a loop) could grow a cache without
    // end; past this size it starts again.
    static constexpr qsizetype kLimit = 20000;

    QHash<QString, PostfixExpression> expressions;   // ExpressionCache
    QHash<QString, AnalysedStatement> statements;

    void clear()
    {
        expressions.clear();
        statements.clear();
    }
    template <typename Map>
    static void makeRoom(Map& map)
    {
        if (map.size() >= kLimit)
            map.clear();
    }
};

} // namespace orv
