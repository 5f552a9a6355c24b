// The object forms of 検索, which shares its word with the search of lists.
#pragma once

#include <QString>

namespace orv {

struct Engine;

// 「b」をリスト1から検索 ・ 「b」をテキスト1から検索: selects the first entry
// that begins with the text, or opens the find dialog on a text object.
void searchObject(Engine& e, const QString& objectText, const QString& findText);

} // namespace orv
