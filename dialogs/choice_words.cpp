// 選択: opens a common dialog of the kind named; the results are read from
// 選択ウィンドウ afterwards.
#include "vocabulary/word_tables.h"

#include "dialogs/common_dialogs.h"
#include "engine/engine.h"
#include "engine/errors.h"
#include "engine/evaluate.h"
#include "engine/text_helpers.h"
#include "gui/common_dialog.h"

namespace orv {

namespace {

enum class Kind { None, OpenFile, SaveFile, Folder, Colour, Font, PageSetup };

Kind kindOf(const QString& word)
{
    static const std::pair<const char16_t*, Kind> kinds[] = {
        {u"開くファイル", Kind::OpenFile}, {u"保存するファイル", Kind::SaveFile},
        {u"フォルダ", Kind::Folder},       {u"色", Kind::Colour},
        {u"フォント", Kind::Font},         {u"ページ設定", Kind::PageSetup},
    };
    for (const auto& [name, kind] : kinds)
        if (word == QStringView(name))
            return kind;
    return Kind::None;
}

// 開くファイルを選択, 色を選択 …: the kind as written, or a value that names one.
void choose(Engine& e)
{
    const QString written = trimBlanks(e.ObjectArg);
    QString word = written;
    Kind kind = kindOf(word);
    if (kind == Kind::None) {
        word = trimBlanks(evaluate(e, written));
        kind = kindOf(word);
    }
    PellComdlg& d = commonDialog(e);
    switch (kind) {
    case Kind::OpenFile:
        showOpen(e);
        if (d.Cancel)
            d.FileName.clear();
        break;
    case Kind::SaveFile:
        d.Flags |= fileflag::OverwritePrompt;
        showSave(e);
        if (d.Cancel)
            d.FileName.clear();
        break;
    case Kind::Folder:
        d.FileName = showDir(e, d.FileName);
        break;
    case Kind::Colour:
        showColor(e);
        if (d.Cancel)
            d.Color = 0;
        break;
    case Kind::Font:
        showFont(e);
        break;
    case Kind::PageSetup:
        showPrintPage(e, 2);
        break;
    case Kind::None:
        reportError(e, msg::CannotChoose, IconWarning, word);
        break;
    }
    d.Flags = 0;
}

constexpr auto C = Table::Command;

// Rows of this family, in the order the language registers them.
const WordRow kChoiceWords[] = {
    {C, 21, "選択", 1, "", choose},
    {C, 139, "せんたく", 0, "", choose},
};

} // namespace

WordFamily choiceWords() { return kChoiceWords; }

} // namespace orv
