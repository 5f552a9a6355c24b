// Names of archive entries as they may be written to disk: every entry stays
// inside the folder it is unpacked into, whatever the archive says.
#pragma once

#include <QString>
#include <optional>

namespace orv::archives {

// An entry name made safe: "\" becomes "/", "." and empty steps go, and ".."
// steps are resolved within the name. Nothing when the name is absolute
// ("/…", "X:…") or climbs out of the folder; "" for the folder itself.
std::optional<QString> safeEntryName(const QString& name);

// True when a symbolic link named `linkName` (a safe entry name) pointing to
// `target` stays inside the folder: a relative target that never climbs out.
bool linkStaysInside(const QString& linkName, const QString& target);

// While one lives, libarchive on this thread reads and writes names as
// UTF-8 (Qt's local 8-bit encoding), whatever the process's locale is: in
// the "C" locale it could not convert names beyond ASCII at all.
class Utf8Names {
public:
    Utf8Names();
    ~Utf8Names();
    Utf8Names(const Utf8Names&) = delete;
    Utf8Names& operator=(const Utf8Names&) = delete;

private:
    void* previous = nullptr;
};

} // namespace orv::archives
