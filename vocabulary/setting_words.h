// Settings kept for programs: the registry (on the key store), the settings
// file a program names, and the engine's own store.
#pragma once

#include <QString>

namespace orv {

struct Engine;

// 「レジストリの…」を削除 ・ 「設定ファイルの…」を削除: `written` is the を part as written.
void deleteSetting(Engine& e, const QString& written);

} // namespace orv
