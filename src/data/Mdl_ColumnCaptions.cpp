/*
 * Turns a table name and a stored column name into the caption the user sees, and falls back to
 * the name it was given when none is known. Each table has its own hash, built once on first use.
 * captionsOf picks that hash by exact table name, and PersonTable and NaturalPersonTable share
 * one. ColumnCaption then looks up the column and takes the group text only when asked for it and
 * when the column has one. TableCaption works the same way with a single hash of table titles.
 */
#include "data/Mdl_ColumnCaptions.h"

#include <QHash>

namespace Mdl_ColumnCaptions {

namespace {

// One column's captions. member is used for every row, and group, when not null, replaces it for a
// group row of PersonTable. Both point at string literals, which live for the whole program, so
// the pointers never dangle.
struct Caption {
    const char16_t* member; ///< or the only caption
    const char16_t* group = nullptr;
};

using Captions = QHash<QString, Caption>;

// The member and group dialogs.
const Captions& personCaptions() {
    // Holds the NaturalPersonTable columns too, because captionsOf hands out this one hash for
    // both tables. Only Name, Birthday and ExtinctionDay differ between a member and a group.
    static const Captions captions{
        {QStringLiteral("Guid"), {u"キー"}},
        {QStringLiteral("ParentGuid"), {u"所属"}},
        {QStringLiteral("Name"), {u"氏名", u"名称"}},
        {QStringLiteral("Pronunciation"), {u"フリガナ"}},
        {QStringLiteral("Postcode"), {u"郵便番号"}},
        {QStringLiteral("Address"), {u"住所"}},
        {QStringLiteral("Tel"), {u"電話番号"}},
        {QStringLiteral("Birthday"), {u"誕生日", u"設立日"}},
        {QStringLiteral("ExtinctionDay"), {u"昇天日", u"解散日"}},
        {QStringLiteral("NaturalFlag"), {u"会員かグループか"}},
        {QStringLiteral("Note"), {u"備考"}},
        {QStringLiteral("Mail"), {u"Eメール"}},
        {QStringLiteral("BaptismalDay"), {u"受洗日"}},
        {QStringLiteral("BaptismalPlace"), {u"受洗場所"}},
    };
    return captions;
}

// The item dialogs: the boxes and the frames of the flags.
const Captions& itemCaptions() {
    // Index and Level have no entry here, so ColumnCaption returns them under their stored names.
    static const Captions captions{
        {QStringLiteral("Guid"), {u"キー"}},
        {QStringLiteral("ParentGuid"), {u"親科目"}},
        {QStringLiteral("Name"), {u"科目名"}},
        {QStringLiteral("Code"), {u"科目コード"}},
        {QStringLiteral("InsideFlag"), {u"出納区分"}},
        {QStringLiteral("OrdinaryFlag"), {u"経常区分"}},
        {QStringLiteral("PayFlag"), {u"収支区分"}},
        {QStringLiteral("RecordableFlag"), {u"科目グループ"}},
        {QStringLiteral("OpponentFlag"), {u"会員・口座選択"}},
        {QStringLiteral("MonthlyFlag"), {u"支払対象月"}},
        {QStringLiteral("Note"), {u"摘要一覧"}},
    };
    return captions;
}

// The cash book dialogs.
const Captions& accountCaptions() {
    static const Captions captions{
        {QStringLiteral("Guid"), {u"キー"}},
        {QStringLiteral("Name"), {u"口座名"}},
        {QStringLiteral("BankFlag"), {u"口座タイプ"}},
        {QStringLiteral("StartDate"), {u"会計期間"}},
        {QStringLiteral("Balance"), {u"前年度繰越金"}},
        {QStringLiteral("Note"), {u"備考"}},
    };
    return captions;
}

// The budget window.
const Captions& budgetCaptions() {
    // Income and Expenditure get the same caption, so a message cannot tell them apart by caption
    // alone. The stored name that failureReason adds in brackets does tell them apart.
    static const Captions captions{
        {QStringLiteral("Guid"), {u"キー"}},   {QStringLiteral("ItemGuid"), {u"科目"}},
        {QStringLiteral("Income"), {u"予算"}}, {QStringLiteral("Expenditure"), {u"予算"}},
        {QStringLiteral("Note"), {u"備考"}},
    };
    return captions;
}

// The entry dialogs and the main window's list.
const Captions& lineItemCaptions() {
    static const Captions captions{
        {QStringLiteral("Guid"), {u"キー"}},           {QStringLiteral("TransactDate"), {u"日付"}},
        {QStringLiteral("EntryDate"), {u"入力日時"}},  {QStringLiteral("AccountGuid"), {u"口座"}},
        {QStringLiteral("ItemGuid"), {u"科目"}},       {QStringLiteral("OpponentGuid"), {u"相手"}},
        {QStringLiteral("InsideFlag"), {u"出納区分"}}, {QStringLiteral("Income"), {u"収入"}},
        {QStringLiteral("Expenditure"), {u"支出"}},    {QStringLiteral("TargetDate"), {u"支払対象月"}},
        {QStringLiteral("Note"), {u"備考"}},
    };
    return captions;
}

// The test is exact and case-sensitive. An unknown table gives nullptr, which ColumnCaption turns
// into the column name unchanged.
const Captions* captionsOf(const QString& i_rstTable) {
    if (i_rstTable == u"PersonTable" || i_rstTable == u"NaturalPersonTable") return &personCaptions();
    if (i_rstTable == u"ItemTable") return &itemCaptions();
    if (i_rstTable == u"AccountTable") return &accountCaptions();
    if (i_rstTable == u"BudgetTable") return &budgetCaptions();
    if (i_rstTable == u"LineItemTable") return &lineItemCaptions();
    return nullptr;
}

} // namespace

// For example, ("PersonTable", "Name", true) gives the group text and ("PersonTable", "Tel", true)
// gives the member text, since Tel has no group text. ("AccountTable", "Code", false) gives
// "Code", because that table's hash has no Code.
QString ColumnCaption(const QString& i_rstTable, const QString& i_rstColumn, bool i_blGroup) {
    const Captions* captions = captionsOf(i_rstTable);
    if (captions == nullptr) return i_rstColumn;
    const auto found = captions->find(i_rstColumn);
    if (found == captions->end()) return i_rstColumn;
    // i_blGroup changes the result only for the few entries that carry a group text, so passing
    // true for any other table is harmless.
    const char16_t* caption = i_blGroup && found->group != nullptr ? found->group : found->member;
    return QString::fromUtf16(caption);
}

QString TableCaption(const QString& i_rstTable) {
    static const QHash<QString, QString> titles{
        {QStringLiteral("PersonTable"), QStringLiteral("会員情報")},
        {QStringLiteral("NaturalPersonTable"), QStringLiteral("会員の個人情報")},
        {QStringLiteral("ItemTable"), QStringLiteral("科目情報")},
        {QStringLiteral("AccountTable"), QStringLiteral("口座情報")},
        {QStringLiteral("BudgetTable"), QStringLiteral("予算")},
        {QStringLiteral("LineItemTable"), QStringLiteral("取引データ")},
    };
    // The second argument of value() is the default, so an unknown table comes back under its own
    // name.
    return titles.value(i_rstTable, i_rstTable);
}

} // namespace Mdl_ColumnCaptions
