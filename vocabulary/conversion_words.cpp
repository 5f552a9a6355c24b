// Words that turn texts into other forms of data and back: Base64, byte
// lists, URL encoding, the reversible scrambling and the dictionary texts of
// key=value lines.
#include "vocabulary/word_tables.h"

#include "engine/argument_checks.h"
#include "engine/arguments.h"
#include "engine/engine.h"
#include "engine/errors.h"
#include "engine/evaluate.h"
#include "engine/security_gate.h"
#include "engine/text_helpers.h"
#include "engine/variables.h"
#include "platform/code_page.h"
#include "platform/file_system.h"
#include "platform/kana.h"
#include "platform/text_file.h"
#include "vocabulary/data_conversions.h"

#include <QFileInfo>

#include <cmath>
#include <optional>

namespace orv {

namespace {

using codepage::Encoding;

const QString kCrLf = QStringLiteral("\r\n");
const QString kStoredLineBreak = QStringLiteral("{/n}");

// Added to every scrambled code. Scripts that exchange scrambled texts rely
// on it: changing it makes every text scrambled before unreadable.
constexpr int kScrambleAddend = 0x8A00;

// Encoding words compare in upper case and full width: "euc", "EUC", "ＥＵＣ".
QString encodingWord(const QString& word)
{
    return kana::toFullWidth(kana::toUpperCase(trimBlanks(word)));
}

// The bytes of a text as an encoding word names them; nothing for a byte
// list that does not read.
std::optional<QByteArray> bytesByWord(const QString& text, const QString& word)
{
    if (word == u"ＥＵＣ")
        return codepage::encode(text, Encoding::EucJp);
    if (word == u"ＪＩＳ")
        return codepage::encode(text, Encoding::Iso2022Jp);
    if (word == u"ＵＴＦ８")
        return codepage::encode(text, Encoding::Utf8);
    if (word == u"バイナリ")
        return bytesFromByteList(text);
    return codepage::encode(text);
}

// 符号化（「data.bin」）
void encodeFile(Engine& e)
{
    const QString name = functionArguments(e, 1)[0];
    e.FunctionResult.clear();
    if (name.isEmpty() || !QFileInfo::exists(toLocalPath(name))) {
        reportError(e, msg::NotFound, IconError, name);
        return;
    }
    const std::optional<QByteArray> bytes = readFileBytes(name);
    if (!bytes) {
        reportError(e, msg::CannotOpenFile, IconError, name);
        return;
    }
    e.FunctionResult = base64Lines(*bytes);
}

// 復元（「YWJj」,「ＢＡＳＥ６４」） ・ 復元（「65,66」をバイナリから）
void restoreText(Engine& e)
{
    const QStringList args = functionArguments(e, 2);
    const QString word = encodingWord(args[1]);
    std::optional<QByteArray> bytes;
    if (word == u"ＢＡＳＥ６４")
        bytes = bytesFromBase64(args[0]);
    else if (word == u"バイナリ")
        bytes = bytesFromByteList(args[0]);
    e.FunctionResult = bytes ? codepage::decode(*bytes) : QString();
}

// 「YWJj」を「abc.txt」に復元
void restoreFile(Engine& e)
{
    const QString name = evaluate(e, e.TargetArg);
    const QByteArray bytes = bytesFromBase64(evaluate(e, e.ObjectArg));
    if (!checkGiven(e, name, msg::MissingParticles, IconWarning))
        return;
    if (!securityGate(e))
        return;
    const fs::WriteResult result = fs::replaceFile(name, bytes);
    if (result.kind == fs::WriteResult::BadName)
        reportError(e, msg::CannotWriteFolder, IconError, name);
    else if (result.kind == fs::WriteResult::Failed)
        reportError(e, msg::CannotSaveFile, IconError, result.description);
}

// バイナリ配列（「Aあ」）
void byteList(Engine& e)
{
    e.FunctionResult = byteListFromBytes(codepage::encode(functionArguments(e, 1)[0]));
}

// ＵＲＬ形式（「あ」,「ＥＵＣ」）
void urlForm(Engine& e)
{
    const QStringList args = functionArguments(e, 2);
    const std::optional<QByteArray> bytes = bytesByWord(args[0], encodingWord(args[1]));
    e.FunctionResult = bytes ? urlEncoded(*bytes) : QString();
}

bool isLeadByte(int byte)
{
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// 簡易符号化（「秘密」,1234）: the code page 932 code c of every character
// (two bytes as one number) becomes key - c + addend in 16 bits, so the same
// key scrambles and unscrambles. A character outside the code page, or a code
// that is no character's own code, gives the empty text.
void scramble(Engine& e)
{
    const QStringList args = functionArguments(e, 2);
    e.FunctionResult.clear();
    const std::optional<qint64> key = wholeWithin(toNumberRaw(args[1]), -32768, 65535);
    if (!key)
        return;
    const QByteArray bytes = codepage::encode(args[0]);
    if (codepage::decode(bytes) != args[0])
        return;
    QByteArray scrambled;
    scrambled.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        int code = static_cast<unsigned char>(bytes[i]);
        if (isLeadByte(code) && i + 1 < bytes.size())
            code = (code << 8) | static_cast<unsigned char>(bytes[++i]);
        const int result = (int(*key) - code + kScrambleAddend) & 0xFFFF;
        // Each result must read back as one character of its own.
        const bool single = result < 0x100;
        if (isLeadByte(single ? result : result >> 8) == single)
            return;
        if (!single)
            scrambled.append(char(result >> 8));
        scrambled.append(char(result & 0xFF));
    }
    const QString text = codepage::decode(scrambled);
    if (text.contains(QChar::ReplacementCharacter) || codepage::encode(text) != scrambled)
        return;
    e.FunctionResult = text;
}

// Where the line of a key begins in a dictionary (after its CR LF), or -1.
qsizetype keyLine(const QString& dictionary, const QString& key)
{
    const QString lines = kCrLf + dictionary;
    const qsizetype at = lines.indexOf(kCrLf + key + u'=');
    return at < 0 ? -1 : at;
}

// 辞書（辞書テキスト,「キー」）
void dictionaryValue(Engine& e)
{
    const QStringList args = functionArguments(e, 2);
    const QString& dictionary = args[0];
    const QString& key = args[1];
    e.FunctionResult.clear();
    const qsizetype line = keyLine(dictionary, key);
    if (line < 0)
        return;
    const qsizetype begin = line + key.size() + 1;
    const qsizetype end = dictionary.indexOf(kCrLf, begin);
    QString value = dictionary.mid(begin, end < 0 ? -1 : end - begin);
    e.FunctionResult = value.replace(kStoredLineBreak, kCrLf);
}

// 「2」を設定の「a」に辞書保存: the に part is a variable name, "の" and a key.
void storeInDictionary(Engine& e)
{
    const QString target = e.TargetArg;
    int cut = 0;   // 1-based position of the first "の" outside brackets
    for (qsizetype at = target.indexOf(u'の'); at >= 0 && !cut; at = target.indexOf(u'の', at + 1))
        if (!insideBrackets(target, int(at) + 1, kOpenAll, kCloseAll))
            cut = int(at) + 1;
    if (trimBlanks(target).isEmpty() || cut == 0) {
        reportError(e, msg::MissingParticles, IconWarning);
        return;
    }
    const QString name = trimBlanks(QStringView(target).left(cut - 1));
    QString dictionary = lookupVariable(e, name);
    if (dictionary == kNotFound)
        dictionary.clear();
    const QString key = evaluate(e, target.mid(cut));
    QString value = evaluate(e, e.ObjectArg);
    value.replace(kCrLf, kStoredLineBreak);
    const QString entry = key + u'=' + value;

    if (dictionary.isEmpty()) {
        dictionary = entry;
    } else if (const qsizetype line = keyLine(dictionary, key); line >= 0) {
        const qsizetype end = dictionary.indexOf(kCrLf, line);
        dictionary.replace(line, (end < 0 ? dictionary.size() : end) - line, entry);
    } else {
        dictionary += kCrLf + entry;
    }
    assignVariable(e, name, dictionary);
}

constexpr auto C = Table::Command;
constexpr auto F = Table::Function;

// Rows of this family, in the order the language registers them.
const WordRow kConversionWords[] = {
    {C, 16, "辞書保存", 2, "", storeInDictionary},
    {C, 50, "復元", 0, "", restoreFile},
    {C, 152, "じしょほぞん", 0, "", storeInDictionary},
    {F, 34, "辞書", 2, "", dictionaryValue},
    {F, 55, "簡易符号化", 1, "を,で", scramble},
    {F, 57, "バイナリ配列", 1, "", byteList},
    {F, 58, "ＵＲＬ形式", 1, "から,で", urlForm},
    {F, 59, "復元", 1, "を,から", restoreText},
    {F, 152, "符号化", 1, "を", encodeFile},
};

} // namespace

WordFamily conversionWords()
{
    return kConversionWords;
}

} // namespace orv
