// A note the backup file cannot hold (a character outside its code page, such as "𠮷") is
// never stored by an entry dialog: 確定 says which character, the dialog stays open with the
// note as typed and the focus on that character, and no line item is written or changed.

#include "entry/ui/Fom_LIA_Payment.h"
#include "entry/ui/Fom_LineItemModifier.h"

#include "EntryDialogFixture.h"

#include <QFile>

namespace EntryDialogs {
// Named: the test programs are built a few files at a time as one translation unit.
namespace NoteStoredTextCases {

const QString kRow = u"{6F9619FF-8B86-D011-B42D-00C04FC964FF}"_s;

class NoteStoredTextTest : public Fixture {
protected:
    /// 確定 with the note and the refusal the user then sees: the one warning, the dialog
    /// open, the note as it was, the character selected in the focused note, the file as it was.
    void ExpectRefused(EntryDialogForm& dialog, const QString& note, const QString& character,
                       const QString& code) {
        Note(dialog)->setPlainText(note);
        ASSERT_TRUE(Button(dialog, "CmdBtn_Ok")->isEnabled());
        const QByteArray before = db.fileBytes();
        m_shown.clear();
        Click(Button(dialog, "CmdBtn_Ok"));
        EXPECT_EQ(m_shown,
                  std::vector<QString>{
                      u"警告|保存できませんでした。\n備考に、バックアップファイルに書けない文字「"_s +
                      character + u"」（"_s + code +
                      u"）が含まれています。この文字を別の文字に書き換えてください。"_s});
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(Note(dialog)->toPlainText(), note);
        EXPECT_EQ(QApplication::focusWidget(), Note(dialog));
        EXPECT_EQ(Note(dialog)->textCursor().selectedText(), character);
        EXPECT_EQ(dialog.ExecutedGuid(), Mdl_Guid::ZeroGuid());
        EXPECT_EQ(db.fileBytes(), before) << "nothing written";
        m_shown.clear();
    }
};

TEST_F(NoteStoredTextTest, APaymentWithSuchANoteIsNotWritten) {
    Fom_LIA_Payment dialog;
    ASSERT_EQ(Open(dialog), 2);
    ClickNode(Tree(dialog, "TreViw_Item"), K(Office));
    Type(Box(dialog, "TxtBox_Money"), u"1200"_s);
    ExpectRefused(dialog, u"文具\n𠮷田商店"_s, u"𠮷"_s, u"U+20BB7"_s);
    ExpectRefused(dialog, u"文具😀"_s, u"😀"_s, u"U+1F600"_s);
    EXPECT_EQ(LineItemCount(), 0);

    // The character changed, the same 確定 writes the payment.
    Note(dialog)->setPlainText(u"文具\n吉田商店～"_s);
    Click(Button(dialog, "CmdBtn_Ok"));
    EXPECT_TRUE(m_shown.empty());
    EXPECT_EQ(LineItem(OnlyLineItem(), u"Note"_s).toString(), u"文具\r\n吉田商店～"_s);
}

TEST_F(NoteStoredTextTest, AChangedLineItemWithSuchANoteKeepsItsRow) {
    db.addLineItem({.guid = kRow,
                    .transactDate = Value(DateTime::fromDate(QDate(2024, 8, 20))),
                    .entryDate = Value(DateTime::fromDate(QDate(2024, 8, 20), 10, 0, 0)),
                    .accountGuid = K(Cash),
                    .itemGuid = K(Office),
                    .expenditure = Value(Currency::fromYen(700)),
                    .note = Value(u"文具"_s)});
    Fom_LineItemModifier dialog;
    ASSERT_EQ(Open(dialog, kRow), 2);
    ExpectRefused(dialog, u"文具𠮷"_s, u"𠮷"_s, u"U+20BB7"_s);
    EXPECT_EQ(LineItem(kRow, u"Note"_s).toString(), u"文具"_s);
}

} // namespace NoteStoredTextCases
} // namespace EntryDialogs
