// The main window's menus: the menu tree, the table of handlers, the cash book menu, the
// dialog runner and the handlers that the window runs itself. An entry stays disabled
// until the table gives it a handler, so the tree grows handler by handler without dead
// entries.

#include "mainwindow/Fom_AccountBook_Menu.h"
#include "data/Mdl_FailureText.h"
#include "data/Mdl_Main.h"
#include "data/MdlTbl_Item.h"
#include "data/MdlTbl_LineItem_Queries.h"
#include "dialogs/Mdl_FailureMessage.h"
#include "entry/Mdl_TransferNotice.h"
#include "entry/ui/Fom_LIA_Depositing.h"
#include "entry/ui/Fom_LIA_ItemSelector.h"
#include "entry/ui/Fom_LIA_MonthlyContribution.h"
#include "entry/ui/Fom_LIA_Payment.h"
#include "entry/ui/Fom_LIA_SpecialContribution.h"
#include "entry/ui/Fom_LIA_TableMonthlyContribution.h"
#include "entry/ui/Fom_LIA_Withdrawals.h"
#include "entry/ui/Fom_LineItemAdder.h"
#include "entry/ui/Fom_LineItemModifier.h"
#include "interchange/Mdl_ImportExport.h"
#include "interchange/ui/Fom_FileCreator.h"
#include "interchange/ui/Fom_FileExport.h"
#include "interchange/ui/Fom_FileImport.h"
#include "mainwindow/Fom_VersionInformation.h"
#include "masterdata/Fom_AccountAdder.h"
#include "masterdata/Fom_AccountDeleter.h"
#include "masterdata/Fom_AccountModifier.h"
#include "masterdata/Fom_Budget.h"
#include "masterdata/Fom_Item.h"
#include "masterdata/Fom_Member.h"
#include "platform/ado/Connection.h"
#include "platform/forms/HelpFile.h"
#include "platform/forms/JapaneseQtTexts.h"
#include "platform/forms/MsgBox.h"
#include "platform/forms/PictureBox.h"
#include "platform/Mdl_Misc_Files.h"
#include "platform/Mdl_Registory.h"

#include <QAction>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QUrl>

#include <optional>

namespace {

// One entry of the menu tree: object name and caption; a caption "-" is a separator.
struct MenuEntry {
    const char* name;
    const char16_t* caption;
};
struct TopMenu {
    const char* name;
    const char16_t* caption;
    std::initializer_list<MenuEntry> entries;
};

const QString AccountsEntryName = QStringLiteral("Mnu_Accounts_%1");
const char* const WiredProperty = "km_wired";

const QString FileDialogTitle = QStringLiteral("ファイルを指定してください");

// Blanks only, as a path typed into the file dialog may carry them.
QString trimBlanks(const QString& i_rstText) {
    qsizetype first = 0, last = i_rstText.size();
    while (first < last && i_rstText.at(first) == QLatin1Char(' '))
        ++first;
    while (last > first && i_rstText.at(last - 1) == QLatin1Char(' '))
        --last;
    return i_rstText.mid(first, last - first);
}

std::optional<QString> standardFileChooser(QWidget* i_obOwner, const Fom_AccountBook::FileChoice& i_rChoice) {
    QFileDialog dialog(i_obOwner, i_rChoice.Title, i_rChoice.Folder);
    ShowJapaneseFileDetails(&dialog);
    if (i_rChoice.Save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile); // asks before it overwrites
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    if (!i_rChoice.Filter.isEmpty()) dialog.setNameFilter(i_rChoice.Filter);
    if (!i_rChoice.DefaultSuffix.isEmpty()) dialog.setDefaultSuffix(i_rChoice.DefaultSuffix);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty()) return std::nullopt;
    return files.first();
}

bool desktopOpener(const QString& i_rstPath) {
    // The path is one argument of the desktop's opener: no shell reads it.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(i_rstPath));
}

} // namespace

