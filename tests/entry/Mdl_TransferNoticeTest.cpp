// What the user reads when one side of a transfer is changed or deleted.

#include "entry/Mdl_TransferNotice.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

MdlTbl_LineItem::TransferSide Side(const QString& book, const QString& other) {
    return {.accountName = book,
            .transactDate = DateTime::fromDate(QDate(2024, 4, 1)),
            .amount = Currency::fromYen(100000),
            .counterpartGuid = other};
}

TEST(TransferNoticeTest, NamesTheOtherSideOrWhereToLook) {
    using Action = Mdl_TransferNotice::Action;
    const QString other = u"{6F9619FF-8B86-D011-B42D-00C04FC964FF}"_s;
    const struct {
        const char* name;
        std::optional<MdlTbl_LineItem::TransferSide> side;
        Action action;
        QString text;
    } cases[] = {
        {"a change", Side(u"普通預金"_s, other), Action::Change,
         u"この取引は口座間の振替です。"
         u"もう一方の「普通預金」の2024年4月1日の取引（100,000円）は変更されていません。"
         u"そちらも変更してください。"_s},
        {"a deletion", Side(u"普通預金"_s, other), Action::Deletion,
         u"この取引は口座間の振替です。"
         u"もう一方の「普通預金」の2024年4月1日の取引（100,000円）は削除されません。"
         u"そちらも削除してください。"_s},
        {"no row matches", Side(u"普通預金"_s, QString()), Action::Change,
         u"この取引は口座間の振替ですが、もう一方の取引が見つかりません。"
         u"「普通預金」の2024年4月1日の取引（100,000円）を確かめてください。"_s},
        {"the other cash book is gone", Side(QString(), QString()), Action::Deletion,
         u"この取引は口座間の振替ですが、もう一方の取引が見つかりません。"
         u"相手の口座の2024年4月1日の取引（100,000円）を確かめてください。"_s},
        {"no transfer", std::nullopt, Action::Change, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Mdl_TransferNotice::Text(c.side, c.action), c.text);
    }
}

} // namespace
