// Cutting a statement into its verb and particle-marked arguments.
#pragma once

#include "engine/registers.h"

#include <QString>
#include <QStringList>
#include <initializer_list>

namespace orv {

struct AnalysedStatement;
struct Engine;
struct xxCmdData;

// Marks a particle inside StatementText; never occurs in program text.
inline constexpr QChar kParticleMark = QChar(3);

enum class StatementKind { Handled = -1, Command = 0, Assignment = 1 };

// Fills the registers from a statement and tells what kind it is. If-statements
// and object-property assignments are run from here and answer Handled.
StatementKind classifyStatement(Engine& e, const QString& text);
// The registers of a statement analysed before, and its kind (a property
// try is repeated: objects come and go). With a lender, the registers show
// the analysis's own texts, which the lender keeps.
StatementKind replayAnalysis(Engine& e, const AnalysedStatement& a, TextLender* lender = nullptr);
// Only the registers of it, without the property try.
void showAnalysis(Engine& e, const AnalysedStatement& a, TextLender* lender);
// A register set to a text; a statement run again mostly finds its registers
// as it left them, and copying the same text over itself would still cost
// two atomic count changes.
inline bool holdsText(const QString& reg, const QString& value)
{
    return reg.isSharedWith(value) && reg.constData() == value.constData() && reg.size() == value.size();
}
inline void setRegister(Register& reg, const QString& value)
{
    if (!holdsText(reg, value))
        reg = value;
}
// A register set to a text its lender keeps (a compiled line's own).
inline void showRegister(Engine& e, Register& reg, const QString& value, TextLender& lender)
{
    if (!reg.shows(value)) {
        lender.lendTo(e);
        reg.borrow(value, &lender);
    }
}
// The target and value texts of a statement that has the assignment's form
// (as classifyStatement cuts it); false for any other form. An if-statement
// is not asked.
bool assignmentParts(const QString& text, QString& target, QString& value);
// For "XのY は、…" with its registers set: the property Y of object X when
// there is one (set here, answering Handled), otherwise a variable assignment.
StatementKind assignmentOrProperty(Engine& e);

// For each particle, the argument text before it in StatementText (trimmed,
// empty when absent). Refreshes ObjectArg, TargetArg and VerbText.
QStringList splitParticles(Engine& e, const QStringList& particles);

// The particle-argument request of handlers: the arguments of the named
// particles, in the order asked.
QStringList particleArgs(Engine& e, std::initializer_list<const char16_t*> particles);
QStringList particleArgs(Engine& e, const QStringList& particles);

// The argument texts of a function call, cut by the entry's particles or by
// commas (left unsplit when the entry has no particles).
QStringList splitFunctionArgs(const QString& text, const xxCmdData& entry);

} // namespace orv
