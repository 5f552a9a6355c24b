// 選択ウィンドウ: the common dialogs' settings as an object of the program.
#include "gui/common_dialog.h"

#include "engine/engine.h"
#include "engine/evaluate.h"
#include "gui/gui_state.h"
#include "gui/property_rows.h"
#include "graphics/colours.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace orv {

// Made on the first call with qApp as its parent, so it lasts the whole run; later calls find it
// in GuiState and return the same object.
PellComdlg& commonDialog(Engine& e)
{
    GuiState& gui = guiState(e);
    if (!gui.CommonDialog)
        gui.CommonDialog = new PellComdlg(qApp);
    return *static_cast<PellComdlg*>(gui.CommonDialog.data());
}

bool isCommonDialog(const QObject* object) { return qobject_cast<const PellComdlg*>(object); }

// The filter is read as pairs "description|patterns". The loop needs both halves, so a last
// description without patterns is dropped. For example "Text|*.txt;*.log|All|*.*" gives "Text
// (*.txt *.log)" and "All (*)".
QStringList nameFilters(const QString& filter)
{
    QStringList filters;
    const QStringList parts = filter.split(u'|');
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts[i + 1].split(u';', Qt::SkipEmptyParts);
        for (QString& pattern : patterns) {
            pattern = pattern.trimmed();
            // "*.*" becomes "*" so that names without an extension also match.
            if (pattern == u"*.*")
                pattern = QStringLiteral("*");
        }
        // Trimming can leave empty patterns (for example from "; ;"); they are removed, and a pair
        // left with no pattern at all is skipped.
        patterns.removeAll(QString());
        if (patterns.isEmpty())
            continue;
        // A blank description is replaced by the patterns themselves, so "|*.txt" becomes "*.txt
        // (*.txt)".
        const QString description = parts[i].trimmed().isEmpty() ? patterns.join(u' ') : parts[i].trimmed();
        // Qt reads the patterns from the last brackets of a filter.
        filters.append(description + QStringLiteral(" (") + patterns.join(u' ') + u')');
    }
    return filters;
}

namespace {

PellComdlg& dialogOf(const PropertyCall& c) { return *static_cast<PellComdlg*>(c.object); }

std::optional<QString> readFileName(const PropertyCall& c) { return dialogOf(c).FileName; }
bool writeFileName(const PropertyCall& c, const PropertyValue& v)
{
    dialogOf(c).FileName = v.value;
    return true;
}

std::optional<QString> readFilter(const PropertyCall& c) { return dialogOf(c).Filter; }
bool writeFilter(const PropertyCall& c, const PropertyValue& v)
{
    dialogOf(c).Filter = v.value;
    return true;
}

std::optional<QString> readTitle(const PropertyCall& c) { return dialogOf(c).DialogTitle; }
bool writeTitle(const PropertyCall& c, const PropertyValue& v)
{
    dialogOf(c).DialogTitle = v.value;
    return true;
}

// NaN, infinities and values outside the 32-bit range give 0 rather than overflowing the
// conversion. Other values round to the nearest whole number, halves away from zero, so 2.5 gives
// 3.
qint32 wholeFlags(double number)
{
    if (!std::isfinite(number) || number < INT32_MIN || number > INT32_MAX)
        return 0;
    return qint32(std::llround(number));
}

std::optional<QString> readFlags(const PropertyCall& c) { return QString::number(dialogOf(c).Flags); }
bool writeFlags(const PropertyCall& c, const PropertyValue& v)
{
    dialogOf(c).Flags = wholeFlags(v.number);
    return true;
}

// 色の詳細設定は「色の作成＋初期値設定」: the flag names of the dialog are constants.
bool writeNamedFlags(const PropertyCall& c, const PropertyValue& v)
{
    // The row's name picks which constant table the raw text is evaluated against: names starting
    // with 色 use 208, names starting with フォント use 209, and the rest use 210. The number that
    // results then goes through wholeFlags like a plain フラグ write.
    const int table = c.name.startsWith(u"色") ? 208 : c.name.startsWith(u"フォント") ? 209 : 210;
    dialogOf(c).Flags = wholeFlags(numericValue(evaluateWithConstants(c.e, table, v.raw)));
    return true;
}

std::optional<QString> readCancel(const PropertyCall& c)
{
    // Cancel reads as the digits "1" and "0", not as truth words.
    return dialogOf(c).Cancel ? QStringLiteral("1") : QStringLiteral("0");
}

std::optional<QString> readFontName(const PropertyCall& c) { return dialogOf(c).FontName; }
bool writeFontName(const PropertyCall& c, const PropertyValue& v)
{
    dialogOf(c).FontName = v.value;
    return true;
}

std::optional<QString> readFontSize(const PropertyCall& c)
{
    const double size = dialogOf(c).FontSize;
    // The stored float is rounded and clamped to the 16-bit range, so 10.6 reads "11" and 40000
    // reads "32767".
    return QString::number(qint16(std::clamp(std::lround(size), -32768L, 32767L)));
}
bool writeFontSize(const PropertyCall& c, const PropertyValue& v)
{
    if (!std::isfinite(v.number) || std::abs(v.number) > 1e6)
        return true;   // no font has that size; the setting stays
    dialogOf(c).FontSize = float(v.number);
    return true;
}

std::optional<QString> readColour(const PropertyCall& c) { return colourText(dialogOf(c).Color); }
bool writeColour(const PropertyCall& c, const PropertyValue& v)
{
    dialogOf(c).Color = colourValue(c.e, v.raw);
    return true;
}

// Any name other than the first three maps to strikethrough, so only the four names of the style
// row may reach this function.
bool* styleOf(const PropertyCall& c)
{
    PellComdlg& d = dialogOf(c);
    if (c.name == u"太字")
        return &d.FontBold;
    if (c.name == u"斜体")
        return &d.FontItalic;
    if (c.name == u"下線")
        return &d.FontUnderline;
    return &d.FontStrikethrough;
}
std::optional<QString> readStyle(const PropertyCall& c) { return truthText(*styleOf(c)); }
bool writeStyle(const PropertyCall& c, const PropertyValue& v)
{
    *styleOf(c) = v.isOn();
    return true;
}

} // namespace

// A row whose name lists several words uses one reader and one writer for all of them, and those
// tell the words apart through c.name. The three 詳細設定 names and フラグ read the same Flags field;
// they differ only in how a write is evaluated.
const PropertyRow kCommonDialogProperties[] = {
    {"ファイル名,フォルダ名", readFileName, writeFileName},
    {"フィルタ", readFilter, writeFilter},
    {"タイトル", readTitle, writeTitle},
    {"色の詳細設定,フォントの詳細設定,ファイルの詳細設定", readFlags, writeNamedFlags},
    {"フラグ", readFlags, writeFlags},
    {"キャンセル", readCancel, nullptr},
    {"フォント名", readFontName, writeFontName},
    {"フォントサイズ", readFontSize, writeFontSize},
    {"色", readColour, writeColour},
    {"太字,斜体,下線,取り消し線", readStyle, writeStyle},
};

PropertyFamily commonDialogProperties() { return kCommonDialogProperties; }

} // namespace orv
