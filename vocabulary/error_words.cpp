// The program's view of error reporting: how errors are shown, and the last one.
#include "vocabulary/word_tables.h"

#include "engine/engine.h"

namespace orv {

namespace {

// エラーは、表示 | 続ける | 無視 | <procedure name>. The value is a word, not evaluated.
void setErrorMode(Engine& e)
{
    const QString& choice = e.ObjectArg;
    if (choice == u"表示") {
        e.error.Mode = ErrorMode::Show;
    } else if (choice == u"続ける") {
        e.error.Mode = ErrorMode::ShowOkOnly;
    } else if (choice == u"無視") {
        e.error.Mode = ErrorMode::CallHandler;   // the handler set earlier, or none
    } else {
        e.error.Mode = ErrorMode::CallHandler;
        e.error.Handler = choice;
    }
}

void lastErrorMessage(Engine& e)
{
    e.FunctionResult = e.error.LastMessage;
}

void lastErrorNumber(Engine& e)
{
    e.FunctionResult = QString::number(e.error.LastNumber);
}

constexpr auto F = Table::Function;
constexpr auto P = Table::Property;

// Rows of this family, in the order the language registers them.
const WordRow kErrorWords[] = {
    {F, 96, "エラーメッセージ", 0, "", lastErrorMessage},
    {F, 97, "エラー番号", 0, "", lastErrorNumber},
    {P, 9, "エラー", 0, "", setErrorMode},
};

} // namespace

WordFamily errorWords()
{
    return kErrorWords;
}

} // namespace orv