void Fom_AccountBook::BuildMenus() {
    const TopMenu menus[] = {
        {"Mnu_File",
         u"ファイル",
         {{"Mnu_CreateFile", u"新規会計年度"},
          {"Mnu_File_StopLine0", u"-"},
          {"Mnu_ImportFile", u"会計ファイルの読み込み（リストア）"},
          {"Mnu_ExportFile", u"会計ファイルの書き出し（バックアップ）"},
          {"Mnu_File_StopLine1", u"-"},
          {"Mnu_End", u"終了"}}},
        {"Mnu_Account",
         u"出納帳",
         {{"Mnu_AddAccount", u"出納帳の新規作成"},
          {"Mnu_ModifyAccount", u"出納帳登録情報の変更"},
          {"Mnu_DeleteAccount", u"出納帳の削除"},
          {"Mnu_Account_StopLine0", u"-"}}},
        {"Mnu_Inputting",
         u"取引データ入力",
         {{"Mnu_AddLineItem", u"取引データ入力"},
          {"Mnu_ModifyLineItem", u"取引データ変更"},
          {"Mnu_DeleteLineItem", u"取引データ削除"},
          {"Mnu_Inputting_StopLine0", u"-"},
          {"Mnu_TableMonthlyContribution", u"月定献金(一覧)"},
          {"Mnu_MonthlyContribution", u"月定献金"},
          {"Mnu_SpecialContribution", u"特別献金"},
          {"Mnu_Payment", u"支出"},
          {"Mnu_Depositing", u"預金預け入れ"},
          {"Mnu_Withdrawals", u"預金引き出し"}}},
        {"Mnu_Report",
         u"帳票出力",
         {{"Mnu_LineItemReport", u"出納帳"},
          {"Mnu_MemberListReport", u"会員名簿"},
          {"Mnu_ReportStopLine", u"-"},
          {"Mnu_EasyMonthlyReport", u"会計報告書（簡易）"},
          {"Mnu_OfficialMonthlyReport", u"会計報告書（月毎）"},
          {"Mnu_PlReport", u"収支決算書"},
          {"Mnu_DonationAcceptReport", u"受領報告書"}}},
        {"Mnu_Setting",
         u"各種設定",
         {{"Mnu_Member", u"会員情報"},
          {"Mnu_Setting_StopLine0", u"-"},
          {"Mnu_Budget", u"予算"},
          {"Mnu_Setting_StopLine1", u"-"},
          {"Mnu_ItemSetting", u"科目設定"}}},
        {"Mnu_Help",
         u"ヘルプ",
         {{"Mnu_HelpContents", u"オンラインマニュアル"}, {"Mnu_VersionInformation", u"バージョン情報"}}},
    };

    QMenuBar* bar = menuBar();
    for (const TopMenu& top : menus) {
        QMenu* menu = bar->addMenu(QString::fromUtf16(top.caption));
        menu->setObjectName(QString::fromLatin1(top.name));
        menu->menuAction()->setObjectName(QString::fromLatin1(top.name));
        m_menuActions.insert(QString::fromLatin1(top.name), menu->menuAction());
        for (const MenuEntry& e : top.entries) {
            const QString caption = QString::fromUtf16(e.caption);
            QAction* action = caption == u"-" ? menu->addSeparator() : menu->addAction(caption);
            action->setObjectName(QString::fromLatin1(e.name));
            if (!action->isSeparator()) action->setEnabled(false);
            m_menuActions.insert(action->objectName(), action);
        }
        if (QLatin1String(top.name) == QLatin1String("Mnu_Account")) {
            // The cash book menu: one entry per possible cash book, the active one checked.
            for (int i = 0; i < AccountMenuCount; ++i) {
                QAction* action = menu->addAction(QStringLiteral("未登録"));
                action->setObjectName(AccountsEntryName.arg(i));
                action->setCheckable(true);
                action->setEnabled(false);
                m_mnuAccounts[i] = action;
                m_menuActions.insert(action->objectName(), action);
                Wire(
                    action, [this, i] { Mnu_Accounts_Click(i); }, false);
            }
        }
    }

    WireMenus();
}

