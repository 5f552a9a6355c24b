// Initialisation (INI) files with the profile-string rules of the original
// platform: sections and names compare without regard to case, blanks around
// them and around values are dropped, the first match wins. Edits change the
// file in place: comments, blank lines and the order of everything stay, a
// new name goes to the end of its section and a new section to the end of
// the file. Lines end in CR LF. The file keeps its encoding (UTF-16 after its
// byte-order mark, UTF-8 when its bytes say so, code page 932 otherwise; new
// files are code page 932) and is
// replaced whole, so a failed write leaves the old file.
#pragma once

#include <QString>
#include <optional>

namespace orv {

class ProfileFile {
public:
    enum class Result { Ok, BadName, Failed };
    // The desktop's own key files (mimeapps.list) are UTF-8 with LF alone.
    enum class Flavour { Windows, Desktop };

    explicit ProfileFile(QString path, Flavour flavour = Flavour::Windows);

    // The value, whole (no length limit), or nothing when the file, the
    // section or the name is missing.
    std::optional<QString> value(const QString& section, const QString& name) const;
    Result setValue(const QString& section, const QString& name, const QString& value);
    Result removeValue(const QString& section, const QString& name);
    Result removeSection(const QString& section);

    // Texts that would change the file's structure: a section with "]", a
    // name with "=", either empty, or any text holding a line break or
    // another control character.
    static bool validSection(const QString& section);
    static bool validName(const QString& name);
    static bool validValue(const QString& value);

private:
    QString path_;
    Flavour flavour_;
};

} // namespace orv
