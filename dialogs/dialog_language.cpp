/*
 * Reads the dialog language from the environment and installs Qt's base translations for it;
 * installDialogLanguage takes the result of dialogLanguageFromEnvironment.
 */
#include "dialogs/dialog_language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <memory>

namespace orv {

DialogLanguage dialogLanguageFromEnvironment()
{
    DialogLanguage language;
    // Blanks and case are ignored, so " System " follows the system, while an unset or empty
    // variable or ja keeps Japanese and reports no problem.
    const QString value = qEnvironmentVariable(kDialogLanguageVariable).trimmed().toLower();
    if (value == u"system")
        language.followSystem = true;
    else if (!value.isEmpty() && value != u"ja")
        language.problem = QStringLiteral("%1=%2 は使えません。ja か system を指定してください。"
                                          "ダイアログは日本語で表示します。")
                               .arg(QLatin1String(kDialogLanguageVariable), value);
    return language;
}

bool installDialogLanguage(const DialogLanguage& language)
{
    const QLocale locale = language.followSystem ? QLocale::system() : QLocale(QLocale::Japanese, QLocale::Japan);
    // Spin boxes and date editors of program windows format as the dialogs speak.
    QLocale::setDefault(locale);
    // One translator for the whole process; a second call replaces the first.
    static QTranslator* translator = nullptr;
    // The old translator is removed before loading, so a failed load leaves none installed,
    // although the default locale has already changed.
    if (translator) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
        translator = nullptr;
    }
    auto loaded = std::make_unique<QTranslator>();
    if (!loaded->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    // The static pointer takes ownership, so the next call can remove and delete this translator.
    translator = loaded.release();
    return QCoreApplication::installTranslator(translator);
}

} // namespace orv
