// What a handler keeps in the compiled statement it runs on: what it worked
// out from the statement's text alone (the particle arguments it asked for,
// the registers that request left), so that the next run of the same line
// skips the work. The statement holds it for as long as the line lives, and
// it is never replaced, so registers may show its texts.
#pragma once

#include "engine/engine.h"
#include "engine/engine_caches.h"

#include <memory>

namespace orv {

namespace detail {

// The running statement, when the registers still show its own analysis:
// neither a host nor a value the handler read has set them anew.
inline CompiledStatement* statementAsAnalysed(Engine& e)
{
    CompiledStatement* s = e.running.statement;
    if (!s || !s->analysed)
        return nullptr;
    const AnalysedStatement& a = s->analysis;
    if (!e.StatementText.shows(a.statement) || !e.VerbText.shows(a.verb) || !e.ObjectArg.shows(a.object))
        return nullptr;
    return s;
}

template <typename Memo> const void* memoKind()
{
    static const char kind = 0;
    return &kind;
}

} // namespace detail

// The memo of the given kind a statement keeps, or nullptr.
template <typename Memo> Memo* memoIn(CompiledStatement& s)
{
    return s.memoKind == detail::memoKind<Memo>() ? static_cast<Memo*>(s.memo.get()) : nullptr;
}

// The memo this handler kept in the running statement, or nullptr.
template <typename Memo> Memo* keptMemo(Engine& e)
{
    CompiledStatement* s = detail::statementAsAnalysed(e);
    if (!s || s->memoKind != detail::memoKind<Memo>())
        return nullptr;
    return static_cast<Memo*>(s->memo.get());
}

// Keeps a memo in the running statement, when it runs as analysed and keeps
// none yet; nullptr otherwise. Call it before the registers change.
template <typename Memo> Memo* keepMemo(Engine& e)
{
    CompiledStatement* s = detail::statementAsAnalysed(e);
    if (!s || s->memo)
        return nullptr;
    auto memo = std::make_shared<Memo>();
    Memo* kept = memo.get();
    s->memo = std::move(memo);
    s->memoKind = detail::memoKind<Memo>();
    return kept;
}

} // namespace orv
