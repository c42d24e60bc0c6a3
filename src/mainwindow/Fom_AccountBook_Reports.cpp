// The report entries of the main window: each runs its option dialog, builds the page
// model under the hourglass and hands it to the preview. A build that fails says so once,
// with the reason it was given.

#include "mainwindow/Fom_AccountBook.h"

#include "data/Mdl_FailureText.h"
#include "dialogs/Mdl_FailureMessage.h"
#include "platform/DateTime.h"
#include "platform/forms/HourglassCursor.h"
#include "platform/forms/MsgBox.h"
#include "reportoutput/ui/Fom_ReportDateSelector.h"
#include "reportoutput/ui/Fom_ReportLineItemTermSelector.h"
#include "reportoutput/ui/Fom_ReportMemberDataSelector.h"
#include "reportoutput/ui/Fom_ReportMonthSelector.h"
#include "reportoutput/ui/Fom_ReportPlTermSelector.h"
#include "reportoutput/ui/Fom_ReportViewer.h"
#include "reports/Mdl_BuildLineItemList_Report.h"
#include "reports/Mdl_DonationAcceptReport.h"
#include "reports/Mdl_EasyMonthlyReport.h"
#include "reports/Mdl_LineItenReport.h"
#include "reports/Mdl_MemberListReport.h"
#include "reports/Mdl_OfficialMonthlyReport.h"
#include "reports/Mdl_PlReport.h"
#include "reports/Mdl_ReportFailure.h"

namespace {

// Heading line of every failure message below; a reason line is always appended after it.
const QString NotBuilt = QStringLiteral("帳票を作成できませんでした。");

} // namespace

// Returns 0 once the preview has been shown and 2 when the build failed; the builder fills the
// matrix through its reference argument and returns 0 on success.
int Fom_AccountBook::ShowReport(const QString& i_rstReportName,
                                const std::function<int(std::shared_ptr<Cls_CellMatrix>&)>& i_obBuilder) {
    std::shared_ptr<Cls_CellMatrix> matrix;
    // Starts as a failure, so a builder that throws, and so never assigns, still counts as failed.
    int status = 2;
    std::exception_ptr failure;
    {
        // The builders pump no events; the guard puts the pointer back however they end.
        HourglassCursor hourglass;
        // Cleared first so that the recorded failure read below can only come from this build,
        // never from an earlier report.
        Mdl_ReportFailure::Clear();
        try {
            status = i_obBuilder(matrix);
        } catch (...) {
            failure = std::current_exception();
        }
        // A plain nonzero status with no exception falls back to the failure the build recorded;
        // if none was recorded, failure stays empty.
        if (status != 0 && !failure) failure = Mdl_ReportFailure::Last();
    }
    if (status != 0) {
        try {
            // Rethrowing sorts the failure by type: a std::exception shows its own reason,
            // anything else and the empty case get the generic unknown reason.
            if (failure) std::rethrow_exception(failure);
            MsgBox::Warning(this, NotBuilt + u'\n' + Mdl_FailureText::UnknownFailureReason());
        } catch (const std::exception& e) {
            Mdl_FailureMessage::ShowRefusal(this, NotBuilt, e);
        } catch (...) {
            MsgBox::Warning(this, NotBuilt + u'\n' + Mdl_FailureText::UnknownFailureReason());
        }
        return 2;
    }
    // The viewer takes the matrix over; it is not used here afterwards.
    Fom_ReportViewer viewer;
    viewer.SetCellMatrix(std::move(matrix));
    viewer.SetReportName(i_rstReportName);
    ShowDialog(&viewer);
    return 0;
}

