// The data converters on any input: the code page conversions in every
// encoding, Base64, byte lists, URL encoding, CSV and the engine's tables, and
// the words for dictionary texts, scrambling and restoring. The first byte
// chooses the encoding and a key; the rest is the data. Conversions that are
// meant to come back must come back.
#include "fuzz/fuzz_support.h"

#include "engine/engine.h"
#include "host/open_libraries.h"
#include "engine/evaluate.h"
#include "engine/variables.h"
#include "platform/code_page.h"
#include "vocabulary/csv_format.h"
#include "vocabulary/data_conversions.h"

using namespace orv;
using codepage::Encoding;

namespace {

constexpr Encoding kEncodings[] = {Encoding::Cp932, Encoding::EucJp, Encoding::Iso2022Jp, Encoding::Utf8};

void checkBytes(const QByteArray& bytes, Encoding encoding)
{
    const QString text = codepage::decode(bytes, encoding);
    codepage::encode(text, encoding);
    codepage::decodeProgram(bytes);

    if (bytesFromBase64(base64Lines(bytes)) != bytes)
        fuzz::fail("Base64 did not come back");
    if (bytesFromByteList(byteListFromBytes(bytes)) != bytes)
        fuzz::fail("a byte list did not come back");
    bytesFromBase64(QString::fromLatin1(bytes));
    bytesFromByteList(QString::fromLatin1(bytes));
    urlEncoded(bytes);
}

void checkText(const QString& text)
{
    if (codepage::decode(codepage::encode(text, Encoding::Utf8), Encoding::Utf8) != text)
        fuzz::fail("UTF-8 did not come back:", text);
    tableToCsv(text);
    csvToTable(text);
    tableToCsv(csvToTable(text));
}

// The words, with the data in a variable so that it reaches them as it is.
void checkWords(const QString& text, int key)
{
    fuzz::FuzzUi ui{quint32(key)};
    Engine e;
    openLibraries(e);
    ui.engine = &e;
    e.ui = &ui;
    e.StepLimit = fuzz::kStepLimit;
    e.RunStatus = Running;
    assignVariable(e, QStringLiteral("甲"), text);
    assignVariable(e, QStringLiteral("乙"), QString::number(key));
    const auto call = [&](const char* name, const char* args) {
        return callFunction(e, QString::fromUtf8(name), QString::fromUtf8(args));
    };

    const QString scrambled = call("簡易符号化", "甲,乙");
    if (!scrambled.isEmpty()) {
        assignVariable(e, QStringLiteral("丙"), scrambled);
        if (call("簡易符号化", "丙,乙") != text)
            fuzz::fail("a scrambled text did not come back:", text);
    }
    call("辞書", "甲,乙");
    call("辞書", "甲,「a」");
    call("バイナリ配列", "甲");
    call("ＵＲＬ形式", "甲,「ＥＵＣ」");
    call("ＵＲＬ形式", "甲,「ＪＩＳ」");
    call("復元", "甲,「ＢＡＳＥ６４」");
    call("復元", "甲,「バイナリ」");
    e.FunctionArgs.clear();
    evaluate(e, QStringLiteral("辞書（甲,「［甲］」）"));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    fuzz::sandbox();
    const std::uint8_t choice = data[0];
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    checkBytes(bytes, kEncodings[choice & 3]);
    const QString text = QString::fromUtf8(bytes);
    checkText(text);
    // Keys across the whole range the scrambling takes, and past its ends.
    checkWords(text, (choice >> 2) * 1500 - 33000);
    return 0;
}
