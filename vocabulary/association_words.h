// File associations of the desktop, made and removed by programs.
#pragma once

#include <QString>

namespace orv {

struct Engine;

// 「ext」の関連付けを削除: `written` is the を part as written.
void deleteAssociation(Engine& e, const QString& written);

} // namespace orv