void Fom_AccountBook::WireMenus() {
    // Every entry of the tree and its handler. An entry without one is shown disabled: the
    // window it hands over to is not part of the program yet. To enable such an entry,
    // give it its handler here with the window's class, e.g.
    //   {"Mnu_Payment", [this] { RunEntryDialog<Fom_LIA_Payment>(true); }},
    const std::pair<const char*, std::function<void()>> handlers[] = {
        {"Mnu_CreateFile", [this] { Mnu_CreateFile_Click<Fom_FileCreator>(); }},
        {"Mnu_ImportFile", [this] { Mnu_ImportFile_Click<Fom_FileImport>(); }},
        {"Mnu_ExportFile", [this] { Mnu_ExportFile_Click<Fom_FileExport>(); }},
        {"Mnu_End", [this] { Mnu_End_Click(); }},
        {"Mnu_AddAccount", [this] { RunAccountDialog<Fom_AccountAdder>(AccountAdder); }},
        {"Mnu_ModifyAccount", [this] { RunAccountDialog<Fom_AccountModifier>(AccountModifier); }},
        {"Mnu_DeleteAccount", [this] { RunAccountDialog<Fom_AccountDeleter>(AccountDeleter); }},
        {"Mnu_AddLineItem", [this] { RunEntryDialog<Fom_LineItemAdder>(true); }},
        {"Mnu_ModifyLineItem", [this] { RunLineItemModifier<Fom_LineItemModifier>(); }},
        {"Mnu_DeleteLineItem", [this] { Mnu_DeleteLineItem_Click(); }},
        {"Mnu_TableMonthlyContribution",
         [this] {
             Mnu_TableMonthlyContribution_Click<Fom_LIA_ItemSelector, Fom_LIA_TableMonthlyContribution>();
         }},
        {"Mnu_MonthlyContribution", [this] { RunEntryDialog<Fom_LIA_MonthlyContribution>(true); }},
        {"Mnu_SpecialContribution", [this] { RunEntryDialog<Fom_LIA_SpecialContribution>(true); }},
        {"Mnu_Payment", [this] { RunEntryDialog<Fom_LIA_Payment>(true); }},
        {"Mnu_Depositing", [this] { RunEntryDialog<Fom_LIA_Depositing>(false); }},
        {"Mnu_Withdrawals", [this] { RunEntryDialog<Fom_LIA_Withdrawals>(false); }},
        {"Mnu_LineItemReport", [this] { Mnu_LineItemReport_Click(); }},
        {"Mnu_MemberListReport", [this] { Mnu_MemberListReport_Click(); }},
        {"Mnu_EasyMonthlyReport", [this] { Mnu_EasyMonthlyReport_Click(); }},
        {"Mnu_OfficialMonthlyReport", [this] { Mnu_OfficialMonthlyReport_Click(); }},
        {"Mnu_PlReport", [this] { Mnu_PlReport_Click(); }},
        {"Mnu_DonationAcceptReport", [this] { Mnu_DonationAcceptReport_Click(); }},
        {"Mnu_Member", [this] { RunMasterDataWindow<Fom_Member>(); }},
        {"Mnu_Budget", [this] { RunMasterDataWindow<Fom_Budget>(); }},
        {"Mnu_ItemSetting", [this] { RunMasterDataWindow<Fom_Item>(); }},
        {"Mnu_HelpContents", [this] { Mnu_HelpContents_Click(); }},
        {"Mnu_VersionInformation", [this] { Mnu_VersionInformation_Click(); }},
    };
    for (const auto& [name, handler] : handlers)
        if (handler) SetMenuHandler(QString::fromLatin1(name), handler);
}

void Fom_AccountBook::SetMenuHandler(const QString& i_rstName, std::function<void()> i_obHandler) {
    QAction* action = MenuAction(i_rstName);
    if (!action || action->isSeparator() || action->menu() || !i_obHandler) return;
    m_menuHandlers.insert(i_rstName, std::move(i_obHandler));
    if (IsWired(action)) return;
    // The add and delete entries of the cash books are enabled by the cash book menu,
    // which counts the books.
    const bool countsBooks = i_rstName == u"Mnu_AddAccount" || i_rstName == u"Mnu_DeleteAccount";
    Wire(
        action,
        [this, i_rstName] {
            if (const auto handler = m_menuHandlers.value(i_rstName)) handler();
        },
        !countsBooks);
}

void Fom_AccountBook::Wire(QAction* i_obAction, std::function<void()> i_obHandler, bool i_blEnable) {
    if (!i_obAction) return;
    i_obAction->setProperty(WiredProperty, true);
    connect(i_obAction, &QAction::triggered, this, [handler = std::move(i_obHandler)] { handler(); });
    if (i_blEnable) i_obAction->setEnabled(true);
}

bool Fom_AccountBook::IsWired(const QAction* i_obAction) const {
    return i_obAction && i_obAction->property(WiredProperty).toBool();
}

void Fom_AccountBook::SetMenuEnabled(QAction* i_obAction, bool i_blEnabled) {
    if (i_obAction) i_obAction->setEnabled(i_blEnabled && IsWired(i_obAction));
}

