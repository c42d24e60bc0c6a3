#include "platform/forms/JapanesePrintTexts.h"

#include <QCoreApplication>
#include <QTranslator>

#include <cstring>

namespace {

struct PrintText {
    const char* Context; ///< the class whose tr() asks for the text
    const char* Source;
    const char16_t* Japanese;
};

// The options pane of the print dialog, the properties dialog and the print dialog's own
// messages, in the words the rest of the catalogue uses (両面印刷, 長辺綴じ, 短辺綴じ).
constexpr PrintText Texts[] = {
    {"QPrintSettingsOutput", "Pages", u"ページ指定"},
    {"QPrintSettingsOutput",
     "Specify pages or ranges separated by commas. Ranges are specified by two numbers separated by a "
     "hyphen. E.g: 3,5-7,9 prints pages 3, 5, 6, 7 and 9.",
     u"ページや範囲を「,」で区切って指定します。範囲は二つの数字を「-」でつなぎます。"
     u"例: 3,5-7,9 で 3、5、6、7、9 ページを印刷します。"},
    {"QPrintSettingsOutput", "Double Sided Printing", u"両面印刷"},
    {"QPrintSettingsOutput", "Off", u"なし"},
    {"QPrintSettingsOutput", "Long side binding", u"長辺綴じ"},
    {"QPrintSettingsOutput", "Short side binding", u"短辺綴じ"},
    {"QPrintPropertiesWidget", "Advanced", u"詳細設定"},
    {"QPrintPropertiesWidget", "There are conflicts in some options. Please fix them.",
     u"一部の設定が両立しません。設定を直してください。"},
    {"QPrintPropertiesDialog", "Borderless", u"フチなし"},
    {"QPrintPropertiesDialog", "On", u"する"},
    {"QPrintPropertiesDialog", "Off", u"しない"},
    {"QPrintPropertiesDialog", "Page Setup Conflicts", u"ページ設定の競合"},
    {"QPrintPropertiesDialog", "There are conflicts in page setup options. Do you want to fix them?",
     u"ページ設定の一部が両立しません。設定を直しますか?"},
    {"QPrintPropertiesDialog", "Advanced Option Conflicts", u"詳細設定の競合"},
    {"QPrintPropertiesDialog", "There are conflicts in some advanced options. Do you want to fix them?",
     u"詳細設定の一部が両立しません。設定を直しますか?"},
    {"QPrintDialog", "Duplex Settings Conflicts", u"両面印刷の設定の競合"},
    {"QPrintDialog", "There are conflicts in duplex settings. Do you want to fix them?",
     u"両面印刷の設定が両立しません。設定を直しますか?"},
    {"QPrintDialog",
     "%1 does not follow the correct syntax. Please use ',' to separate ranges and pages, '-' to define "
     "ranges and make sure ranges do not intersect with each other.",
     u"%1 はページの指定として読めません。ページや範囲は「,」で区切り、範囲は「-」で表し、"
     u"範囲どうしが重ならないようにしてください。"},
};

// Answers only the texts above; every other text falls through to the catalogue.
class PrintTextsTranslator : public QTranslator {
public:
    using QTranslator::QTranslator;

    bool isEmpty() const override { return false; }

    QString translate(const char* i_stContext, const char* i_stSource, const char* i_stDisambiguation,
                      int i_inCount) const override {
        Q_UNUSED(i_stDisambiguation);
        Q_UNUSED(i_inCount);
        if (!i_stContext || !i_stSource) return QString();
        for (const PrintText& text : Texts) {
            if (std::strcmp(text.Context, i_stContext) == 0 && std::strcmp(text.Source, i_stSource) == 0)
                return QString::fromUtf16(text.Japanese);
        }
        return QString();
    }
};

} // namespace

bool InstallJapanesePrintTexts() {
    static bool s_installed = false;
    if (s_installed) return true;
    if (!QCoreApplication::instance()) return false;
    // The translator lives as long as the application that owns it.
    s_installed = QCoreApplication::installTranslator(new PrintTextsTranslator(QCoreApplication::instance()));
    return s_installed;
}
