/*
 * Gives the Windows font names that programs write a list of installed Japanese families each,
 * through Qt's font substitution table. Four preference lists cover fixed-pitch and proportional
 * gothic and mincho faces. Each of those lists is built once and shared by reference.
 * installFontSubstitutions fills Qt's table on its first call. fontFamilyFor makes sure that has
 * happened and then hands back the written name, trimmed, for Qt to resolve.
 */
#include "gui/font_names.h"

#include "engine/text_helpers.h"

#include <QFont>

namespace orv {

namespace {

// Installed families in order of preference; the first present wins, and
// fontconfig covers any character they lack.
const QStringList& gothicFamilies()
{
    // A function-local static, built on the first call; the reference returned stays valid for the
    // rest of the process.
    static const QStringList families = {
        QStringLiteral("IPAGothic"),        QStringLiteral("IPAexGothic"),
        QStringLiteral("Noto Sans CJK JP"), QStringLiteral("Noto Sans JP"),
        QStringLiteral("TakaoGothic"),      QStringLiteral("VL Gothic"),
        QStringLiteral("Sans Serif"),
    };
    return families;
}

const QStringList& proportionalGothicFamilies()
{
    static const QStringList families = {
        QStringLiteral("IPAPGothic"),       QStringLiteral("IPAexGothic"),
        QStringLiteral("Noto Sans CJK JP"), QStringLiteral("Noto Sans JP"),
        QStringLiteral("TakaoPGothic"),     QStringLiteral("VL PGothic"),
        QStringLiteral("IPAGothic"),        QStringLiteral("Sans Serif"),
    };
    return families;
}

const QStringList& minchoFamilies()
{
    static const QStringList families = {
        QStringLiteral("IPAMincho"),         QStringLiteral("IPAexMincho"),
        QStringLiteral("Noto Serif CJK JP"), QStringLiteral("Noto Serif JP"),
        QStringLiteral("TakaoMincho"),       QStringLiteral("IPAGothic"),
        QStringLiteral("Serif"),
    };
    return families;
}

const QStringList& proportionalMinchoFamilies()
{
    static const QStringList families = {
        QStringLiteral("IPAPMincho"),        QStringLiteral("IPAexMincho"),
        QStringLiteral("Noto Serif CJK JP"), QStringLiteral("Noto Serif JP"),
        QStringLiteral("TakaoPMincho"),      QStringLiteral("IPAPGothic"),
        QStringLiteral("Serif"),
    };
    return families;
}

} // namespace

void installFontSubstitutions()
{
    // A second call returns at once, so fontFamilyFor can call this before every lookup.
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    struct Names {
        std::initializer_list<const char16_t*> names;
        // A reference to the lists the functions above return, so the table copies none of them.
        const QStringList& families;
    };
    const Names table[] = {
        {{u"ＭＳ ゴシック", u"MS Gothic", u"Osaka－等幅"},
         gothicFamilies()},
        {{u"ＭＳ Ｐゴシック", u"MS PGothic", u"MS UI Gothic", u"メイリオ", u"Meiryo", u"Meiryo UI",
          u"游ゴシック", u"Yu Gothic", u"Yu Gothic UI", u"ＭＳ Ｐ ゴシック", u"HG丸ｺﾞｼｯｸM-PRO",
          u"Osaka"},
         proportionalGothicFamilies()},
        {{u"ＭＳ 明朝", u"MS Mincho", u"HG明朝E"}, minchoFamilies()},
        {{u"ＭＳ Ｐ明朝", u"MS PMincho", u"游明朝", u"Yu Mincho", u"ＭＳ Ｐ 明朝"},
         proportionalMinchoFamilies()},
    };
    for (const Names& row : table)
        for (const char16_t* name : row.names)
            QFont::insertSubstitutions(QString::fromUtf16(name), row.families);
}

QString fontFamilyFor(const QString& name)
{
    installFontSubstitutions();
    // Only the blanks around the name are removed. Qt maps the name to an installed family when
    // the font is resolved, so the family reads back exactly as written.
    return trimBlanks(name);
}

} // namespace orv
