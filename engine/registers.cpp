/*
 * When a lender goes, each live statement register and each saved register set on the engine's
 * chain that still shows one of its texts keeps a copy instead, so none is left pointing at that
 * text.
 */
#include "engine/registers.h"

#include "engine/engine.h"

namespace orv {

TextLender::~TextLender()
{
    if (!borrower_)
        return;
    for (Register* r : {&borrower_->StatementText, &borrower_->VerbText, &borrower_->ObjectArg, &borrower_->TargetArg})
        r->giveBack(this);
    for (SavedRegisters* saved = borrower_->savedRegisters; saved; saved = saved->outer)
        for (Register* r : {&saved->statementText, &saved->verbText, &saved->objectArg, &saved->targetArg})
            r->giveBack(this);
}

} // namespace orv
