#pragma once
// The main window's menu handlers that hand over to windows of other parts of the program,
// written against those windows' result operations and instantiated where an entry is
// connected (the menu table in Fom_AccountBook_Menu.cpp) or by tests with small stand-ins.
// Every handler stops at a failed step (silently, unless the window that failed says why);
// what it did before that step stays done.

#include "data/Mdl_Ado.h"
#include "data/Mdl_Guid.h"
#include "data/Mdl_LastRefusal.h"
#include "data/Mdl_TableInfoCache.h"
#include "data/MdlTbl_Account.h"
#include "data/MdlTbl_LineItem.h"
#include "dialogs/DialogForm.h"
#include "entry/ui/EntryDialogForm.h"
#include "mainwindow/Fom_AccountBook.h"

#include <type_traits>

namespace Fom_AccountBook_Detail {

/// A dialog result that names no record: the zero GUID, or no key at all.
inline bool IsNothing(const QString& i_rstGuid) {
    return !Mdl_Guid::IsGuid(i_rstGuid) || Mdl_Guid::IsZeroGuid(Value(i_rstGuid));
}

} // namespace Fom_AccountBook_Detail

template <class Window> void Fom_AccountBook::ShowModal(Window& io_rWindow) {
    if constexpr (std::is_base_of_v<DialogForm, Window>) {
        if (!DialogForm::Run(io_rWindow, this)) io_rWindow.Unload();
    } else {
        io_rWindow.setParent(this, io_rWindow.windowFlags());
        io_rWindow.exec();
    }
}

template <class Dialog> void Fom_AccountBook::RunAccountDialog(AccountDialog i_enKind) {
    HideFilterLists();
    QString target;
    if (i_enKind != AccountAdder && MdlTbl_Account::InqGuid(target) != 0) return;
    QString executed;
    {
        Dialog dialog;
        executed = ExecuteDialog(&dialog, target);
    }
    if (Fom_AccountBook_Detail::IsNothing(executed)) return;
    AfterAccountDialog(i_enKind, executed);
}

template <class Dialog> void Fom_AccountBook::RunEntryDialog(bool i_blRepeat) {
    HideFilterLists();
    for (;;) {
        // The target is read anew for every opening.
        QString account;
        if (MdlTbl_Account::InqGuid(account) != 0) return;
        QString executed;
        {
            Dialog dialog;
            executed = ExecuteDialog(&dialog, account);
        }
        if (Fom_AccountBook_Detail::IsNothing(executed)) return;
        SetRebuildFlags();
        RefreshView(executed);
        if (!i_blRepeat) return;
    }
}

template <class Dialog> void Fom_AccountBook::RunLineItemModifier() {
    HideFilterLists();
    if (!Mdl_Ado::IsRecordSetOpen(m_lineItems) || m_lineItems->recordCount() <= 0) return;
    const QString target = FocusedGuid();
    QString executed;
    {
        Dialog dialog;
        executed = ExecuteDialog(&dialog, target);
    }
    if (Fom_AccountBook_Detail::IsNothing(executed)) return;
    SetRebuildFlags();
    RefreshView(executed);
}

template <class Selector, class Table> void Fom_AccountBook::Mnu_TableMonthlyContribution_Click() {
    HideFilterLists();

    // The filter narrows the shared item recordset for the item choice only: every way out
    // of this block takes it off again, or later users would see only these items.
    QString item;
    {
        struct FilterOff {
            Fom_AccountBook* window;
            bool on = true;
            ~FilterOff() {
                if (on) window->ClearMonthlyItemFilter();
            }
        } filterOff{this};
        const int32_t count = SetMonthlyItemFilter(item);
        if (count < 1) return;
        if (count > 1) {
            // The choice builds its tree from the item recordset as filtered here.
            Selector selector;
            if (ShowDialog(&selector) != 0) return;
            if (selector.State() != 2) {
                // The items could not be offered: said once.
                if constexpr (requires { selector.TellOpeningFailed(this); })
                    selector.TellOpeningFailed(this);
                return;
            }
            item = selector.SelectedItemGuid();
        }
        filterOff.on = false;
        if (ClearMonthlyItemFilter() < 1) return;
    }

    QString account;
    if (MdlTbl_Account::InqGuid(account) != 0) return;
    if (Mdl_Guid::IsZeroGuid(Value(item)) || Mdl_Guid::IsZeroGuid(Value(account))) return;

    QString executed;
    {
        Table table;
        table.SetTargetAccountGuid(account);
        table.SetTargetItemGuid(item);
        Mdl_LastRefusal::Clear();
        if (!DialogForm::Run(table, this)) {
            table.Unload();
            // The year's offerings could not be read: said once.
            if constexpr (std::is_base_of_v<EntryDialogForm, Table>) table.TellOpeningFailed(this);
            return;
        }
        executed = table.ExecutedGuid();
    }
    if (Fom_AccountBook_Detail::IsNothing(executed)) return;
    SetRebuildFlags();
    RefreshView(executed);
}

template <class Window> void Fom_AccountBook::RunMasterDataWindow() {
    // The line item in focus keeps the focus afterwards when it is still shown.
    const QString focused = FocusedGuid();
    QString account;
    if (MdlTbl_Account::InqGuid(account) != 0) return;
    HideFilterLists();
    {
        Window window;
        if (ShowDialog(&window) != 0) return;
    }
    // The window may have changed names, items or the year's facts: refilled in any case.
    Mdl_TableInfoCache::Sync();
    if (MdlTbl_Account::Search(QStringLiteral("Guid = ") + account) != 0) return;
    SetRebuildFlags();
    RefreshView(focused);
}

template <class Creator> void Fom_AccountBook::Mnu_CreateFile_Click() {
    HideFilterLists();
    const int32_t previous = m_accountBook.ActiveId();
    // The model's lists are closed while the database file may be replaced.
    if (m_accountBook.Term() != 0) return;
    bool cancelled = true;
    {
        Creator creator;
        if (ShowDialog(&creator) != 0) return;
        cancelled = creator.IsCancel();
    }
    ReopenAccountBook(cancelled ? previous : 0);
}

template <class Importer> void Fom_AccountBook::Mnu_ImportFile_Click() {
    QString path;
    if (ChooseImportFile(path) != 0) return;
    if (m_accountBook.Term() != 0) return;
    {
        // The window restores the file itself and reports its own failure.
        Importer importer;
        importer.SetImportFile(path);
        ShowModal(importer);
    }
    ReopenAccountBook(0);
}

template <class Exporter> void Fom_AccountBook::Mnu_ExportFile_Click() {
    QString path;
    if (ChooseExportFile(path) != 0) return;
    Exporter exporter;
    exporter.SetExportFile(path);
    ShowModal(exporter);
}
