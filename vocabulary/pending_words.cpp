// Words of the language whose behaviour is not built yet. They are registered
// all the same, so that the tables keep their full order (the partial-match
// lookup of verbs depends on it) and a program that uses one gets a clear
// message instead of "unknown command".
#include "vocabulary/word_tables.h"

#include "engine/engine.h"
#include "engine/errors.h"

namespace orv {

static void notAvailableYet(Engine& e)
{
    reportError(e, msg::NotAvailableYet, IconInformation,
                e.FunctionName.isEmpty() ? e.VerbText : e.FunctionName);
}

constexpr auto C = Table::Command;
constexpr auto F = Table::Function;
constexpr auto P = Table::Property;
constexpr Handler NA = notAvailableYet;

// Rows of words whose behaviour is not built yet; each moves to its family's file when it is.
const WordRow kPendingWords[] = {
    // Commands.
    {C, 1, "宣言", 1, "", NA},
    {C, 2, "画像コピー", 2, "", NA},
    {C, 12, "使う,使", 1, "", NA},
    {C, 21, "選択", 1, "", NA},
    {C, 26, "印刷", 0, "", NA},
    {C, 38, "呼び出せ", 0, "", NA},
    {C, 49, "プラグインのインストール", 0, "", NA},
    {C, 74, "ポップアップメニュー", 1, "", NA},
    {C, 99, "透過処理", 1, "", NA},
    {C, 101, "フェードイン", 1, "", NA},
    {C, 102, "フェードアウト", 1, "", NA},
    {C, 103, "右回転", 1, "", NA},
    {C, 104, "左右回転", 1, "", NA},
    {C, 105, "上下回転", 1, "", NA},
    {C, 106, "色反転", 1, "", NA},
    {C, 107, "ネガポジ", 1, "", NA},
    {C, 108, "ストライプイン", 1, "", NA},
    {C, 109, "ストライプアウト", 1, "", NA},
    {C, 110, "スライドイン", 1, "", NA},
    {C, 111, "スライドアウト", 1, "", NA},
    {C, 112, "ランダムライン", 1, "", NA},
    {C, 113, "ランダムドット", 1, "", NA},
    {C, 114, "白黒", 1, "", NA},
    {C, 115, "モザイク", 1, "", NA},
    {C, 116, "コントラスト", 1, "", NA},
    {C, 117, "セピア", 1, "", NA},
    {C, 118, "ぼかし,ぼかす,ぼかせ", 1, "", NA},
    {C, 119, "エンボス", 1, "", NA},
    {C, 120, "ソラリゼーション", 1, "", NA},
    {C, 121, "鮮明化", 1, "", NA},
    {C, 122, "合成", 1, "", NA},
    {C, 123, "回転", 1, "", NA},
    {C, 124, "グラデーション", 1, "", NA},
    // Hiragana spellings of commands; registered after every main row, with count 0.
    {C, 133, "つかう", 0, "", NA},
    {C, 139, "せんたく", 0, "", NA},
    {C, 144, "いんさつ", 0, "", NA},
    {C, 154, "せんげん", 0, "", NA},
    // Functions.
    // Properties.
    {P, 14, "JPEGプログレッシブ", 0, "", NA},
    {P, 15, "JPEG圧縮率", 0, "", NA},
};

WordFamily pendingWords() { return kPendingWords; }

} // namespace orv