int Fom_AccountBook::BuildAccountMenu() {
    const int32_t active = m_accountBook.ActiveId();
    const int32_t count = m_accountBook.Num();
    for (int i = 0; i < AccountMenuCount; ++i) {
        QAction* entry = m_mnuAccounts[i];
        if (i < count) {
            if (m_accountBook.SetActiveId(i) != 0) break;
            entry->setText(m_accountBook.ActiveName());
            SetMenuEnabled(entry, true);
            // Only the active entry is checkable, so that the others show no empty box.
            entry->setCheckable(i == active);
            entry->setChecked(i == active);
        } else {
            entry->setText(QStringLiteral("----"));
            entry->setEnabled(false);
            entry->setChecked(false);
            entry->setCheckable(false);
        }
    }
    SetMenuEnabled(MenuAction(QStringLiteral("Mnu_DeleteAccount")), count > 1);
    SetMenuEnabled(MenuAction(QStringLiteral("Mnu_AddAccount")), count < AccountMenuCount);
    return m_accountBook.SetActiveId(active) == 0 ? 0 : 2;
}

void Fom_AccountBook::Mnu_Accounts_Click(int i_inIndex) {
    ShowAccountBook(i_inIndex);
}

void Fom_AccountBook::Mnu_ModifyLineItem_Click() {
    if (const auto handler = m_menuHandlers.value(QStringLiteral("Mnu_ModifyLineItem")))
        handler();
    else
        HideFilterLists();
}

void Fom_AccountBook::Mnu_DeleteLineItem_Click() {
    HideFilterLists();
    if (!Mdl_Ado::IsRecordSetOpen(m_lineItems) || m_lineItems->recordCount() <= 0) return;
    const QString doomed = FocusedGuid();
    if (Mdl_Guid::IsZeroGuid(Value(doomed))) return;

    // The row shown above the deleted one keeps the focus; none when it was the first.
    QString next = Mdl_Guid::ZeroGuid();
    m_lineItems->movePrevious();
    if (!m_lineItems->bof()) {
        const Value& v = m_lineItems->value(QStringLiteral("Guid"));
        if (v.isString()) next = v.asString();
    }

    // A transfer's other side stays; the question names it for the user to delete as well.
    QString question = QStringLiteral("削除しますか？");
    try {
        const QString notice = Mdl_TransferNotice::Text(MdlTbl_LineItem::InqTransferSide(doomed),
                                                        Mdl_TransferNotice::Action::Deletion);
        if (!notice.isEmpty()) question += QStringLiteral("\n\n") + notice;
    } catch (const std::exception&) {
        // A file that cannot be read refuses the deletion as well, and that refusal is shown.
    }
    if (!MsgBox::Confirm(this, question)) return;
    try {
        if (MdlTbl_LineItem::DeleteLineItem(doomed) != 0) return;
    } catch (const std::exception& e) {
        // Nothing was deleted: the view still shows the file as it is.
        Mdl_FailureMessage::ShowRefusal(this, Mdl_FailureMessage::kNotDeleted, e);
        return;
    }
    SetRebuildFlags();
    RefreshView(next);
}

void Fom_AccountBook::Mnu_End_Click() {
    HideFilterLists();
    close();
}

void Fom_AccountBook::Mnu_HelpContents_Click() {
    HideFilterLists();
    const QString helpFile = Forms::HelpFile();
    if (!helpFile.isEmpty() && Mdl_Misc::IsFileExist(helpFile)) {
        // Started without waiting; a viewer that fails says so itself. When no program of the
        // desktop takes the file, the user learns where the manual is.
        if (!(m_fileOpener ? m_fileOpener : desktopOpener)(helpFile))
            MsgBox::Show(this, Forms::HelpFileNotOpenedText(helpFile), MsgBox::OkOnly | MsgBox::Exclamation,
                         Forms::HelpFileNotOpenedTitle());
        return;
    }
    MsgBox::Show(this, QStringLiteral("マニュアルファイルが見つかりません"), MsgBox::OkOnly,
                 QStringLiteral("マニュアル表示エラー"));
}

void Fom_AccountBook::Mnu_VersionInformation_Click() {
    HideFilterLists();
    Fom_VersionInformation form;
    ShowDialog(&form);
}

void Fom_AccountBook::SetFileChooser(FileChooser i_obChooser) {
    m_fileChooser = std::move(i_obChooser);
}

void Fom_AccountBook::SetFileOpener(FileOpener i_obOpener) {
    m_fileOpener = std::move(i_obOpener);
}

// --- the dialog runner ---

int Fom_AccountBook::ShowDialog(DialogForm* i_obForm) {
    if (!i_obForm) return 2;
    const Extent owner = DialogForm::WindowExtent(this);
    i_obForm->SetOwnerExtent(owner.Left, owner.Top, owner.Width, owner.Height);
    if (!DialogForm::Run(*i_obForm, this)) i_obForm->Unload();
    return 0;
}

