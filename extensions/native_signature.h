// A function reference of 呼び出せ and 宣言: the library, "の", the function,
// and optionally the C types of its arguments and result:
//     libc.so.6のstrlen                   untyped (32-bit ints and texts)
//     「libm.so.6のcos（実数）：実数」      typed
// Type words: 整数 (32-bit), 長整数 (64-bit, also pointers), 実数 (double),
// 文字列 (a text buffer). A typed reference without "：" answers 整数.
#pragma once

#include "platform/native_call.h"

#include <QList>
#include <QString>
#include <optional>

namespace orv {

struct FunctionReference {
    QString library;
    QString function;
    bool typed = false;
    QList<NativeType> parameters;          // typed only
    NativeType result = NativeType::Int32;
};

// Nothing when the text is no reference (no "の", an empty part, an unknown
// type word, unbalanced brackets, text after the result type).
std::optional<FunctionReference> parseFunctionReference(const QString& text);

} // namespace orv
