// File associations: 「説明」として「ext」を「command %1」に関連づけ, and
// 「ext」の関連付けを削除 (reached through 削除).
#include "vocabulary/association_words.h"

#include "engine/engine.h"
#include "engine/errors.h"
#include "engine/evaluate.h"
#include "engine/security_gate.h"
#include "engine/statement_analysis.h"
#include "engine/text_helpers.h"
#include "platform/file_associations.h"
#include "vocabulary/word_tables.h"

namespace orv {

namespace {

// Evaluates the written argument, trims blanks and drops one leading dot, so ".orvx" and "orvx"
// name the same extension; only the first dot is removed.
QString extensionArgument(Engine& e, const QString& written)
{
    QString extension = trimBlanks(evaluate(e, written));
    if (extension.startsWith(u'.'))
        extension.remove(0, 1);
    return extension;
}

void reportAssociation(Engine& e, const AssociationResult& result)
{
    // Only a result other than Ok is reported, with the detail text that came back from the
    // platform call as the subject of the error.
    if (result.kind != AssociationResult::Ok)
        reportError(e, msg::Unknown, IconError, result.detail);
}

// 「Orvaneの文書」として「orvx」を「orvrun %1」に関連づけ ・ …に「a.png」で関連づけ
void associateExtension(Engine& e)
{
    // When the gate refuses, nothing is registered and this word reports nothing of its own.
    if (!securityGate(e))
        return;
    // The four parts feed the description, extension, command line and icon in that order. Only
    // the extension part is reduced by extensionArgument; the others are evaluated as they are.
    const QStringList parts = particleArgs(e, {u"として", u"を", u"に", u"で"});
    Association a;
    a.description = evaluate(e, parts[0]);
    a.extension = extensionArgument(e, parts[1]);
    a.commandLine = evaluate(e, parts[2]);
    a.icon = evaluate(e, parts[3]);
    reportAssociation(e, associate(a));
}

constexpr auto C = Table::Command;

// Rows of this family, in the order the language registers them.
const WordRow kAssociationWords[] = {
    {C, 83, "関連づけ,関連付け", 2, "", associateExtension},
    {C, 184, "かんれんづけ", 0, "", associateExtension},
};

} // namespace

void deleteAssociation(Engine& e, const QString& written)
{
    if (!securityGate(e))
        return;
    // The position of the first の outside brackets appears to be 1-based, since left(no - 1) keeps
    // the text before it. For 「txt」の, the の is at 6 and left(5) is 「txt」. With no の found, the
    // whole text is the extension.
    const int no = findNextOutside(written, u"の", 0);
    reportAssociation(e, dissociate(extensionArgument(e, no > 0 ? written.left(no - 1) : written)));
}

WordFamily associationWords()
{
    return kAssociationWords;
}

} // namespace orv
