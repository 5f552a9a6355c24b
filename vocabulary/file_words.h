// What the file words share with other families.
#pragma once

#include <QString>

namespace orv {

struct Engine;

// 作る with フォルダ「x」 or ショートカット「x」 (の target, で arguments):
// `argument` is the を part as written. True when it named one of these, so
// the object-creating word leaves it alone.
bool makeFolderOrShortcut(Engine& e, const QString& argument);

} // namespace orv