void Fom_AccountBook::Mnu_LineItemReport_Click() {
    HideFilterLists();
    QString account, start, end, targetStart, targetEnd;
    QStringList items, opponents;
    bool balance = false;
    {
        // Opened without an owner's extent: centred on the screen the first time.
        Fom_ReportLineItemTermSelector selector;
        // Defaults are taken from the open account book before the dialog runs.
        selector.SetDefault(m_accountBook);
        // A run that fails unloads the window, and Selected is then expected to stay false, so the
        // handler stops on the next line.
        if (!DialogForm::Run(selector, this)) selector.Unload();
        if (!selector.Selected()) return;
        if (selector.InqSelectedFilter(account, start, end, items, opponents, targetStart, targetEnd,
                                       balance) != 0)
            return;
    }
    // Captures by reference are sound because ShowReport calls the builder before returning; the
    // balance switch is set inside the builder, right before the build that reads it.
    ShowReport(QStringLiteral("出納帳"), [&](std::shared_ptr<Cls_CellMatrix>& o_rMatrix) {
        Mdl_LineItenReport::SetEnableBalance(balance);
        return Mdl_BuildLineItemList::BuildLineItemReport(o_rMatrix, account, start, end, items, opponents,
                                                          targetStart, targetEnd);
    });
}

void Fom_AccountBook::Mnu_MemberListReport_Click() {
    HideFilterLists();
    Fom_ReportMemberDataSelector selector;
    if (ShowDialog(&selector) != 0 || !selector.Selected()) return;
    // The selector stays alive to the end of this handler, so its flags are read only at build
    // time, under the hourglass.
    ShowReport(QStringLiteral("会員名簿"), [&selector](std::shared_ptr<Cls_CellMatrix>& o_rMatrix) {
        return Mdl_MemberListReport::BuildMemberListReport(
            o_rMatrix, selector.NameFlag(), selector.PronunciationFlag(), selector.PostcodeFlag(),
            selector.AddressFlag(), selector.TelFlag(), selector.MailFlag(), selector.BirthdayFlag(),
            selector.ExtinctionDayFlag(), selector.BaptismaDayFlag(), selector.BaptismaPlaceFlag(),
            selector.NoteFlag());
    });
}

void Fom_AccountBook::Mnu_EasyMonthlyReport_Click() {
    HideFilterLists();
    DateTime start;
    DateTime end;
    {
        Fom_ReportDateSelector selector;
        // A failed dialog or a date range it cannot give ends the handler with no report.
        if (ShowDialog(&selector) != 0 || selector.SelectedDate(start, end) != 0) return;
    }
    ShowReport(QStringLiteral("会計報告書（簡易）"), [&](std::shared_ptr<Cls_CellMatrix>& o_rMatrix) {
        return Mdl_EasyMonthlyReport::BuildEasyMonthlyReport(o_rMatrix, start, end);
    });
}

void Fom_AccountBook::Mnu_OfficialMonthlyReport_Click() {
    HideFilterLists();
    int32_t month = -1;
    {
        Fom_ReportMonthSelector selector;
        if (ShowDialog(&selector) != 0) return;
        month = selector.SelectedMonth();
    }
    // -1 means no month was chosen: the initial value survives a failed dialog, and the selector
    // may return it as well.
    if (month == -1) return;
    ShowReport(QStringLiteral("会計報告書（月毎）"), [month](std::shared_ptr<Cls_CellMatrix>& o_rMatrix) {
        return Mdl_OfficialMonthlyReport::BuildOfficialMonthlyReport(o_rMatrix, month);
    });
}

void Fom_AccountBook::Mnu_PlReport_Click() {
    HideFilterLists();
    QStringList accounts;
    {
        // Shown on its own, centred on the screen, with no owner window.
        Fom_ReportPlTermSelector selector;
        // Show blocks until the selector closes; Selected is false when it closed without a
        // choice.
        selector.Show();
        if (!selector.Selected() || selector.InqAccountList(accounts) != 0) return;
    }
    ShowReport(QStringLiteral("収支決算書"), [&accounts](std::shared_ptr<Cls_CellMatrix>& o_rMatrix) {
        return Mdl_PlReport::BuildPlReport(o_rMatrix, accounts);
    });
}

void Fom_AccountBook::Mnu_DonationAcceptReport_Click() {
    HideFilterLists();
    int32_t month = -1;
    {
        Fom_ReportMonthSelector selector;
        if (ShowDialog(&selector) != 0) return;
        month = selector.SelectedMonth();
    }
    // Same rule as the monthly report: -1 means no month, so nothing is built.
    if (month == -1) return;
    ShowReport(QStringLiteral("受領報告書"), [month](std::shared_ptr<Cls_CellMatrix>& o_rMatrix) {
        return Mdl_DonationAcceptReport::BuildDonationAcceptReport(o_rMatrix, month);
    });
}
