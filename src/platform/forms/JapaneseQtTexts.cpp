#include "platform/forms/JapaneseQtTexts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

bool InstallJapaneseQtTexts() {
    static bool s_installed = false;
    static bool s_tried = false;
    if (s_tried) return s_installed;
    s_tried = true;

    const QLocale japanese(QLocale::Japanese, QLocale::Japan);
    QLocale::setDefault(japanese);

    // The translator lives as long as the application that owns it.
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(japanese, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        qWarning("KM: Qt's Japanese texts (qtbase_ja.qm) are not installed; the toolkit's dialogs stay in "
                 "English");
        delete translator;
        return false;
    }
    s_installed = QCoreApplication::installTranslator(translator);
    return s_installed;
}
