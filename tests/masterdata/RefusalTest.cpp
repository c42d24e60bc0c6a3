// What the user sees when the file refuses a master-data action: a row changed by another
// program, a second row the file refuses, budgets past the currency range. Each action ends
// as its dialog says (open with nothing pending), with one "警告" that says why, the file
// unchanged and memory as the file. (A file another program holds, for every one of these
// windows: tests/mainwindow/LockedFileTest.cpp.)

#include "MasterDataFixture.h"

#include "data/Mdl_FailureText.h"
#include "data/MdlTbl_NaturalPerson.h"
#include "data/MdlTbl_Person.h"
#include "masterdata/Fom_Budget.h"
#include "masterdata/Fom_ItemModifier.h"
#include "masterdata/Fom_MemberDeleter.h"
#include "masterdata/Fom_MemberModifier.h"
#include "platform/forms/MsgBox.h"

namespace MasterData {
namespace {

using namespace Qt::StringLiterals;

const QString kNotSaved = u"保存できませんでした。"_s;
const QString kNotDeleted = u"削除できませんでした。"_s;

class RefusalTest : public BoxRecordingFixture {
protected:
    void SetUp() override {
        BoxRecordingFixture::SetUp();
        db.addNaturalPerson({.guid = K(Yamada), .mail = Value(u"yamada@example.jp"_s)});
        db.addNaturalPerson({.guid = K(Sato)});
    }

