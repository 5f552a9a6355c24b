/*
 * Runs the common dialogs either as Qt's widget dialogs centred over the current window or, when
 * lineDialogs gives a line front end, as one question followed by answers read in a loop. Each
 * entry point clears the shared PellComdlg's Cancel first and sets itself up from its fields
 * (Flags, Filter, FileName, DialogTitle, font, colour and margins). Most then write the choice
 * back into those fields. showOpen and showSave share runFileDialog, whose typed paths go through
 * askPath's checks, and FileDialog extends Qt's dialog so that several typed names can be taken.
 */
#include "dialogs/common_dialogs.h"

#include "dialogs/box_placement.h"
#include "dialogs/box_style.h"
#include "dialogs/line_dialogs.h"
#include "dialogs/printers.h"
#include "engine/engine.h"
#include "engine/text_helpers.h"
#include "graphics/colours.h"
#include "gui/common_dialog.h"
#include "gui/gui_state.h"
#include "gui/orv_window.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QPushButton>

#include <algorithm>
#include <cmath>

namespace orv {

namespace {

constexpr char kFolderPrompt[] = "フォルダを選択してください。";

// The current window owns the dialog when there is one, else the main window; when both are null
// the dialog has no owner.
QWidget* ownerWindow(Engine& e)
{
    GuiState& gui = guiState(e);
    return gui.CurrentWindow ? static_cast<QWidget*>(gui.CurrentWindow.data()) : gui.MainWindow.data();
}

// What the user typed, as a path of this system, absolute from the current folder.
QString typedPath(const QString& typed)
{
    // Backslashes become slashes and a relative name is resolved against the current folder:
    // "sub\a.txt" typed in /home/u becomes /home/u/sub/a.txt.
    QString path = typed.trimmed();
    path.replace(u'\\', u'/');
    return QDir::cleanPath(QDir::current().absoluteFilePath(path));
}

QString withSlash(QString folder)
{
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

// Asked as Qt's save dialog asks: yes keeps the name, no asks for another,
// the end of input cancels.
enum class Overwrite { Yes, No, Cancel };

Overwrite askOverwrite(LineDialogs& lines, const QString& typed)
{
    lines.askLine(QStringLiteral("「%1」は、既にあります。上書きしますか？").arg(typed));
    // Style 4 gives the Yes/No buttons, so はい, いいえ or their ids answer; anything else gives a hint
    // and another read.
    const BoxStyle yesNo = decodeBoxStyle(4);
    while (const std::optional<QString> answer = lines.answerLine()) {
        switch (buttonFromAnswer(*answer, yesNo)) {
        case ButtonYes: return Overwrite::Yes;
        case ButtonNo: return Overwrite::No;
        default: lines.hintLine(QStringLiteral("（はい、いいえ のどれかを入力してください）"));
        }
    }
    return Overwrite::Cancel;
}

struct PathRules {
    bool fileMustExist = false;
    bool folder = false;
    bool confirmOverwrite = false;
};

// One line asked, one read, until the answer names what must exist; an empty
// line or the end of input cancels.
std::optional<QString> askPath(LineDialogs& lines, const QString& question, PathRules rules)
{
    lines.askLine(question);
    while (const std::optional<QString> answer = lines.answerLine()) {
        if (answer->trimmed().isEmpty())
            return std::nullopt;
        const QString path = typedPath(*answer);
        const QFileInfo info(path);
        // The checks run in this order: a wanted folder that is absent, a file that must exist and
        // does not, a folder where a file is wanted, then an existing file to overwrite. The first
        // check that fails gives a hint, and the loop reads again without asking again.
        if (rules.folder && !info.isDir()) {
            lines.hintLine(QStringLiteral("（「%1」というフォルダはありません。あるフォルダの名前を入力してください）")
                               .arg(answer->trimmed()));
        } else if (rules.fileMustExist && !info.isFile()) {
            lines.hintLine(QStringLiteral("（「%1」というファイルはありません。あるファイルの名前を入力してください）")
                               .arg(answer->trimmed()));
        } else if (!rules.folder && info.isDir()) {
            lines.hintLine(QStringLiteral("（「%1」はフォルダです。ファイルの名前を入力してください）").arg(answer->trimmed()));
        } else if (rules.confirmOverwrite && info.exists()) {
            switch (askOverwrite(lines, answer->trimmed())) {
            case Overwrite::Yes: return path;
            // After a no, the question is asked again and the loop reads a new name.
            case Overwrite::No: lines.askLine(question); break;
            case Overwrite::Cancel: return std::nullopt;
            }
        } else {
            return path;
        }
    }
    return std::nullopt;
}

// Flags 0, 既存ファイル名のみ or 有効なパス名のみ: only a file that exists will do.
bool mustExist(qint32 flags)
{
    // Zero flags also demand an existing file. Flags 2 (overwrite prompt alone) do not, while any
    // flags with 2048 or 4096 set do.
    return flags == 0 || (flags & (fileflag::FileMustExist | fileflag::PathMustExist));
}

// Qt lets several files be chosen only among existing ones. When the program
// did not ask for existing files, typed names that do not exist are taken too:
// the open button stays usable for them and acceptance skips the check.
class FileDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

    void allowNewNames()
    {
        newNames_ = true;
        // When either widget is missing, newNames_ is still set, so accept skips the existence
        // check, but the open button is left to Qt.
        auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        auto* buttons = findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        if (!edit || !buttons)
            return;
        // Connected after Qt's own check, so this has the last word.
        connect(edit, &QLineEdit::textChanged, this, [edit, buttons] {
            if (QPushButton* open = buttons->button(QDialogButtonBox::Open); open && !edit->text().trimmed().isEmpty())
                open->setEnabled(true);
        });
    }

    // What the name field holds: Qt keeps it in step with the files clicked,
    // and the list's selection alone would drop names that do not exist.
    QStringList chosenFiles() const
    {
        auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        const QString text = edit ? edit->text().trimmed() : QString();
        // Only the several-files mode reads the field itself; other modes and an empty field take
        // Qt's selection.
        if (fileMode() != ExistingFiles || text.isEmpty())
            return selectedFiles();
        QStringList names;
        // Quoted names such as "a.txt" "b.txt" split on quotes into empty, a.txt, a blank, b.txt
        // and empty, and the odd indices hold the names.
        if (text.contains(u'"')) {
            const QStringList pieces = text.split(u'"');
            for (qsizetype i = 1; i < pieces.size(); i += 2)   // inside the quotes
                if (!pieces[i].isEmpty())
                    names.append(pieces[i]);
        } else {
            names.append(text);
        }
        QStringList files;
        for (const QString& name : names)
            files.append(QDir::cleanPath(directory().absoluteFilePath(name)));
        return files;
    }

    // Folders are entered and a missing file is refused as Qt does it, but
    // for every name in the field, not only those also selected in the list.
    void accept() override
    {
        const QStringList files = chosenFiles();
        // Other modes, an empty list or any folder among the names go to Qt's accept, which enters
        // the folder or makes its own checks.
        if (fileMode() != ExistingFiles || files.isEmpty()
            || std::any_of(files.begin(), files.end(), [](const QString& f) { return QFileInfo(f).isDir(); })) {
            QFileDialog::accept();
            return;
        }
        if (!newNames_) {
            for (const QString& file : files) {
                if (!QFileInfo(file).isFile()) {
                    QMessageBox::warning(this, windowTitle(),
                                         QStringLiteral("「%1」というファイルはありません。").arg(QFileInfo(file).fileName()));
                    return;
                }
            }
        }
        // QDialog::accept is called directly, past QFileDialog's own check.
        QDialog::accept();
    }

private:
    bool newNames_ = false;
};

QString fileQuestion(const PellComdlg& d, const QString& kindWord)
{
    return d.DialogTitle.isEmpty() ? kindWord : d.DialogTitle;
}

// The chosen files as FileName holds them: one path, or a list of several.
QString joinedFiles(const QStringList& files)
{
    // A single file stays a plain path; two or more are each passed through escapeElement and
    // joined with commas.
    if (files.size() == 1)
        return files.front();
    QStringList escaped;
    for (const QString& file : files)
        escaped.append(escapeElement(file));
    return escaped.join(u',');
}

QString runFileDialog(Engine& e, bool save, const QString& filter, const QString& folder)
{
    PellComdlg& d = commonDialog(e);
    d.Cancel = false;
    // A filter or folder given to the call wins over the stored Filter and the current folder.
    const QString filters = filter.isEmpty() ? d.Filter : filter;
    const QString start = folder.isEmpty() ? QDir::currentPath() : folder;
    const qint32 flags = d.Flags;

    // With a line front end no window opens. An open asks for an existing file under the same flag
    // rule as the widget dialog, and a save confirms overwriting only when OverwritePrompt is set.
    if (LineDialogs* lines = lineDialogs(e)) {
        PathRules rules;
        rules.fileMustExist = !save && mustExist(flags);
        rules.confirmOverwrite = save && (flags & fileflag::OverwritePrompt);
        const std::optional<QString> path = askPath(
            *lines, fileQuestion(d, save ? QStringLiteral("保存するファイル") : QStringLiteral("開くファイル")), rules);
        if (!path) {
            d.Cancel = true;
            return {};
        }
        d.FileName = *path;
        return *path;
    }

    FileDialog dialog(ownerWindow(e), d.DialogTitle);
    // FileDialog looks up the name field and button box among the dialog's children, which only
    // Qt's own widgets provide.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    const QStringList names = nameFilters(filters);
    if (!names.isEmpty())
        dialog.setNameFilters(names);
    dialog.setDirectory(typedPath(start));
    if (!d.FileName.isEmpty())
        dialog.selectFile(QString(d.FileName).replace(u'\\', u'/'));
    if (flags & fileflag::NoDereferenceLinks)
        dialog.setOption(QFileDialog::DontResolveSymlinks);
    if (save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setOption(QFileDialog::DontConfirmOverwrite, !(flags & fileflag::OverwritePrompt));
    } else if (flags & fileflag::AllowMultiSelect) {
        dialog.setFileMode(QFileDialog::ExistingFiles);
        if (!mustExist(flags))
            dialog.allowNewNames();
    } else if (mustExist(flags)) {
        dialog.setFileMode(QFileDialog::ExistingFile);
    } else {
        dialog.setFileMode(QFileDialog::AnyFile);
    }
    placeWhenShown(dialog);
    // An accepted dialog that names no file counts as a cancel.
    if (dialog.exec() != QDialog::Accepted || dialog.chosenFiles().isEmpty()) {
        d.Cancel = true;
        return {};
    }
    d.FileName = joinedFiles(dialog.chosenFiles());
    return d.FileName;
}

} // namespace

QString showOpen(Engine& e, const QString& filter, const QString& folder)
{
    return runFileDialog(e, false, filter, folder);
}

QString showSave(Engine& e, const QString& filter, const QString& folder)
{
    return runFileDialog(e, true, filter, folder);
}

QString showDir(Engine& e, const QString& folder)
{
    PellComdlg& d = commonDialog(e);
    d.Cancel = false;
    const QString prompt = QString::fromUtf8(kFolderPrompt);
    if (LineDialogs* lines = lineDialogs(e)) {
        PathRules rules;
        rules.folder = true;
        const std::optional<QString> path = askPath(*lines, prompt, rules);
        if (!path) {
            d.Cancel = true;
            return {};
        }
        return withSlash(*path);
    }
    QFileDialog dialog(ownerWindow(e), prompt);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    if (!folder.isEmpty()) {
        const QString start = typedPath(folder);
        // A start that is not a folder, such as a file path, opens the folder that holds it.
        dialog.setDirectory(QFileInfo(start).isDir() ? start : QFileInfo(start).path());
    }
    placeWhenShown(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        d.Cancel = true;
        return {};
    }
    // The result always ends in a slash: /home/u/docs becomes /home/u/docs/.
    return withSlash(dialog.selectedFiles().front());
}

qint32 showColor(Engine& e)
{
    PellComdlg& d = commonDialog(e);
    d.Cancel = false;
    if (LineDialogs* lines = lineDialogs(e)) {
        lines->askLine(QStringLiteral("色"));
        const std::optional<QString> answer = lines->answerLine();
        if (!answer || answer->trimmed().isEmpty()) {
            d.Cancel = true;
            return 0;
        }
        d.Color = colourOfText(answer->trimmed());
        return d.Color;
    }
    // The sixteen custom colours are loaded from CustColors before the dialog and read back after
    // it, even on cancel, so changes to them are kept either way.
    for (int i = 0; i < 16; ++i)
        QColorDialog::setCustomColor(i, toQColor(d.CustColors[size_t(i)]));
    QColorDialog dialog(toQColor(d.Color), ownerWindow(e));
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    placeWhenShown(dialog);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    for (int i = 0; i < 16; ++i)
        d.CustColors[size_t(i)] = fromQColor(QColorDialog::customColor(i));
    if (!accepted) {
        d.Cancel = true;
        return 0;
    }
    d.Color = fromQColor(dialog.selectedColor());
    return d.Color;
}

QString showFont(Engine& e)
{
    PellComdlg& d = commonDialog(e);
    d.Cancel = false;
    if (LineDialogs* lines = lineDialogs(e)) {
        lines->askLine(QStringLiteral("フォント"));
        const std::optional<QString> answer = lines->answerLine();
        if (!answer || answer->trimmed().isEmpty()) {
            d.Cancel = true;
            return {};
        }
        d.FontName = answer->trimmed();
        return d.FontName;
    }
    QWidget* owner = ownerWindow(e);
    QFont font = owner ? owner->font() : QFont();
    if (!d.FontName.isEmpty())
        font.setFamily(d.FontName);
    // A size that is zero, negative, infinite or NaN keeps the owner's size; larger sizes are
    // capped at 1000 points.
    if (d.FontSize > 0 && std::isfinite(d.FontSize))
        font.setPointSizeF(std::min(double(d.FontSize), 1000.0));
    font.setBold(d.FontBold);
    font.setItalic(d.FontItalic);
    font.setUnderline(d.FontUnderline);
    font.setStrikeOut(d.FontStrikethrough);
    QFontDialog dialog(font, owner);
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    placeWhenShown(dialog);
    if (dialog.exec() != QDialog::Accepted) {
        d.Cancel = true;
        return {};
    }
    const QFont chosen = dialog.selectedFont();
    d.FontName = chosen.family();
    // The size is rounded to whole points, so 10.5 becomes 11.
    d.FontSize = float(std::lround(chosen.pointSizeF()));
    // Any weight above Normal counts as bold, so Medium and DemiBold read as bold.
    d.FontBold = chosen.weight() > QFont::Normal;
    d.FontItalic = chosen.italic();
    d.FontUnderline = chosen.underline();
    d.FontStrikethrough = chosen.strikeOut();
    return d.FontName;
}

bool showPrintPage(Engine& e, int)
{
    PellComdlg& d = commonDialog(e);
    d.Cancel = false;
    QPrinter& printer = currentPrinter(e);
    // On a terminal the page stays as it is set.
    if (!lineDialogs(e)) {
        // Margins go to the printer in millimetres before the dialog and are read back in
        // millimetres only after acceptance.
        printer.setPageMargins(QMarginsF(d.MarginLeft, d.MarginTop, d.MarginRight, d.MarginBottom),
                               QPageLayout::Millimeter);
        QPageSetupDialog dialog(&printer, ownerWindow(e));
        if (dialog.exec() != QDialog::Accepted) {
            d.Cancel = true;
            return false;
        }
        const QMarginsF margins = printer.pageLayout().margins(QPageLayout::Millimeter);
        d.MarginLeft = float(margins.left());
        d.MarginTop = float(margins.top());
        d.MarginRight = float(margins.right());
        d.MarginBottom = float(margins.bottom());
    }
    // Hosts ask with mode 1 or 2 that the settings outlast the run.
    if (d.mode == 1 || d.mode == 2)
        saveUserPrinterDefaults(e);
    // A cancel returns early, so the defaults are saved only after an accepted or terminal set-up.
    return true;
}

} // namespace orv
