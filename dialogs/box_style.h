// Message-box styles as programs write them: buttons + icon + default button.
#pragma once

#include "engine/engine.h"

#include <QString>
#include <vector>

namespace orv {

struct BoxStyle {
    std::vector<int> buttons;   // button ids in the order shown
    int defaultButton;          // id of the default button
    int icon;                   // 0, 16, 32, 48 or 64
};

BoxStyle decodeBoxStyle(int style);
// The name of a button as programs write it (はい, いいえ, キャンセル, OK …).
QString buttonName(int id);
// The id of a button named as a program writes it, or by its id; 0 when none.
int buttonFromAnswer(const QString& answer, const BoxStyle& style);

} // namespace orv
