#include "entry/Mdl_TransferNotice.h"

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

} // namespace Mdl_TransferNotice