    /// The one box shown: "警告" with the lead and the reason.
    void ExpectOneWarning(const QString& lead, ado::ErrorCause cause, const char* what) {
        ASSERT_EQ(m_boxes.size(), 1) << what << ": " << m_boxes.join(u'/').toStdString();
        const QString start = u"警告|"_s + lead + u"\n"_s;
        EXPECT_TRUE(m_boxes[0].startsWith(start)) << what << ": " << m_boxes[0].toStdString();
        // A refusal of the database's own (a trigger here) quotes the database's words.
        if (cause != ado::ErrorCause::Other) {
            EXPECT_EQ(m_boxes[0], start + Mdl_FailureText::FailureReason(ado::Error(QString(), cause)))
                << what;
        }
        m_boxes.clear();
    }
    QString NameInMemory(int n) {
        QString name;
        EXPECT_EQ(MdlTbl_Person::Search(u"Guid = "_s + K(n)), 0);
        EXPECT_EQ(MdlTbl_Person::InqName(name), 0);
        return name;
    }
    QString StoredName(const char* table, int n) {
        return Stored(QString::fromLatin1(table), u"Name"_s, K(n)).toString();
    }
};

TEST_F(RefusalTest, MemberChangedByAnotherProgramIsNotOverwritten) {
    OpenAll();
    Fom_MemberModifier modifier;
    ASSERT_EQ(Open(modifier, K(Yamada)), 2);
    ado::Connection other; // another program, with its own connection
    other.setConnectionString(db.connectionString());
    other.open();
    other.execute(ado::Query(u"UPDATE \"PersonTable\" SET \"Name\" = ? WHERE \"Guid\" = ?"_s,
                             {Value(u"山田一郎"_s), Value(K(Yamada))}));
    Box(modifier, "TxtBox_Name")->setText(u"山田次郎"_s);
    Button(modifier, "CmdBtn_Ok")->click();
    ExpectOneWarning(kNotSaved, ado::ErrorCause::Changed, "optimistic refusal");
    EXPECT_TRUE(modifier.isVisible());
    EXPECT_EQ(modifier.ExecutedGuid(), ado::ZeroGuid);
    EXPECT_EQ(StoredName("PersonTable", Yamada), u"山田一郎"_s);
    EXPECT_EQ(NameInMemory(Yamada), u"山田一郎"_s) << "memory reads the file again";
}

// Two rows of one member: the second refused, the first is not kept either.
TEST_F(RefusalTest, MemberChangeAndDeletionWithTheSecondRowRefusedLeaveBothRows) {
    for (const char* event : {"UPDATE", "DELETE"})
        db.execute(ado::Query(u"CREATE TRIGGER \"No%1\" BEFORE %1 ON \"NaturalPersonTable\" "
                              u"BEGIN SELECT RAISE(ABORT, 'refused'); END"_s.arg(QLatin1String(event))));
    OpenAll();
    {
        Fom_MemberModifier modifier;
        ASSERT_EQ(Open(modifier, K(Yamada)), 2);
        Box(modifier, "TxtBox_Name")->setText(u"山田次郎"_s);
        Box(modifier, "TxtBox_Mail")->setText(u"jiro@example.jp"_s);
        Button(modifier, "CmdBtn_Ok")->click();
        ExpectOneWarning(kNotSaved, ado::ErrorCause::Other, "change");
        EXPECT_TRUE(modifier.isVisible());
        EXPECT_EQ(StoredName("PersonTable", Yamada), u"山田太郎"_s);
        EXPECT_EQ(Stored(u"NaturalPersonTable"_s, u"Mail"_s, K(Yamada)).toString(), u"yamada@example.jp"_s);
        EXPECT_EQ(NameInMemory(Yamada), u"山田太郎"_s);
        QString mail;
        ASSERT_EQ(MdlTbl_NaturalPerson::Search(u"Guid = "_s + K(Yamada)), 0);
        ASSERT_EQ(MdlTbl_NaturalPerson::InqMail(mail), 0);
        EXPECT_EQ(mail, u"yamada@example.jp"_s);
    }
    {
        Fom_MemberDeleter deleter;
        ASSERT_EQ(Open(deleter, K(Yamada)), 2);
        Button(deleter, "CmdBtn_Ok")->click();
        ExpectOneWarning(kNotDeleted, ado::ErrorCause::Other, "deletion");
        EXPECT_TRUE(deleter.isVisible());
        EXPECT_EQ(db.count(u"PersonTable"_s), 4);
        EXPECT_EQ(db.count(u"NaturalPersonTable"_s), 2);
        EXPECT_EQ(MdlTbl_Person::SetFilter(QString()), 4);
        EXPECT_EQ(NameInMemory(Yamada), u"山田太郎"_s);
    }
}

TEST_F(RefusalTest, GroupFlagPushRefusedAtTheLastItemChangesNoItem) {
    // The group's items in module order: 月定献金, 特別献金, 雑収入, 感謝献金 (by code).
    OpenAll(); // the tree pass at opening writes every row: the refusal comes after it
    db.execute(ado::Query(
        u"CREATE TRIGGER \"NoThanks\" BEFORE UPDATE ON \"ItemTable\" WHEN OLD.\"Guid\" = ? "
        u"BEGIN SELECT RAISE(ABORT, 'refused'); END"_s.replace(u"?"_s, u"'"_s + K(Thanks) + u"'"_s)));
    Fom_ItemModifier modifier;
    ASSERT_EQ(Open(modifier, K(IncomeGroup)), 2);
    QStringList asked;
    MsgBox::SetResponder([&](const QString& title, const QString& prompt, int) {
        (title == u"確認"_s ? asked : m_boxes) << title + u"|"_s + prompt;
        return int(MsgBox::Ok);
    });
    Child<QRadioButton>(modifier, u"aOptBtn_Ordinary_0"_s)->click(); // 経常外収支
    Button(modifier, "CmdBtn_Ok")->click();
    EXPECT_EQ(asked.size(), 1);
    ExpectOneWarning(kNotSaved, ado::ErrorCause::Other, "push");
    EXPECT_TRUE(modifier.isVisible());
    for (int item : {IncomeGroup, Monthly, Special, Sundry, Thanks}) {
        EXPECT_EQ(Stored(u"ItemTable"_s, u"OrdinaryFlag"_s, K(item)).toBool(), true) << item;
        bool ordinary = false;
        ASSERT_EQ(MdlTbl_Item::Search(u"Guid = "_s + K(item)), 0);
        ASSERT_EQ(MdlTbl_Item::InqOrdinaryFlag(ordinary), 0);
        EXPECT_TRUE(ordinary) << item << " in memory";
    }
    EXPECT_EQ(MdlTbl_Item::RecordNum(), 15) << "no filter is left behind";
}

TEST_F(RefusalTest, BudgetsAddingUpPastTheRangeShowNoFigure) {
    // Ten items of the payment group, each budgeted at the largest amount a user can type.
    for (int i = 0; i < 10; ++i) {
        db.addItem(K(70 + i), K(PayGroup), u"費目"_s + QString::number(i), Value(int32_t(2500 + i)), true,
                   true);
        db.addBudget({.guid = K(80 + i),
                      .itemGuid = Value(K(70 + i)),
                      .expenditure = Value(Currency::fromYen(99'999'999'999'999))});
    }
    OpenAll();
    {
        Fom_Budget window;
        ASSERT_EQ(Open(window), 2);
        auto* tree = Child<QTreeWidget>(window, u"TreViw_Item"_s);
        tree->setCurrentItem(Mdl_BuildView::FindNode(tree, K(70)));
        EXPECT_EQ(Box(window, "TxtBox_Money")->text(), u"99999999999999"_s);
        tree->setCurrentItem(Mdl_BuildView::FindNode(tree, K(PayGroup)));
        EXPECT_EQ(Box(window, "TxtBox_Money")->text(), u"###,###,###,###,###"_s);
        EXPECT_FALSE(Button(window, "CmdBtn_Ok")->isEnabled());
        EXPECT_EQ(MdlTbl_Item::RecordNum(), 25) << "no filter is left behind";
        window.Unload();
    }
    // Opened again on the group chosen last: the same, and the window opens.
    Fom_Budget again;
    ASSERT_EQ(Open(again), 2);
    EXPECT_EQ(Box(again, "TxtBox_Money")->text(), u"###,###,###,###,###"_s);
    EXPECT_TRUE(m_boxes.isEmpty());
}

} // namespace
} // namespace MasterData