QString Fom_AccountBook::ExecuteDialog(DialogForm* i_obForm, const QString& i_rstTargetGuid) {
    if (!i_obForm) return Mdl_Guid::ZeroGuid();
    if (!i_rstTargetGuid.isEmpty()) {
        if (!Mdl_Guid::IsGuid(i_rstTargetGuid)) return Mdl_Guid::ZeroGuid();
        i_obForm->SetTargetGuid(i_rstTargetGuid);
    }
    const Extent owner = DialogForm::WindowExtent(this);
    i_obForm->SetOwnerExtent(owner.Left, owner.Top, owner.Width, owner.Height);
    Mdl_LastRefusal::Clear();
    if (!DialogForm::Run(*i_obForm, this)) {
        i_obForm->Unload();
        // An entry dialog that could not open (its row or a tree unreadable) says why once.
        if (auto* entry = qobject_cast<EntryDialogForm*>(i_obForm)) entry->TellOpeningFailed(this);
        return Mdl_Guid::ZeroGuid();
    }
    return i_obForm->ExecutedGuid();
}

// --- cash book dialogs ---

int Fom_AccountBook::AfterAccountDialog(AccountDialog i_enKind, QString i_rstGuid) {
    if (i_enKind == AccountDeleter) {
        // The cursor stands on the deleted row: the row before it becomes active, or the
        // first remaining one when the first was deleted (the move then reports 2).
        MdlTbl_Account::MovePrevious();
        if (MdlTbl_Account::InqGuid(i_rstGuid) != 0) return 2;
    }
    if (Mdl_TableInfoCache::Sync() != 0) return 2;
    if (MdlTbl_Account::Search(QStringLiteral("Guid = ") + i_rstGuid) != 0) return 2;
    if (m_accountBook.Sync() != 0 || m_accountBook.SetActiveGuid(i_rstGuid) != 0) return 2;
    if (i_enKind != AccountModifier) {
        if (ClearFilter() != 0) return 2;
        SetRebuildFlags();
    }
    if (BuildAccountMenu() != 0 || RefreshAccountHeader() != 0) return 2;
    return RefreshView(Mdl_Guid::ZeroGuid());
}

// --- the monthly offering items ---

int32_t Fom_AccountBook::SetMonthlyItemFilter(QString& o_rstFirstItemGuid) {
    o_rstFirstItemGuid = Mdl_Guid::ZeroGuid();
    m_itemGuidBeforeFilter.clear();
    MdlTbl_Item::InqGuid(m_itemGuidBeforeFilter);
    const int32_t count = MdlTbl_Item::SetFilter(
        QStringLiteral("InsideFlag = FALSE AND RecordableFlag = TRUE AND PayFlag = FALSE AND "
                       "OpponentFlag = TRUE AND MonthlyFlag = TRUE"));
    if (count >= 1) MdlTbl_Item::InqGuid(o_rstFirstItemGuid);
    return count;
}

int32_t Fom_AccountBook::ClearMonthlyItemFilter() {
    const int32_t count = MdlTbl_Item::SetFilter(QString());
    if (count >= 1 && Mdl_Guid::IsGuid(m_itemGuidBeforeFilter))
        MdlTbl_Item::Search(QStringLiteral("Guid = ") + m_itemGuidBeforeFilter);
    m_itemGuidBeforeFilter.clear();
    return count;
}

// --- backup and restore ---

namespace {

// The folder in which the backup and restore dialogs open: the one last used, else the
// desktop.
QString backupFolder() {
    QString folder;
    Mdl_Registory::InqBackupFolder(folder);
    return folder.size() < 3 ? Mdl_Misc::DesktopFolder() : folder;
}

} // namespace

int Fom_AccountBook::ChooseImportFile(QString& o_rstPath) {
    HideFilterLists();
    const FileChoice choice{FileDialogTitle, backupFolder(), QString(), QString(), false};
    const std::optional<QString> chosen = (m_fileChooser ? m_fileChooser : standardFileChooser)(this, choice);
    if (!chosen || trimBlanks(*chosen).isEmpty()) return 2;

    switch (Mdl_ImportExport::GetDataFileVersion(*chosen)) {
    case 0:
        MsgBox::Warning(this, QStringLiteral("データファイルではありません"));
        return 2;
    case 1:
        if (MsgBox::Show(this, QStringLiteral("バージョン 1.x の会計データを読み込みます。"),
                         MsgBox::YesNo | MsgBox::Information,
                         QStringLiteral("旧バージョンの会計データ読み込み")) != MsgBox::Yes)
            return 2;
        break;
    default:
        break;
    }
    Mdl_Registory::SetBackupFolder(Mdl_Misc::NearestFolder(*chosen));
    o_rstPath = *chosen;
    return 0;
}

