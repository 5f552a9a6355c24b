// The property lists of the kinds of objects, as tables of rows the way the
// words of the language are registered: each kind's file ends with its rows
// {names, read, write}; a one-way name leaves the other side null. A name is
// looked up in the object's kind first, then among the common rows.
#pragma once

#include "gui/property_values.h"

#include <QString>
#include <optional>
#include <span>

class QObject;

namespace orv {

struct Engine;

// One property read or write: the engine, the owner and the name as written
// (rows that share a handler tell their names apart by it).
struct PropertyCall {
    Engine& e;
    QObject* object;
    const QString& name;
};

// nullopt / false: this object cannot take the name after all (the next list
// is asked, and at the end the caller reports the name as unknown).
using PropertyReader = std::optional<QString> (*)(const PropertyCall&);
using PropertyWriter = bool (*)(const PropertyCall&, const PropertyValue&);

struct PropertyRow {
    const char* names;       // synonyms separated by ","
    PropertyReader read;     // null for a name that can only be written
    PropertyWriter write;    // null for a name that can only be read
};

using PropertyFamily = std::span<const PropertyRow>;

// Kinds whose entries a property names (リストビュー1の3番目の内容): "X の Y"
// with X the entry (N番目, 選択 or a key, not evaluated yet) and Y its
// property. A missing entry is reported here (and answers empty / true);
// nullopt / false leaves an unknown Y to the caller.
struct EntryAccess {
    std::optional<QString> (*read)(const PropertyCall&, const QString& entry, const QString& name);
    bool (*write)(const PropertyCall&, const QString& entry, const QString& name, const PropertyValue&);
};

// Reads or writes through the object's kind's rows, then the common ones;
// nullopt / false when neither list takes the name for this object.
std::optional<QString> readProperty(Engine& e, QObject* object, const QString& name);
bool writeProperty(Engine& e, QObject* object, const QString& name, const PropertyValue& v);

// Drawing settings that picture boxes and windows share: 枠, 再描画,
// 描画モード, 描画スタイル, and 座標 (0 pixels, 1 points, 2 mm, 3 cm).
std::optional<QString> readDrawingSetting(const PropertyCall& c);
bool writeDrawingSetting(const PropertyCall& c, const PropertyValue& v);
std::optional<QString> readScale(const PropertyCall& c);
bool writeScale(const PropertyCall& c, const PropertyValue& v);
int scaleOf(const QObject* surface);

// Families of property rows; each is defined at the bottom of its own source file.
PropertyFamily commonProperties();     // place, caption, colours, font, pointer ...
PropertyFamily buttonProperties();     // エンター, キャンセル
PropertyFamily labelProperties();      // 透明化, 自動調整, 表示位置, アクセスキー, 折り返し
PropertyFamily imageProperties();      // 拡大縮小
PropertyFamily timerProperties();      // 時間, 間隔, 有効
PropertyFamily shapeProperties();      // 形, 線の太さ, 線の色, 線の種類
PropertyFamily checkProperties();      // チェック
PropertyFamily scrollBarProperties();  // 最大値, 最小値, 数字, 最大幅, 最小幅
PropertyFamily progressProperties();   // 方向, 見た目, 最大値, 最小値, 数字
PropertyFamily pictureProperties();    // 自動調整, 枠, 再描画, 描画モード, 座標 ...
PropertyFamily listBoxProperties();    // 数, 番号, 追加, 削除, 一覧, 選択一覧 ...
PropertyFamily textBoxProperties();    // 隠し文字, 選択, 行数, 桁数, 折り返し ...
PropertyFamily extendedTextProperties(); // RTF内容, 選択太字, 選択文字ロック ...
PropertyFamily windowProperties();     // 状態, 中の大きさ, 透明度, 最前面, 最小化ボタン ...
PropertyFamily listViewProperties();   // 見た目, 一覧, カラム一覧, 並び替え対象 ...
PropertyFamily treeViewProperties();   // 一覧, 区切り文字, フォルダアイコン ...
PropertyFamily gridProperties();       // セルの位置, セルの量, セルの幅, 一覧, 全一覧 ...
PropertyFamily toolbarProperties();    // 場所, 見た目, 文字配置, 折り返し, 透明色 ...
PropertyFamily tabStripProperties();   // 選択, 番号, 配置, 中の縦, 一覧 ...
PropertyFamily sliderProperties();     // 最大幅, 最小幅, 最大値, 目盛間隔, 数字, 目盛位置
PropertyFamily statusBarProperties();  // 一覧
PropertyFamily browserProperties();    // アドレス, タイトル, 状態, ソース, 内容, オフライン ...
PropertyFamily commonDialogProperties(); // 選択ウィンドウ: ファイル名, フィルタ, フラグ, 色 ...
EntryAccess listViewEntries();         // 内容, チェック, 大きいアイコン, 見出しの幅 ...
EntryAccess toolbarEntries();          // 名前, ヒント, チェック, 番号, 絵, 有効 ...
EntryAccess tabStripEntries();         // 選択, 名前, ヒント, 情報
EntryAccess statusBarEntries();        // 内容, 種類, 幅, 自動調整, 場所 ...
EntryAccess treeViewEntries();         // 内容, パス, 親, 個数, 展開 ...

} // namespace orv
