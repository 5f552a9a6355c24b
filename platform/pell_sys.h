// The machine-wide settings of the runtime (the security setting among them):
// one file, "sysdatpell.prf" in the system folder, each keyword and value
// enciphered by a character substitution.
#pragma once

#include <QString>
#include <functional>

namespace orv {

class PellSys {
public:
    // The settings file of this user's data root, or another file.
    PellSys();
    explicit PellSys(QString file);

    // The deciphered value of a keyword, or `Nomal` when the file or the
    // keyword is missing.
    QString GetYSetting(const QString& Keyword, const QString& Nomal = {}) const;
    // Stores a value; "{{{Del}}}" removes the keyword. Written to a temporary
    // file and renamed, so a failed write keeps the previous file.
    bool SetYSetting(const QString& Keyword, const QString& value);

    // The cipher; with any key but the build's own they answer empty text.
    static QString AngouOut(const QString& text, const QString& key);
    static QString AngouIn(const QString& text, const QString& key);
    static QString cipherKey();

    // The system folder (with a final "/") and the Windows folder (without).
    static QString WindowsSDir();
    static QString WindowsMDir();

    // Tests: called between writing the new file and putting it in place;
    // answering false abandons the write, as a crash there would.
    std::function<bool()> beforeReplace;

private:
    QString file_;
};

} // namespace orv
