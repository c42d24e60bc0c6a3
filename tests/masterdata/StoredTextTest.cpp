// A text the backup file cannot hold (a character outside its code page, such as "𠮷" or an
// emoji) is never stored by a master-data window: 登録, 更新 and 確定 say which character of
// which box, the window stays open with the text as typed and the focus on that character,
// and nothing reaches the file. Every later backup would otherwise fail on the row.

#include "MasterDataFixture.h"

#include "masterdata/Fom_AccountAdder.h"
#include "masterdata/Fom_AccountModifier.h"
#include "masterdata/Fom_Budget.h"
#include "masterdata/Fom_ItemAdder.h"
#include "masterdata/Fom_ItemModifier.h"
#include "masterdata/Fom_MemberAdder.h"
#include "masterdata/Fom_MemberGroupAdder.h"
#include "masterdata/Fom_MemberGroupModifier.h"
#include "masterdata/Fom_MemberModifier.h"
#include "platform/forms/MsgBox.h"

#include <QFile>

#include <functional>
#include <memory>

namespace MasterData {
namespace {

using namespace Qt::StringLiterals;

// The one box a refused text shows, as "title|text".
QString Warning(const QString& caption, const QString& character) {
    return u"警告|保存できませんでした。\n"_s + caption + u"に、バックアップファイルに書けない文字"_s +
           character + u"が含まれています。この文字を別の文字に書き換えてください。"_s;
}

class StoredTextTest : public BoxRecordingFixture {
protected:
    void SetUp() override {
        BoxRecordingFixture::SetUp();
        db.addNaturalPerson({.guid = K(Yamada)});
        db.addNaturalPerson({.guid = K(Sato)});
    }

    static QString BoxText(QWidget* box) {
        if (auto* line = qobject_cast<QLineEdit*>(box)) return line->text();
        return qobject_cast<QPlainTextEdit*>(box)->toPlainText();
    }
    static void SetBoxText(QWidget* box, const QString& text) {
        if (auto* line = qobject_cast<QLineEdit*>(box))
            line->setText(text);
        else
            qobject_cast<QPlainTextEdit*>(box)->setPlainText(text);
    }
    static QString SelectedText(QWidget* box) {
        if (auto* line = qobject_cast<QLineEdit*>(box)) return line->selectedText();
        return qobject_cast<QPlainTextEdit*>(box)->textCursor().selectedText();
    }

