#include "entry/Mdl_TransferNotice.h"

#include "entry/Cls_LineItemRecord.h"

namespace Mdl_TransferNotice {

QString Text(const std::optional<MdlTbl_LineItem::TransferSide>& i_rSide, Action i_enAction) {
    if (!i_rSide) return QString();
    const QString book =
        i_rSide->accountName.isEmpty() ? QStringLiteral("相手の口座") : u'「' + i_rSide->accountName + u'」';
    const QString day = i_rSide->transactDate.date().toString(QStringLiteral("yyyy年M月d日"));
    const QString amount = i_rSide->amount.toGroupedText() + u'円';
    if (i_rSide->counterpartGuid.isEmpty()) {
        // Nothing to check on the other book: say which row it lacks. A row that is no
        // transfer any more and had no other side leaves nothing behind.
        if (i_enAction == Action::NoLongerTransfer) return QString();
        const QString missing =
            QStringLiteral("この取引は口座間の振替ですが、%1には対になる%2の取引（%3）がありません。")
                .arg(book, day, amount);
        if (i_enAction == Action::Deletion) return missing;
        return missing + QStringLiteral("%1の対になる取引を、同じ日付と金額に変更してください。").arg(book);
    }
    const QString other = QStringLiteral("もう一方の%1の%2の取引（%3）は").arg(book, day, amount);
    switch (i_enAction) {
    case Action::Change:
        return QStringLiteral("この取引は口座間の振替です。") + other +
               QStringLiteral("変更されていません。そちらも変更してください。");
    case Action::NoLongerTransfer:
        return QStringLiteral("この取引は口座間の振替でした。") + other +
               QStringLiteral("変更されていません。そちらも変更するか、削除してください。");
    case Action::Deletion:
        break;
    }
    return QStringLiteral("この取引は口座間の振替です。") + other +
           QStringLiteral("削除されません。そちらも削除してください。");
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
                   const std::optional<MdlTbl_LineItem::TransferSide>& i_rAfter, bool i_blMoved,
                   bool i_blTransferNow) {
    if (!i_rBefore || !i_blMoved) return QString();
    if (!i_rBefore->counterpartGuid.isEmpty()) {
        // The row that was the other side is left with the old values, unless it is still
        // this row's other side. Another row of the new values is some other transfer's.
        if (i_rAfter && i_rAfter->counterpartGuid == i_rBefore->counterpartGuid) return QString();
        return Text(i_rBefore, i_blTransferNow ? Action::Change : Action::NoLongerTransfer);
    }
    // No other side before: nothing is left behind. A transfer still is told when the other
    // cash book has no row of its new values either.
    if (!i_blTransferNow || !i_rAfter || !i_rAfter->counterpartGuid.isEmpty()) return QString();
    return Text(i_rAfter, Action::Change);
}

} // namespace Mdl_TransferNotice
