#include "entry/Mdl_TransferNotice.h"

#include "entry/Cls_LineItemRecord.h"

namespace Mdl_TransferNotice {

QString Text(const std::optional<MdlTbl_LineItem::TransferSide>& i_rSide, Action i_enAction) {
    if (!i_rSide) return QString();
    const QString book =
        i_rSide->accountName.isEmpty() ? QStringLiteral("相手の口座") : u'「' + i_rSide->accountName + u'」';
    const QString day = i_rSide->transactDate.date().toString(QStringLiteral("yyyy年M月d日"));
    const QString amount = i_rSide->amount.toGroupedText() + u'円';
    if (i_rSide->counterpartGuid.isEmpty())
        return QStringLiteral("この取引は口座間の振替ですが、もう一方の取引が見つかりません。") +
               QStringLiteral("%1の%2の取引（%3）を確かめてください。").arg(book, day, amount);
    const bool change = i_enAction == Action::Change;
    return QStringLiteral("この取引は口座間の振替です。") +
           QStringLiteral("もう一方の%1の%2の取引（%3）は%4。")
               .arg(book, day, amount,
                    change ? QStringLiteral("変更されていません") : QStringLiteral("削除されません")) +
           QStringLiteral("そちらも%1してください。")
               .arg(change ? QStringLiteral("変更") : QStringLiteral("削除"));
}

Mirrored MirroredOf(const Cls_LineItemRecord& i_rRecord) {
    auto amount = [&](const char16_t* column) -> std::optional<Currency> {
        const Value value = i_rRecord.Field(QString::fromUtf16(column));
        return value.isNull() ? std::nullopt : value.toCurrency();
    };
    Mirrored mirrored;
    if (const std::optional<DateTime> day = i_rRecord.Field(QStringLiteral("TransactDate")).toDate())
        mirrored.day = day->date();
    mirrored.accountGuid = i_rRecord.Field(QStringLiteral("AccountGuid")).toString();
    mirrored.opponentGuid = i_rRecord.Field(QStringLiteral("OpponentGuid")).toString();
    mirrored.inside = i_rRecord.Field(QStringLiteral("InsideFlag")).toBool().value_or(false);
    mirrored.income = amount(u"Income");
    mirrored.expenditure = amount(u"Expenditure");
    return mirrored;
}

QString ChangeText(const std::optional<MdlTbl_LineItem::TransferSide>& i_rBefore,
                   const std::optional<MdlTbl_LineItem::TransferSide>& i_rAfter, bool i_blMoved) {
    if (!i_rBefore || !i_blMoved) return QString();
    if (i_rAfter && !i_rAfter->counterpartGuid.isEmpty()) return QString();
    if (!i_rBefore->counterpartGuid.isEmpty()) return Text(i_rBefore, Action::Change);
    // No row mirrored the old values either: name where the other side belongs now.
    return Text(i_rAfter ? i_rAfter : i_rBefore, Action::Change);
}

} // namespace Mdl_TransferNotice
