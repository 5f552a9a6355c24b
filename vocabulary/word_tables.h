// Builds the command, function and property tables from the families' rows.
#pragma once

#include "engine/word_row.h"
#include "engine/keyed_table.h"

namespace orv {

struct Engine;

// Registers one row: every synonym becomes an entry of its own.
void registerWord(KeyedTable<xxCmdData>& table, Handler handler, const QString& names,
                  short count, const QString& particles);

struct WordTables {
    KeyedTable<xxCmdData> commands;
    KeyedTable<xxCmdData> functions;
    KeyedTable<xxCmdData> properties;
};

// The three tables in the language's registration order, built on first use.
const WordTables& wordTables();
// Gives an engine the built-in words.
void openVocabulary(Engine& e);

// Families of words; each is defined at the bottom of its own source file.
WordFamily programWords();     // 実行, 日本語処理, 参照
WordFamily errorWords();       // エラー, エラーメッセージ, エラー番号
WordFamily variableWords();    // 入れ, 交換, 足せ, 引け, 計算, ここだけの変数, それ
WordFamily messageWords();     // 表示, 質問, 入力
WordFamily flowWords();        // 繰り返, 抜ける, 飛べ, 分岐, 終了, 待機, 待て, 休憩, 命令
WordFamily textWords();        // text functions and the pattern commands
WordFamily numberWords();      // numbers, dates and times
WordFamily listWords();        // lists and text tables
WordFamily hostWords();        // 報告, コマンドライン, 起動時設定
WordFamily turtleWords();      // the turtle, drawing words and colour functions
WordFamily fileWords();        // 保存, 開け, コピー, 削除 … files and their attributes
WordFamily folderWords();      // listings, path cutting, special folders
WordFamily conversionWords();  // 符号化, 復元, バイナリ配列, ＵＲＬ形式, 簡易符号化, 辞書, 辞書保存
WordFamily objectWords();      // 作る, 消す, 閉じる, 閉じない, 最前面, 焦点, 手前, について …
WordFamily eventWords();       // 押したボタン, 押したキー, マウスの横/縦, ドロップされたファイル
WordFamily propertyWords();    // 変え, タイトル, マウスカーソル
WordFamily mediaWords();       // 再生, リピート再生, 一時停止, 停止, 演奏, 音色, テンポ
WordFamily archiveWords();     // 圧縮, 解凍
WordFamily internetWords();    // ダウンロード, アップロード, ＨＴＴＰでダウンロード
WordFamily processWords();     // 起動, 起動して待, 開け
WordFamily settingWords();     // 設定, 設定ファイル
WordFamily systemInfoWords();  // 貼り付け, 環境変数, 画面の幅, フォント一覧, 起動中 …
WordFamily channelWords();     // 開始 (通信), 送信, プログラム間メッセージ
WordFamily powerWords();       // 再起動, ログオフ, 強制終了, スタンバイ
WordFamily associationWords(); // 関連づけ
WordFamily windowWords();      // 入力, アクティブ, キー状態, 起動中プログラム一覧, アクティブウィンドウの名前
WordFamily pictureWords();     // 画像コピー, 透過処理, 右回転, 左右回転, 上下回転, ネガポジ, JPEG settings
WordFamily effectWords();      // 白黒, モザイク, コントラスト, セピア, ぼかし … グラデーション
WordFamily transitionWords();  // フェードイン, フェードアウト, スライドイン/アウト, ランダムライン/ドット
WordFamily addingWords();      // 追加
WordFamily editingWords();     // 挿入, 戻, 置き換え (on text objects)
WordFamily nativeWords();      // 呼び出せ, 宣言
WordFamily pluginWords();      // プラグインのインストール
WordFamily choiceWords();     // 選択 (the common dialogs)
WordFamily menuWords();       // ポップアップメニュー
WordFamily printWords();      // 印刷
WordFamily pendingWords();     // words whose behaviour is not built yet

} // namespace orv
