// The Windows font names that programs write (ＭＳ ゴシック, ＭＳ 明朝, メイリオ
// ...) stand for installed Japanese fonts, so that text never shows as boxes.
#pragma once

#include <QString>

namespace orv {

// Makes Qt substitute installed Japanese fonts for the Windows font names;
// done once per process, cheap afterwards. Needs the application to exist.
void installFontSubstitutions();

// The family to set for a font name a program wrote: the name itself, with
// the substitutions in place, so that it also reads back as written.
QString fontFamilyFor(const QString& name);

} // namespace orv
