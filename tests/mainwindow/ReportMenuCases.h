#pragma once
// The six report entries of the main menu with their option dialogs and a choice confirmed
// in each, for the tests that run the reports through the menu.

#include "ModalDriver.h"

#include <QComboBox>

#include <functional>
#include <vector>

namespace AccountBookWindow {

struct ReportCase {
    const char* entry;
    const char* dialog;
    std::function<void(QWidget*)> choose; ///< confirms a choice in the option dialog
    const char16_t* report;               ///< the report's name: its print job and PDF file
};

inline const std::vector<ReportCase>& ReportCases() {
    using namespace Qt::StringLiterals;
    static const std::vector<ReportCase> cases{
        {"Mnu_LineItemReport", "Fom_ReportLineItemTermSelector",
         [](QWidget* d) { ClickButton(d, "CmdBtn_Ok"); }, u"出納帳"},
        {"Mnu_MemberListReport", "Fom_ReportMemberDataSelector",
         [](QWidget* d) { ClickButton(d, "CmdBtn_Ok"); }, u"会員名簿"},
        {"Mnu_EasyMonthlyReport", "Fom_ReportDateSelector",
         [](QWidget* d) {
             Clear(d, "TxtBox_StartTransactDate");
             Type(d, "TxtBox_StartTransactDate", u"2024/04/01"_s);
             Clear(d, "TxtBox_EndTransactDate");
             Type(d, "TxtBox_EndTransactDate", u"2024/05/31"_s);
             ClickButton(d, "CmdBtn_Ok");
         },
         u"会計報告書（簡易）"},
        {"Mnu_OfficialMonthlyReport", "Fom_ReportMonthSelector",
         [](QWidget* d) {
             ChildOf<QComboBox>(d, "CmbBox_Month")->setCurrentIndex(0);
             ClickButton(d, "CmdBtn_Ok");
         },
         u"会計報告書（月毎）"},
        {"Mnu_PlReport", "Fom_ReportPlTermSelector", [](QWidget* d) { ClickButton(d, "CmdBtn_Ok"); },
         u"収支決算書"},
        {"Mnu_DonationAcceptReport", "Fom_ReportMonthSelector",
         [](QWidget* d) {
             ChildOf<QComboBox>(d, "CmbBox_Month")->setCurrentIndex(1);
             ClickButton(d, "CmdBtn_Ok");
         },
         u"受領報告書"},
    };
    return cases;
}

} // namespace AccountBookWindow
