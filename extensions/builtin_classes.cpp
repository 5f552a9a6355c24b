/*
 * Maps the object names a program writes to dotted class identifiers, and builds the few classes
 * the runtime implements itself. builtInProgId looks a name up in kExtensionNames.
 * makeBuiltInClass takes an identifier, such as one builtInProgId gave, and returns a fresh object
 * for FTP, the mouse cursor or the two effect identifiers. Every FTP entry forwards to the one
 * object from ftpObject.
 */
#include "extensions/builtin_classes.h"

#include "engine/evaluate.h"
#include "extensions/ftp_object.h"
#include "extensions/mouse_object.h"

namespace orv {

namespace {

// The one FTP object serves every name that reaches it.
class FtpEntry final : public ExtensionObject {
public:
    bool runCommand(Engine& e, const QString& verb, const QString& objectText) override
    {
        // The を text is evaluated once here, so the FTP object receives its value rather than the
        // written expression.
        return ftpObject().runCommand(e, verb, evaluate(e, objectText));
    }
};

// The image effects and transitions are words of the runtime itself: the
// object takes no statement, so each reaches the runtime's own word.
class EffectEntry final : public ExtensionObject {
public:
    // Answering true for every verb lets each statement fall through to the runtime's own word of
    // the same name.
    bool runCommand(Engine&, const QString&, const QString&) override { return true; }
};

struct NameRow {
    const char16_t* name;
    const char16_t* progId;
};

// Half-width and full-width spellings of CPU and FTP both need rows, because a case-insensitive
// comparison does not fold character width.
const NameRow kExtensionNames[] = {
    {u"メール", u"OrvExtra.MailClass"},
    {u"スージー", u"OrvExtra.Susie"},
    {u"エクセル", u"OrvExtra.OfficeExcel"},
    {u"ワード", u"OrvExtra.OfficeWord"},
    {u"CPU", u"OrvExtra.InfoCPU"},
    {u"ＣＰＵ", u"OrvExtra.InfoCPU"},
    {u"FTP", u"OrvExtra.FTP"},
    {u"ＦＴＰ", u"OrvExtra.FTP"},
    {u"ファイル情報", u"OrvExtra.File"},
    {u"メモリ", u"OrvExtra.InfoMemory"},
    {u"マウスカーソル", u"OrvExtra.Mouse"},
    {u"ダイレクト３Ｄ", u"OrvDirectX.Dx3DOrv"},
    {u"ダイレクトサウンド", u"OrvDirectX.DxSdOrv"},
};

} // namespace

QString builtInProgId(const QString& objectName)
{
    // The first matching row wins, so "ftp" matches "FTP" and yields "OrvExtra.FTP".
    for (const NameRow& row : kExtensionNames)
        if (objectName.compare(QStringView(row.name), Qt::CaseInsensitive) == 0)
            return QString::fromUtf16(row.progId);
    return {};
}

std::unique_ptr<ExtensionObject> makeBuiltInClass(const QString& progId)
{
    // Trimming lets " OrvExtra.Mouse " still match; identifiers from the table such as
    // OrvExtra.InfoCPU have no class here and get null.
    const QString id = progId.trimmed();
    auto is = [&id](QStringView name) { return id.compare(name, Qt::CaseInsensitive) == 0; };
    if (is(u"OrvExtra.FTP"))
        return std::make_unique<FtpEntry>();
    if (is(u"OrvExtra.Mouse"))
        return makeMouseObject();
    if (is(u"OrvExtra.EffectPic") || is(u"OrvExtra.EffectVisual"))
        return std::make_unique<EffectEntry>();
    return nullptr;
}

} // namespace orv
