// What 抜ける keeps in its statement: what its particle request found, which
// is the same on every run of the line. Runners that know the statement read
// it there.
#pragma once

#include "engine/engine_caches.h"

#include <QString>
#include <memory>

namespace orv {

struct ValuePlan;

struct LeaveMemo {
    enum class Target : char { Procedure, IfBlock, Loop } target = Target::Procedure;
    QString value;
    std::shared_ptr<const ValuePlan> plan;
    AnalysedStatement registers;   // as its particle request leaves them
};

} // namespace orv
