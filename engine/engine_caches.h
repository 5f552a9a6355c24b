// Results that depend only on a text, kept for the length of a top-level run.
#pragma once

#include "engine/engine.h"
#include "engine/expression.h"

#include <QHash>

namespace orv {

struct Engine::Caches {
    QHash<QString, PostfixExpression> expressions;   // ExpressionCache

    void clear() { expressions.clear(); }
};

} // namespace orv
