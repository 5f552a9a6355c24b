// The one routine through which every failure a program should see is reported.
#pragma once

#include <QString>

namespace orv {

// Only a reference is taken here, so this declaration keeps the header free of engine.h.
struct Engine;

// Icon values are added into the message-box style. In Show mode reportError adds 1 to ask for OK
// and Cancel, so IconError 16 becomes style 17.
enum MessageIcon { IconError = 16, IconQuestion = 32, IconWarning = 48, IconInformation = 64 };

// Reports a numbered message of the message table (or a message text when
// `message` is not a number). Answers the button pressed (1 OK, 2 Cancel),
// 0 when no box was shown. `hostNumber` is the number recorded for a message
// text that comes from the host (0: none given).
int reportError(Engine& e, const QString& message, int icon, const QString& detail = {},
                const QString& word = {}, int hostNumber = 0);
// The number goes through its decimal text, so the main overload takes its table path: LastNumber
// becomes the number and the text comes from the message table.
inline int reportError(Engine& e, int number, int icon, const QString& detail = {},
                       const QString& word = {})
{
    return reportError(e, QString::number(number), icon, detail, word);
}

// Message numbers of the table that the engine itself names.
namespace msg {
// Each number is a key of the message table, looked up by its decimal text. The list is not in
// numeric order, so a new number has to be checked against the whole list, since a duplicate still
// compiles.
inline constexpr int UnknownCommand = 1;
inline constexpr int IfSyntax = 2;
inline constexpr int ConditionError = 3;
inline constexpr int NegativeNumber = 5;
inline constexpr int FunctionOrArrayNotFound = 6;
inline constexpr int BadNumber = 8;
inline constexpr int ReadingUnavailable = 27;
inline constexpr int MissingCloseBracket = 23;
inline constexpr int OutOfRange = 31;
inline constexpr int MissingParticles = 35;
inline constexpr int NegativeIndex = 37;
inline constexpr int InvalidPattern = 38;
inline constexpr int MissingBrackets = 22;
inline constexpr int LabelNotFound = 29;
inline constexpr int MissingNumber = 36;
inline constexpr int SyntaxNoBlank = 7;
// Three-digit numbers group by hundreds here (2xx, 1xx, 3xx, 7xx), while two-digit ones such as 26
// and 39 sit among them too.
inline constexpr int NotFound = 201;
inline constexpr int CannotWriteFolder = 202;
inline constexpr int CannotSaveFile = 203;
inline constexpr int NotFoundQuoteName = 204;
inline constexpr int NotProgram = 209;
inline constexpr int CannotOpenFile = 210;
inline constexpr int RegistryWriteFailed = 26;
inline constexpr int RegistryDeleteFailed = 30;
inline constexpr int BadRegistryKey = 32;
inline constexpr int SettingsFileWriteFailed = 39;
inline constexpr int BadFolderName = 211;
inline constexpr int CannotPackKind = 205;
inline constexpr int UnknownArchiveKind = 206;
inline constexpr int PackFailed = 207;
inline constexpr int UnpackFailed = 208;
inline constexpr int FtpCannotConnect = 701;
inline constexpr int FtpUploadFailed = 702;
inline constexpr int DownloadFailed = 703;
inline constexpr int BadObjectToDelete = 101;
inline constexpr int NoSuchProperty = 102;
inline constexpr int NoSuchObjectKind = 103;
inline constexpr int ObjectNotFound = 104;
inline constexpr int ObjectNotGiven = 105;
inline constexpr int CannotChoose = 106;
inline constexpr int NoSuchEntry = 108;
inline constexpr int CannotPrint = 301;
inline constexpr int NotPrintable = 302;
inline constexpr int BadPrinterNumber = 303;
// This 99 is a message number; it has nothing to do with the 99 that reportError uses for a host
// that gives no answer.
inline constexpr int SecurityDenied = 99;
inline constexpr int NotAvailableYet = 998;
inline constexpr int Unknown = 999;
} // namespace msg

// Messages that the language shows as texts of their own, without a number.
namespace msgtext {
// These texts are passed as the message itself. Since they are not numbers, they skip the table,
// and LastNumber takes hostNumber, which is 0 unless given. A message text made only of digits
// would be read as a table number instead.
inline const QString CannotAssignToCommand = QStringLiteral("命令には代入できません");
inline const QString LocalsOnlyInProcedure =
    QStringLiteral("「ここだけの変数」は、手順の中でのみ有効です。\r\nOrvaneではグローバル変数の宣言は、必要ありません。");
// Separates its lines with a lone "\r" rather than "\r\n". reportError leaves that as it is, since
// it rewrites only the two characters backslash-n and "%1".
inline const QString SecurityQuestion = QStringLiteral("次の命令を実行しますか？\rこの命令を実行しますか？\r");
inline const QString MenuItemNotGiven = QStringLiteral("メニューの項目を指定してください。");
inline const QString NestingTooDeep = QStringLiteral("処理の入れ子が深すぎます。");
// reportError fills "%1" from its detail here as well, because filledIn runs on the text path as
// it does for table texts.
inline const QString TextTooLong = QStringLiteral("文字列が長すぎます。文字列やリストは%1文字までです。");
inline const QString OutOfMemory = QStringLiteral("メモリが足りません。");
inline const QString MissingIfEnd =
    QStringLiteral("「もし終わり」がありません。または正しく「もし」が処理できませんでした。");
inline const QString LoopFault = QStringLiteral("繰り返しのバグです。\r\n原因調査中です");
inline const QString NumberTooLarge = QStringLiteral("数値が大きすぎます");
inline const QString SwitchNeedsValue = QStringLiteral("変数を指定してください");
inline const QString SwitchWithoutEnd = QStringLiteral("分岐終わりがありません。");
inline const QString ProcedureTakesNoArguments = QStringLiteral(
    "オリジナル命令「%1」は、必要な情報(引数)が定義されていません。\r\nオリジナル命令に情報を指定したい場合は、手順名の後に（ ）を使って必要な情報を指定してください。");
inline const QString FunctionTakesNoArguments = QStringLiteral(
    "オリジナル関数「%1」は、必要な情報(引数)が定義されていません。\r\nオリジナル関数に情報を指定したい場合は、手順名の後に（ ）を使って必要な情報を指定してください。");
inline const QString NoSuchArrayPart = QStringLiteral("配列の%1はありません。");
inline const QString NoSuchSortColumn = QStringLiteral("%1列目はありません。");
inline const QString ContentsOver64KB = QStringLiteral("64KB以上の内容は代入できません");
inline const QString PropertyNumberTooLarge = QStringLiteral("数値が大きすぎます。");
inline const QString TimerOverOneMinute = QStringLiteral("タイマーの間隔は、１分以下です。\r\n%1");
inline const QString TimerIntervalInvalid = QStringLiteral("間隔の値が正しくありません。\r\n%1");
inline const QString WriteQuickWithoutNi = QStringLiteral("「すぐにコピー」を「すぐコピー」へ変更してください。");
inline const QString AttributeNeeded = QStringLiteral("取得したい属性を指定して下さい");
inline const QString BadLineNumber = QStringLiteral("行番号が正しくありません");
inline const QString ShortcutFailed =
    QStringLiteral("ショートカットを作成できませんでした。\rファイル名が「 」で囲まれているか確認してください。");
inline const QString ByteListNotDecimal =
    QStringLiteral("バイナリ配列が正しくありません。\r\nバイナリ配列は10進数で指定してください。");
inline const QString AliasInUse = QStringLiteral("%1は、すでに使われています。");
inline const QString AddImagesFirst = QStringLiteral("画像を追加してから変更してください");
inline const QString AboutNotUsed = QStringLiteral("「～について」が使われていません。");
inline const QString ArchiveEntriesSkipped =
    QStringLiteral("展開先の外を指す項目、リンクを通る項目、特殊なファイルは書き出していません：%1");
inline const QString NoArchiveReader = QStringLiteral("%1形式の書庫を読む手段がありません。");
inline const QString BadAddress = QStringLiteral("アドレスの指定が正しくありません。");
inline const QString Downloading = QStringLiteral("%1をダウンロードしています…");
inline const QString Uploading = QStringLiteral("%1をアップロードしています…");
inline const QString Packing = QStringLiteral("%1に圧縮しています…");
inline const QString Unpacking = QStringLiteral("%1を解凍しています…");
inline const QString SettingIncomplete = QStringLiteral("設定に必要な情報が不足しています。");
inline const QString ChannelNotOpen = QStringLiteral("Orvaneプログラム間通信が有効ではありません。");
inline const QString BadKeys = QStringLiteral("キーの指定が正しくありません。\r\n%1");
inline const QString SpeedNeeded = QStringLiteral("速度を指定してください");
inline const QString NumberNotValid = QStringLiteral("数値が正しくありません");
inline const QString MetafileNotRead = QStringLiteral("メタファイルの絵は読み込めません：%1");
// reportError fills only "%1", so "%2" and "%3" stay as written unless the text is filled in
// before it is passed.
inline const QString PictureTooLarge = QStringLiteral("絵が大きすぎて読み込めません（%1×%2）：%3");
inline const QString PictureUnreadable = QStringLiteral("絵を読み込めません：%1\r\n%2");
inline const QString ForeignWindowsUnreachable =
    QStringLiteral("このデスクトップでは、ほかのプログラムのウィンドウを操作できません。");
inline const QString NotActivated = QStringLiteral("%1をアクティブにできません。");
inline const QString NoActiveWindow = QStringLiteral("キーを送るウィンドウがありません。");
// Grid errors, shown as error 999 with the description.
inline const QString GridTooLarge = QStringLiteral("表の大きさが正しくありません（セルは%1個までです）：%2");
inline const QString GridCellOutside = QStringLiteral("セルの位置が表の外です：%1");
} // namespace msgtext

// The text of a message of the table with "\n" turned into line breaks and
// "%1" into the detail.
QString messageText(int number, const QString& detail = {});

} // namespace orv
