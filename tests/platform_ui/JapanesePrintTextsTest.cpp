// Every text of Qt's print dialog reads Japanese, also those of its folded options pane and
// of its properties dialog, which Qt 6 renamed or added after the Japanese catalogue was
// made ("Pages", "Double Sided Printing", "Advanced", ...).

#include "platform/forms/JapanesePrintTexts.h"
#include "platform/forms/JapaneseQtTexts.h"
#include "support/WidgetTestApp.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A text that still reads English: a word of Latin letters with a small letter in it,
// leaving aside the accelerator "(&O)" and names in capitals ("OK", "PDF").
bool readsEnglish(QString i_stText) {
    i_stText.remove(QRegularExpression(u"\\(&.\\)"_s));
    i_stText.remove(u'&');
    return i_stText.contains(QRegularExpression(u"(?=[A-Za-z]*[a-z])[A-Za-z]{2,}"_s));
}

// Every caption, title, tab and hint of the window, shown or folded away.
QStringList englishTexts(const QWidget* i_obWindow) {
    QStringList texts;
    if (!i_obWindow->windowTitle().isEmpty()) texts << i_obWindow->windowTitle();
    for (const QLabel* label : i_obWindow->findChildren<QLabel*>())
        texts << label->text();
    for (const QAbstractButton* button : i_obWindow->findChildren<QAbstractButton*>())
        texts << button->text();
    for (const QGroupBox* group : i_obWindow->findChildren<QGroupBox*>())
        texts << group->title();
    for (const QTabWidget* tabs : i_obWindow->findChildren<QTabWidget*>())
        for (int i = 0; i < tabs->count(); ++i)
            texts << tabs->tabText(i);
    for (const QWidget* widget : i_obWindow->findChildren<QWidget*>())
        texts << widget->toolTip();
    QStringList english;
    for (const QString& text : texts)
        if (readsEnglish(text)) english << text;
    return english;
}

class JapanesePrintTextsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        EnsureWidgetApp();
        ASSERT_TRUE(InstallJapaneseQtTexts());
        ASSERT_TRUE(InstallJapanesePrintTexts());
    }
};

TEST_F(JapanesePrintTextsTest, ThePrintDialogAndItsOptionsReadJapanese) {
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(u"/tmp/帳票.pdf"_s);
    QPrintDialog dialog(&printer);
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintPageRange |
                      QAbstractPrintDialog::PrintCollateCopies | QAbstractPrintDialog::PrintShowPageSize);
    dialog.show();
    const QStringList english = englishTexts(&dialog);
    EXPECT_TRUE(english.isEmpty()) << english.join(u" | "_s).toStdString();
    const auto* pages = dialog.findChild<QRadioButton*>(u"pagesRadioButton"_s);
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(pages->text().toStdString(), "ページ指定");
    const auto* duplex = dialog.findChild<QGroupBox*>(u"duplex"_s);
    ASSERT_NE(duplex, nullptr);
    EXPECT_EQ(duplex->title().toStdString(), "両面印刷");
    dialog.hide();
}

TEST_F(JapanesePrintTextsTest, ThePrintersPropertiesReadJapanese) {
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    QPrintDialog dialog(&printer);
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    dialog.show();
    QStringList english{u"(not shown)"_s};
    QTimer::singleShot(50, [&english] {
        QWidget* properties = QApplication::activeModalWidget();
        ASSERT_NE(properties, nullptr);
        english = englishTexts(properties);
        properties->close();
    });
    auto* button = dialog.findChild<QAbstractButton*>(u"properties"_s);
    ASSERT_NE(button, nullptr);
    button->click();
    EXPECT_TRUE(english.isEmpty()) << english.join(u" | "_s).toStdString();
    dialog.hide();
}

} // namespace
