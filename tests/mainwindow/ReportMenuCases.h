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
};

inline const std::vector<ReportCase>& ReportCases() {
    static const std::vector<ReportCase> cases{
        {"Mnu_LineItemReport", "Fom_ReportLineItemTermSelector",
         [](QWidget* d) { ClickButton(d, "CmdBtn_Ok"); }},
        {"Mnu_MemberListReport", "Fom_ReportMemberDataSelector",
         [](QWidget* d) { ClickButton(d, "CmdBtn_Ok"); }},
        {"Mnu_EasyMonthlyReport", "Fom_ReportDateSelector",
         [](QWidget* d) {
             Clear(d, "TxtBox_StartTransactDate");
             Type(d, "TxtBox_StartTransactDate", u"2024/04/01"_s);
             Clear(d, "TxtBox_EndTransactDate");
             Type(d, "TxtBox_EndTransactDate", u"2024/05/31"_s);
             ClickButton(d, "CmdBtn_Ok");
         }},
        {"Mnu_OfficialMonthlyReport", "Fom_ReportMonthSelector",
         [](QWidget* d) {
             ChildOf<QComboBox>(d, "CmbBox_Month")->setCurrentIndex(0);
             ClickButton(d, "CmdBtn_Ok");
         }},
        {"Mnu_PlReport", "Fom_ReportPlTermSelector", [](QWidget* d) { ClickButton(d, "CmdBtn_Ok"); }},
        {"Mnu_DonationAcceptReport", "Fom_ReportMonthSelector",
         [](QWidget* d) {
             ChildOf<QComboBox>(d, "CmbBox_Month")->setCurrentIndex(1);
             ClickButton(d, "CmdBtn_Ok");
         }},
    };
    return cases;
}

} // namespace AccountBookWindow
