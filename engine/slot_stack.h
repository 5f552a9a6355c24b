// Where call records keep their slots: one stack per engine, in chunks that
// never move, so that a record's slots keep their addresses while calls
// nested in it take theirs, and a call costs no allocation once the stack
// has grown to the program's depth.
#pragma once

#include "engine/variable_value.h"

#include <memory>
#include <vector>

namespace orv {

class SlotStack {
public:
    struct Mark {
        int chunk = 0;
        int used = 0;
    };
    // The most slots one record takes.
    static constexpr int kChunk = 256;

    // `count` slots, all empty values; `mark` gives them back.
    Variable* take(int count, Mark& mark)
    {
        mark = {chunk_, used_};
        if (chunks_.empty() || used_ + count > kChunk) {
            if (!chunks_.empty())
                ++chunk_;
            if (chunk_ == int(chunks_.size()))
                chunks_.push_back(std::make_unique<Variable[]>(kChunk));
            used_ = 0;
        }
        Variable* slots = chunks_[size_t(chunk_)].get() + used_;
        used_ += count;
        return slots;
    }
    // The slots taken since `mark`; the caller has emptied those it used.
    void release(const Mark& mark)
    {
        chunk_ = mark.chunk;
        used_ = mark.used;
    }

private:
    std::vector<std::unique_ptr<Variable[]>> chunks_;
    int chunk_ = 0;
    int used_ = 0;
};

} // namespace orv