int Fom_AccountBook::ChooseExportFile(QString& o_rstPath) {
    HideFilterLists();
    const FileChoice choice{FileDialogTitle, backupFolder(), QStringLiteral("(*.txt)"), QStringLiteral("txt"),
                            true};
    const std::optional<QString> chosen = (m_fileChooser ? m_fileChooser : standardFileChooser)(this, choice);
    if (!chosen) return 2;
    const QString trimmed = trimBlanks(*chosen);
    Mdl_Registory::SetBackupFolder(Mdl_Misc::NearestFolder(trimmed));
    if (trimmed.isEmpty()) return 2;
    o_rstPath = *chosen;
    return 0;
}

int Fom_AccountBook::ReopenAccountBook(int32_t i_loIndex) {
    int status = 2;
    bool held = false;
    try {
        status = m_accountBook.Init();
    } catch (const std::exception& e) {
        // Another program holds the file: the retry below is what the user is told to expect.
        held = Mdl_FailureText::IsHeldByAnotherProgram(e);
        if (held)
            Mdl_FailureMessage::ShowReason(this, Mdl_FailureMessage::kNotRead,
                                           Mdl_FailureText::HeldBooksReadAgainReason());
        else
            // Nothing here reads the books again: the reason says what brings them back.
            Mdl_FailureMessage::ShowReason(this, Mdl_FailureMessage::kNotRead,
                                           Mdl_FailureText::BooksNotReadReason(e));
    }
    if (status != 0) {
        DisableClosedModel();
        if (held) {
            // Another program holds the file: the books are read again once it lets go.
            m_reopenIndex = i_loIndex;
            m_reopenTimer->start();
        }
        return 2;
    }
    const int shown = ShowAccountBook(i_loIndex);
    TellUnreadAccountBooks();
    return shown;
}

void Fom_AccountBook::RetryReopen() {
    int status = 2;
    try {
        // A try while the file is still held is refused at once instead of stopping the
        // window for the whole wait.
        std::optional<ado::ScopedBusyTimeout> noWait;
        if (Mdl_Main::Connection()) noWait.emplace(*Mdl_Main::Connection(), 0);
        status = m_accountBook.Init();
    } catch (const std::exception&) {
        return; // still held: the next tick tries again
    }
    m_reopenTimer->stop();
    if (status != 0) return;
    m_picBoxData->setEnabled(true);
    for (auto it = m_menuActions.cbegin(); it != m_menuActions.cend(); ++it) {
        QAction* action = it.value();
        // The cash book menu enables its own entries by the number of books.
        if (action->menu() || action->isSeparator() || !IsWired(action) ||
            it.key().startsWith(u"Mnu_Accounts_") || it.key() == u"Mnu_AddAccount" ||
            it.key() == u"Mnu_DeleteAccount")
            continue;
        action->setEnabled(true);
    }
    ShowAccountBook(m_reopenIndex);
    TellUnreadAccountBooks();
}

int Fom_AccountBook::ShowAccountBook(int32_t i_loIndex) {
    HideFilterLists();
    m_accountBook.SetActiveId(i_loIndex);
    const QString guid = m_accountBook.ActiveGuid();
    if (ClearFilter() != 0) return 2;
    SetRebuildFlags();
    if (MdlTbl_Account::Search(QStringLiteral("Guid = ") + guid) != 0) return 2;
    if (RefreshAccountHeader() != 0) return 2;
    return RefreshView(Mdl_Guid::ZeroGuid());
}

void Fom_AccountBook::DisableClosedModel() {
    // The lists were closed with the model; the grid shows its last page until the end.
    m_lineItems.reset();
    m_bookMarks = {Value::integer(0)};
    m_focusIndex = 0;
    m_scrollMax = -1;
    m_picBoxData->setEnabled(false);
    for (auto it = m_menuActions.cbegin(); it != m_menuActions.cend(); ++it) {
        QAction* action = it.value();
        if (action->menu() || action->isSeparator()) continue;
        const QString& name = it.key();
        if (name != u"Mnu_End" && name != u"Mnu_HelpContents" && name != u"Mnu_VersionInformation")
            action->setEnabled(false);
    }
}