    /// Presses OK with the text in the box and expects the refusal: the one warning naming
    /// the caption and the character, the window open, the text as it was with the character
    /// selected in the focused box, and the file unchanged.
    void ExpectRefused(DialogForm& dialog, QWidget* box, const QString& text, const QString& caption,
                       const QString& character) {
        SetBoxText(box, text);
        const QByteArray before = db.fileBytes();
        const int64_t changes = Changes();
        m_boxes.clear();
        Button(dialog, "CmdBtn_Ok")->click();
        EXPECT_EQ(m_boxes, QStringList{Warning(caption, character)});
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(BoxText(box), text);
        EXPECT_EQ(QApplication::focusWidget(), box);
        // The character as the message quotes it; a surrogate without its partner by its code alone.
        const qsizetype quoted = character.indexOf(u'」');
        EXPECT_EQ(SelectedText(box).size(), quoted < 0 ? 1 : quoted - 1);
        if (quoted >= 0) {
            EXPECT_EQ(SelectedText(box), character.mid(1, quoted - 1));
        }
        EXPECT_EQ(dialog.ExecutedGuid(), ado::ZeroGuid);
        EXPECT_EQ(Changes(), changes);
        EXPECT_EQ(db.fileBytes(), before) << "nothing written";
        m_boxes.clear();
    }
};

TEST_F(StoredTextTest, TheMemberDialogRefusesACharacterOfAnyBoxThatGoesIntoTheBackup) {
    OpenAll();
    const struct Case {
        const char* box;
        const char* caption;
        QString text;
        QString character; // as the message shows it
        QString changed;   // the text as the user then changes it
    } cases[] = {
        {"TxtBox_Name", "氏名", u"𠮷田 一郎"_s, u"「𠮷」（U+20BB7）"_s, u"吉田 一郎"_s},
        {"TxtBox_Pronunciation", "フリガナ", u"ヨシダ😀"_s, u"「😀」（U+1F600）"_s, u"ヨシダ"_s},
        {"TxtBox_Address", "住所", u"東京都武蔵野市𠮷祥寺"_s, u"「𠮷」（U+20BB7）"_s,
         u"東京都武蔵野市吉祥寺"_s},
        {"TxtBox_Mail", "Eメール", u"müller@example.jp"_s, u"「ü」（U+00FC）"_s, u"mueller@example.jp"_s},
        {"TxtBox_BaptismalPlace", "受洗場所", u"¥教会"_s, u"「¥」（U+00A5）"_s, u"￥教会"_s},
        {"TxtBox_Note", "備考", u"一行目\n二行目𠮷"_s, u"「𠮷」（U+20BB7）"_s, u"一行目\n二行目吉"_s},
        {"TxtBox_Address", "住所", u"東京都"_s + QChar(0xD842), u"（U+D842）"_s, u"東京都"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        Fom_MemberAdder adder;
        ASSERT_EQ(Open(adder, K(PersonRoot)), 2);
        Box(adder, "TxtBox_Name")->setText(u"吉田 一郎"_s);
        Box(adder, "TxtBox_Pronunciation")->setText(u"ヨシダ イチロウ"_s);
        QWidget* box = Child<QWidget>(adder, QString::fromLatin1(c.box));
        const int members = db.count(u"PersonTable"_s);
        ExpectRefused(adder, box, c.text, QString::fromUtf8(c.caption), c.character);
        EXPECT_EQ(db.count(u"PersonTable"_s), members);

        // The character changed, the same click registers the member.
        SetBoxText(box, c.changed);
        Button(adder, "CmdBtn_Ok")->click();
        EXPECT_TRUE(m_boxes.isEmpty()) << m_boxes.join(u'/').toStdString();
        EXPECT_FALSE(adder.isVisible());
        EXPECT_EQ(db.count(u"PersonTable"_s), members + 1);
        EXPECT_EQ(db.count(u"NaturalPersonTable"_s), members + 1 - 2) << "the two groups have none";
    }
}

TEST_F(StoredTextTest, TheFirstBoxInTheWindowsOrderIsNamed) {
    OpenAll();
    Fom_MemberAdder adder;
    ASSERT_EQ(Open(adder, K(PersonRoot)), 2);
    Box(adder, "TxtBox_Pronunciation")->setText(u"ヨシダ"_s);
    Note(adder)->setPlainText(u"😀"_s);
    ExpectRefused(adder, Box(adder, "TxtBox_Name"), u"𠮷田"_s, u"氏名"_s, u"「𠮷」（U+20BB7）"_s);
}

TEST_F(StoredTextTest, WhatCp932HoldsIsStoredAsTyped) {
    OpenAll();
    Fom_MemberAdder adder;
    ASSERT_EQ(Open(adder, K(PersonRoot)), 2);
    // Windows forms, a NEC and an IBM character, and the wave dash the file writes as "～".
    Box(adder, "TxtBox_Name")->setText(u"髙橋 ①"_s);
    Box(adder, "TxtBox_Pronunciation")->setText(u"タカハシ"_s);
    Note(adder)->setPlainText(u"10時〜12時～"_s);
    Button(adder, "CmdBtn_Ok")->click();
    EXPECT_TRUE(m_boxes.isEmpty()) << m_boxes.join(u'/').toStdString();
    ASSERT_FALSE(adder.isVisible());
    EXPECT_EQ(Stored(u"PersonTable"_s, u"Name"_s, adder.ExecutedGuid()).toString(), u"髙橋 ①"_s);
    EXPECT_EQ(Stored(u"PersonTable"_s, u"Note"_s, adder.ExecutedGuid()).toString(), u"10時〜12時～"_s);
}

TEST_F(StoredTextTest, EveryMasterDataWindowRefusesWhatTheBackupCannotHold) {
    OpenWithActive(Cash);
    const struct Case {
        const char* window;
        std::function<std::unique_ptr<DialogForm>()> make;
        QString target;
        std::function<void(DialogForm&)> fill; // the rest of a valid input
        const char* box;
        const char* caption;
    } cases[] = {
        {"member modifier",
         [] { return std::make_unique<Fom_MemberModifier>(); },
         K(Yamada),
         {},
         "TxtBox_Name",
         "氏名"},
        {"group adder",
         [] { return std::make_unique<Fom_MemberGroupAdder>(); },
         K(PersonRoot),
         {},
         "TxtBox_Name",
         "名称"},
        {"group modifier",
         [] { return std::make_unique<Fom_MemberGroupModifier>(); },
         K(Youth),
         {},
         "TxtBox_Note",
         "備考"},
        {"item adder",
         [] { return std::make_unique<Fom_ItemAdder>(); },
         K(ItemRoot),
         {},
         "TxtBox_Name",
         "科目名"},
        {"item modifier",
         [] { return std::make_unique<Fom_ItemModifier>(); },
         K(Office),
         {},
         "TxtBox_Note",
         "摘要一覧"},
        {"cash book adder",
         [] { return std::make_unique<Fom_AccountAdder>(); },
         QString(),
         {},
         "TxtBox_Name",
         "口座名"},
        {"cash book modifier",
         [] { return std::make_unique<Fom_AccountModifier>(); },
         K(Cash),
         {},
         "TxtBox_Note",
         "備考"},
        {"budget", [] { return std::make_unique<Fom_Budget>(); }, QString(),
         [](DialogForm& window) {
             auto* tree = window.findChild<QTreeWidget*>(u"TreViw_Item"_s);
             tree->setCurrentItem(Mdl_BuildView::FindNode(tree, K(Office)));
             window.findChild<QLineEdit*>(u"TxtBox_Money"_s)->setText(u"5000"_s);
         },
         "TxtBox_Note", "備考"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        std::unique_ptr<DialogForm> dialog = c.make();
        ASSERT_EQ(Open(*dialog, c.target), 2);
        if (c.fill) c.fill(*dialog);
        QWidget* box = Child<QWidget>(*dialog, QString::fromLatin1(c.box));
        if (qobject_cast<QLineEdit*>(box)) SetBoxText(box, u"名前"_s); // a name to start from
        ExpectRefused(*dialog, box, BoxText(box) + u"𠮷"_s, QString::fromUtf8(c.caption),
                      u"「𠮷」（U+20BB7）"_s);
        dialog->close();
    }
    EXPECT_EQ(db.count(u"BudgetTable"_s), 0);
}

TEST_F(StoredTextTest, AGroupWhoseFlagsChangeIsRefusedBeforeTheQuestionAboutItsItems) {
    OpenAll();
    Fom_ItemModifier modifier;
    ASSERT_EQ(Open(modifier, K(PayGroup)), 2);
    Child<QRadioButton>(modifier, u"aOptBtn_Inside_1"_s)->click(); // 内部での出納
    // Only the warning: no question whose answer would be wasted.
    ExpectRefused(modifier, Box(modifier, "TxtBox_Name"), u"支出𠮷"_s, u"科目名"_s, u"「𠮷」（U+20BB7）"_s);
}

} // namespace
} // namespace MasterData
