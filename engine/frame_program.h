// What a procedure's body compiles to when it runs as a frame (frames.h):
// its slots, and each line's form with the values it reads. Made by
// frame_builder.cpp, run by frames.cpp.
#pragma once

#include "engine/expression.h"
#include "engine/variable_value.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

namespace orv {

struct CompiledLine;
struct CompiledStatement;
struct LeaveMemo;

struct FrameCall;

// An operand of arithmetic.
struct FrameItem {
    enum class Kind : char { Number, Operator, Local, Name, Call, Other } kind = Kind::Other;
    char op = 0;
    double number = 0;
    int slot = -1;                          // Local
    const PostfixItem* source = nullptr;    // the operand as its expression keeps it
    std::unique_ptr<FrameCall> call;        // Call
};

// A value text.
struct FrameValue {
    enum class Kind : char { Constant, Arithmetic, Local, Name, Call, Other } kind = Kind::Other;
    std::shared_ptr<const ValuePlan>* holder = nullptr;   // the plan, where its statement keeps it
    const QString* text = nullptr;                        // the value as written
    int slot = -1;                                        // Local
    std::vector<FrameItem> postfix;                       // Arithmetic
    std::unique_ptr<FrameCall> call;                      // Call
};

// A call of a procedure by a name with arguments.
struct FrameCall {
    const ValuePlan* site = nullptr;
    std::vector<FrameValue> arguments;          // as the site keeps their texts
    std::vector<int> argumentSlots;             // the local an argument's text names, or -1
    std::vector<QString> argumentKeys;          // each argument text folded, to find a variable of that name
    std::vector<VariableSlot> argumentGlobals;  // where that variable was found
};

struct FrameLine {
    enum class Kind : char { Skip, General, Declare, Assign, Leave, If } kind = Kind::General;
    CompiledLine* line = nullptr;
    CompiledStatement* statement = nullptr;
    QStringList names;                      // Declare: as listed
    std::vector<int> declared;              // Declare: their slots
    int target = -1;                        // Assign: the local assigned, or -1
    FrameValue value;                       // Assign, Leave (Leave: when it has one)
    LeaveMemo* leave = nullptr;             // Leave
    bool partial = false;                   // Leave: its verb holds 抜ける, as the verb cache found
    FrameValue left, right;                 // If
    int test = 0;                           // If
    std::unique_ptr<FrameLine> then, otherwise;   // If: its parts, null when empty
};

struct FrameProgram {
    std::uint64_t life = 0;                 // the procedure table's life it was made in
    int firstLine = 0;
    int endLine = 0;                        // the line "終わり"
    QStringList keys;                       // the slots' names, folded
    std::vector<int> parameterSlots;        // per declared parameter
    QStringList parameterNames;             // as a call's table keys them
    std::vector<FrameLine> lines;           // per body line
    std::vector<std::shared_ptr<CompiledLine>> held;   // the body's lines, kept alive
};

} // namespace orv
