// What the user reads when one side of a transfer is changed or deleted.

#include "entry/Mdl_TransferNotice.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Named: the test programs are built a few files at a time as one translation unit.
namespace TransferNoticeCases {

// Every side is dated 1 April 2024 and is 100,000 yen by default, which the texts show as
// "100,000円". In the cases an empty counterpartGuid means there is no matching row, and an empty
// accountName means the other cash book is gone.
MdlTbl_LineItem::TransferSide Side(const QString& book, const QString& other, int64_t yen = 100000) {
    return {.accountName = book,
            .transactDate = DateTime::fromDate(QDate(2024, 4, 1)),
            .amount = Currency::fromYen(yen),
            .counterpartGuid = other};
}

TEST(TransferNoticeTest, NamesTheOtherSideOrWhatTheOtherBookLacks) {
    using Action = Mdl_TransferNotice::Action;
    // Any non-empty key serves here; only whether it is empty matters to Text.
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
        {"a change into no transfer", Side(u"普通預金"_s, other), Action::NoLongerTransfer,
         u"この取引は口座間の振替でした。"
         u"もう一方の「普通預金」の2024年4月1日の取引（100,000円）は変更されていません。"
         u"そちらも変更するか、削除してください。"_s},
        {"a deletion", Side(u"普通預金"_s, other), Action::Deletion,
         u"この取引は口座間の振替です。"
         u"もう一方の「普通預金」の2024年4月1日の取引（100,000円）は削除されません。"
         u"そちらも削除してください。"_s},
        {"a change with no row to match", Side(u"普通預金"_s, QString()), Action::Change,
         u"この取引は口座間の振替ですが、"
         u"「普通預金」には対になる2024年4月1日の取引（100,000円）がありません。"
         u"「普通預金」の対になる取引を、同じ日付と金額に変更してください。"_s},
        {"a deletion with no row to match", Side(u"普通預金"_s, QString()), Action::Deletion,
         u"この取引は口座間の振替ですが、"
         u"「普通預金」には対になる2024年4月1日の取引（100,000円）がありません。"_s},
        {"the other cash book is gone", Side(QString(), QString()), Action::Deletion,
         u"この取引は口座間の振替ですが、"
         u"相手の口座には対になる2024年4月1日の取引（100,000円）がありません。"_s},
        {"no transfer any more, nothing was its other side", Side(u"普通預金"_s, QString()),
         Action::NoLongerTransfer, QString()},
        {"no transfer", std::nullopt, Action::Change, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Text depends only on the side and the action, so each case is a single call.
        EXPECT_EQ(Mdl_TransferNotice::Text(c.side, c.action), c.text);
    }
}

// After a change: the other side read before and after the write, and whether the change
// moved what the other side mirrors.
TEST(TransferNoticeTest, AChangeIsToldWhileARowIsLeftWithoutItsOtherSide) {
    const QString other = u"{6F9619FF-8B86-D011-B42D-00C04FC964FF}"_s;
    // A second key, so that a case can tell a different transfer's row apart from the same row.
    const QString another = u"{6F9619FF-8B86-D011-B42D-00C04FC96500}"_s;
    const QString unchanged = u"この取引は口座間の振替です。"
                              u"もう一方の「普通預金」の2024年4月1日の取引（100,000円）は変更されていません。"
                              u"そちらも変更してください。"_s;
    // This text shows 120,000 yen because it reports the values after the change, taken from the
    // after side.
    const QString lacking = u"この取引は口座間の振替ですが、"
                            u"「普通預金」には対になる2024年4月1日の取引（120,000円）がありません。"
                            u"「普通預金」の対になる取引を、同じ日付と金額に変更してください。"_s;
    const QString was = u"この取引は口座間の振替でした。"
                        u"もう一方の「普通預金」の2024年4月1日の取引（100,000円）は変更されていません。"
                        u"そちらも変更するか、削除してください。"_s;
    // The account is always 普通預金; only the counterpart key and the amount vary.
    const auto side = [](const QString& counterpart, int64_t yen = 100000) {
        return std::optional(Side(u"普通預金"_s, counterpart, yen));
    };
    const std::optional<MdlTbl_LineItem::TransferSide> none;
    const struct {
        const char* name;
        // The other side as read before the write and after it. An empty optional means the row
        // was not a transfer, or was not read.
        std::optional<MdlTbl_LineItem::TransferSide> before, after;
        // Whether the change touched anything the other side mirrors. When it is false, every case
        // expects no text.
        bool moved;
        bool transferNow;
        // In these cases the unchanged notice appears when a counterpart found before is gone, or
        // is another row, after the write. It also appears when the row is still a transfer but
        // was not read afterwards. When a counterpart exists after the write, or none existed
        // before, there is nothing to say, except that with no side either time the lacking text
        // reports the new values.
        QString text;
    } cases[] = {
        {"moved away from its other side", side(other), side(QString(), 120000), true, true, unchanged},
        {"moved onto the values of another transfer's row", side(other), side(another, 120000), true, true,
         unchanged},
        {"its other side is still the same row", side(other), side(other), true, true, QString()},
        {"moved to where its other side already is", side(QString()), side(other, 120000), true, true,
         QString()},
        {"nothing mirrored changed", side(other), side(other), false, true, QString()},
        {"nothing mirrored changed, no side either time", side(QString()), side(QString()), false, true,
         QString()},
        {"no side either time: what the other book lacks now", side(QString()), side(QString(), 120000), true,
         true, lacking},
        {"no transfer any more", side(other), none, true, false, was},
        {"no transfer any more, no side before", side(QString()), none, true, false, QString()},
        {"still a transfer, the file not read after the write", side(other), none, true, true, unchanged},
        {"no transfer before", none, side(QString()), true, true, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // ChangeText gets all four inputs, so whether a notice appears depends on the row before
        // and after the write and on the moved and still-a-transfer flags together.
        EXPECT_EQ(Mdl_TransferNotice::ChangeText(c.before, c.after, c.moved, c.transferNow), c.text);
    }
}

} // namespace TransferNoticeCases
