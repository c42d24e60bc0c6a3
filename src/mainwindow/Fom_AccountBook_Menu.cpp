// The main window's menus: the menu tree, the cash book menu and the handlers of the
// entries that the window itself runs. An entry stays disabled until its handler is
// connected with Wire, so the tree can grow handler by handler without dead entries.

#include "mainwindow/Fom_AccountBook.h"

#include "data/Mdl_Ado.h"
#include "data/Mdl_Guid.h"
#include "data/MdlTbl_Account.h"
#include "data/MdlTbl_LineItem.h"
#include "platform/forms/MsgBox.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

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

    Wire(MenuAction(QStringLiteral("Mnu_DeleteLineItem")), [this] { Mnu_DeleteLineItem_Click(); });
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
            entry->setChecked(i == active);
        } else {
            entry->setText(QStringLiteral("----"));
            entry->setEnabled(false);
            entry->setChecked(false);
        }
    }
    SetMenuEnabled(MenuAction(QStringLiteral("Mnu_DeleteAccount")), count > 1);
    SetMenuEnabled(MenuAction(QStringLiteral("Mnu_AddAccount")), count < AccountMenuCount);
    return m_accountBook.SetActiveId(active) == 0 ? 0 : 2;
}

void Fom_AccountBook::Mnu_Accounts_Click(int i_inIndex) {
    HideFilterLists();
    m_accountBook.SetActiveId(i_inIndex);
    const QString guid = m_accountBook.ActiveGuid();
    ClearFilter();
    SetRebuildFlags();
    if (MdlTbl_Account::Search(QStringLiteral("Guid = ") + guid) != 0) return;
    if (RefreshAccountHeader() != 0) return;
    RefreshView(Mdl_Guid::ZeroGuid());
}

void Fom_AccountBook::Mnu_ModifyLineItem_Click() {
    HideFilterLists();
    // The change dialog belongs to the transaction entry windows; until it is connected
    // here, changing a line item does nothing.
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

    if (!MsgBox::Confirm(this, QStringLiteral("削除しますか？"))) return;
    if (MdlTbl_LineItem::Execute(ado::Query(
            QStringLiteral("DELETE FROM \"LineItemTable\" WHERE \"Guid\" = ?"), {Value(doomed)})) != 0)
        return;
    SetRebuildFlags();
    RefreshView(next);
}
