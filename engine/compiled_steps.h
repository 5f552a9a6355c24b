// Statements in their compiled form. Once a statement has run the general
// way, what it is is known: an assignment (to a name or an element, or
// Xは、X＆… appending to X), ここだけの変数, 抜ける or a one-line if. It then gets a step that does the same in the same order, with the
// same registers, answers and messages, without the general layers: its
// values are planned, arithmetic reads numbers in place, a local is a slot
// of the running call record, and a call of a procedure binds its arguments
// straight into the callee's record.
//
// A step holds for the context it was compiled in: the layout of the call
// record whose slots were in force, or none. Elsewhere the statement runs
// the general way, with the record's slots lent as a locals table.
#pragma once

#include "engine/expression.h"
#include "engine/variable_value.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

namespace orv {

struct CompiledStatement;
struct Engine;
struct LeaveMemo;
class TextLender;

struct StepCall;

// An operand of arithmetic.
struct StepItem {
    enum class Kind : char { Number, Operator, Local, Name, Call, Other } kind = Kind::Other;
    char op = 0;
    double number = 0;
    int slot = -1;                          // Local
    const PostfixItem* source = nullptr;    // the operand as its expression keeps it
    std::unique_ptr<StepCall> call;         // Call
};

// A value text.
struct StepValue {
    enum class Kind : char { Constant, Arithmetic, Local, Name, Call, Other } kind = Kind::Other;
    std::shared_ptr<const ValuePlan>* holder = nullptr;   // the plan, where its statement keeps it
    const QString* text = nullptr;                        // the value as written
    int slot = -1;                                        // Local
    std::vector<StepItem> postfix;                        // Arithmetic
    std::unique_ptr<StepCall> call;                       // Call
};

// A call of a procedure by a name with arguments.
struct StepCall {
    const ValuePlan* site = nullptr;
    std::vector<StepValue> arguments;           // as the site keeps their texts
    std::vector<int> argumentSlots;             // the local an argument's text names, or -1
    std::vector<QString> argumentKeys;          // each argument text folded, to find a variable of that name
    std::vector<VariableSlot> argumentGlobals;  // where that variable was found
};

struct Step {
    enum class Kind : char { Declare, Assign, Append, Leave, If } kind = Kind::Assign;
    std::uint64_t context = 0;              // the layout it was compiled against, 0 for none
    CompiledStatement* statement = nullptr;
    TextLender* lender = nullptr;           // of the statement's line
    QStringList names;                      // Declare: as listed
    std::vector<int> declared;              // Declare: their slots
    int target = -1;                        // Assign, Append: the local assigned, or -1
    bool element = false;                   // Assign: the target is an element, name（…）
    QString elementName;                    // Assign to an element: the name and its index texts
    QStringList indexPieces;
    StepValue value;                        // Assign, Leave (Leave: when it has one); Append: what is appended
    LeaveMemo* leave = nullptr;             // Leave
    bool partial = false;                   // Leave: its verb holds 抜ける, as the verb cache found
    StepValue left, right;                  // If
    int test = 0;                           // If
    std::unique_ptr<Step> then, otherwise;  // If: its parts, null when empty
};

// Whether statements get steps at all: not while a host looks into the run
// or routes its statements, nor when a test compares the two ways.
bool stepsWanted(const Engine& e);
// After a statement ran the general way: its step, when its form has one
// and what that needs has been found out by now.
void compileStep(Engine& e, CompiledStatement& statement, TextLender& lender);
void runStep(Engine& e, Step& step);

} // namespace orv
