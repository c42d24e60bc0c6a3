// The deletion of one side of a transfer: the question names the other side, which stays.

#include "AccountBookWindowFixture.h"

namespace AccountBookWindow {
namespace {

class DeleteTransferTest : public Fixture {};

TEST_F(DeleteTransferTest, TheQuestionNamesTheOtherSideWhichStays) {
    // 1: a payment; 2 and 3: 10,000 from the cash book into the bank on 2 May.
    LineItemRow payment = Line(1, D(2024, 5, 1), Office, Value::null(), Yen(800));
    LineItemRow cashSide = Line(2, D(2024, 5, 2), Transfer, Value::null(), Yen(10000), Bank);
    LineItemRow bankSide =
        Line(3, D(2024, 5, 2), Transfer, Yen(10000), Value::null(), Cash, Value::null(), Bank);
    cashSide.insideFlag = bankSide.insideFlag = true;
    db.addLineItems({payment, cashSide, bankSide});
    Open();
    Questions questions;
    RecordQuestions(questions);
    const QString question =
        u"確認|削除しますか？\n\nこの取引は口座間の振替です。"
        u"もう一方の「普通預金」の2024年5月2日の取引（10,000円）は削除されません。そちらも削除してください。"_s;

    QTest::mouseClick(Canvas(), Qt::LeftButton, {}, Canvas()->CanvasOrigin() + QPoint(300, 20 + 20 * 1 + 5));
    Key(Qt::Key_Delete);
    EXPECT_EQ(questions.asked, QStringList{question});
    EXPECT_EQ(db.count(u"LineItemTable"_s), 3);

    questions.answer = MsgBox::Ok;
    Key(Qt::Key_Delete);
    EXPECT_EQ(db.count(u"LineItemTable"_s), 2);
    EXPECT_EQ(ShownNotes(), QStringList{u"備考1"_s});
    EXPECT_FALSE(
        db.scalar(ado::Query(u"SELECT \"Guid\" FROM \"LineItemTable\" WHERE \"Guid\" = ?"_s, {Value(L(3))}))
            .isNull())
        << "the bank's side stays";

    // A payment is asked about alone.
    questions.asked.clear();
    questions.answer = MsgBox::Cancel;
    Key(Qt::Key_Delete);
    EXPECT_EQ(questions.asked, QStringList{u"確認|削除しますか？"_s});
}

} // namespace
} // namespace AccountBookWindow
