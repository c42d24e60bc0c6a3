/*
 * Drives the member and group dialogs through their widgets against the fixture's database. Each
 * test opens a dialog on a fixture person with Open and K, fills boxes found by object name,
 * clicks CmdBtn_Ok and reads back the PersonTable and NaturalPersonTable rows under the GUID the
 * dialog reports. Text reaches the postcode and telephone boxes by each route BoxRoutes lists, and
 * the note a refusal leaves is read with ShownBoxNote after HideBoxNotes clears it. Input method
 * composition is simulated with QInputMethodEvent, and the reading capture with bare key releases.
 */
#include "MasterDataFixture.h"

#include "data/MdlTbl_Person.h"
#include "masterdata/Fom_MemberAdder.h"
#include "masterdata/Fom_MemberGroupAdder.h"
#include "masterdata/Fom_MemberGroupModifier.h"
#include "masterdata/Fom_MemberModifier.h"
#include "masterdata/Mdl_Pronunciation.h"
#include "platform/forms/BoxNote.h"
#include "platform/forms/MsgBox.h"
#include "support/BoxRoutes.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QInputMethodEvent>

#include <vector>

namespace MasterData {
namespace {

using namespace Qt::StringLiterals;

// Helpers over the fixture for the number-box and reading tests; they keep no state of their own.
class MemberDialogTest : public Fixture {
protected:
    /// Opens a new member's dialog with a name and reading given: the number boxes are next.
    void OpenNamedAdder(Fom_MemberAdder& adder) {
        // An ASSERT here returns only from this helper, so callers wrap it in
        // ASSERT_NO_FATAL_FAILURE to stop the test as well.
        ASSERT_EQ(Open(adder, K(PersonRoot)), 2);
        Box(adder, "TxtBox_Name")->insert(u"鈴木"_s);
        Box(adder, "TxtBox_Pronunciation")->insert(u"スズキ"_s);
    }
    /// 登録 clicked: what the member's row holds for the number box (TxtBox_Tel or
    /// TxtBox_Postcode), or "<none>" when no member was added.
    QString StoredNumber(Fom_MemberAdder& adder, const char* box) {
        Button(adder, "CmdBtn_Ok")->click();
        const QString guid = adder.ExecutedGuid();
        if (!Mdl_Guid::IsGuid(guid)) return u"<none>"_s;
        // Any box name but TxtBox_Tel reads the Postcode column.
        return StoredText("PersonTable", QByteArray(box) == "TxtBox_Tel" ? "Tel" : "Postcode", guid);
    }
    QString StoredText(const char* table, const char* column, const QString& guid) {
        const Value v = Stored(QString::fromLatin1(table), QString::fromLatin1(column), guid);
        // A null column reads "<null>", so an empty box stored as null is told apart from a stored
        // empty string.
        return v.isNull() ? u"<null>"_s : v.toString();
    }
    static void Compose(QWidget* box, const QString& preedit, const QString& commit = QString()) {
        // A preedit with no attributes. The commit string is set only when given, so Compose(box,
        // text) keeps composing, while Compose(box, QString(), text) commits text and ends the
        // composition with an empty preedit.
        QInputMethodEvent event(preedit, {});
        if (!commit.isEmpty()) event.setCommitString(commit);
        QCoreApplication::sendEvent(box, &event);
    }
    static void Release(QWidget* box, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        // Only a release is sent, with no press before it; the reading capture tested below reacts
        // to releases.
        QKeyEvent event(QEvent::KeyRelease, key, mods);
        QCoreApplication::sendEvent(box, &event);
    }
};

TEST_F(MemberDialogTest, RegisterNeedsNameAndReadingAndStoresEmptyBoxesAsNull) {
    OpenAll();
    Fom_MemberAdder adder;
    ASSERT_EQ(Open(adder, K(PersonRoot)), 2);
    EXPECT_EQ(adder.windowTitle(), u"新規会員の登録"_s);
    QPushButton* ok = Button(adder, "CmdBtn_Ok");
    EXPECT_EQ(ok->text(), u"登録"_s);
    // OK stays off until both the name and the reading hold text.
    EXPECT_FALSE(ok->isEnabled());
    Box(adder, "TxtBox_Name")->insert(u"鈴木"_s);
    EXPECT_FALSE(ok->isEnabled()) << "no reading yet";
    Box(adder, "TxtBox_Pronunciation")->insert(u"スズキ"_s);
    EXPECT_TRUE(ok->isEnabled());
    Type(Box(adder, "TxtBox_Birthday"), u"1980/1/2"_s);
    Box(adder, "TxtBox_Mail")->setFocus(); // leaving the date box writes it out
    // The month and day gain their leading zeros.
    EXPECT_EQ(Box(adder, "TxtBox_Birthday")->text(), u"1980/01/02"_s);
    ok->click();

    const QString guid = adder.ExecutedGuid();
    ASSERT_TRUE(Mdl_Guid::IsGuid(guid));
    EXPECT_FALSE(adder.isVisible());
    EXPECT_EQ(StoredText("PersonTable", "Name", guid), u"鈴木"_s);
    EXPECT_EQ(StoredText("PersonTable", "Birthday", guid), u"1980/01/02"_s);
    EXPECT_EQ(StoredText("PersonTable", "NaturalFlag", guid), u"True"_s);
    // Boxes left empty are stored as null, in PersonTable and NaturalPersonTable alike.
    for (const char* column : {"Postcode", "Address", "Tel", "ExtinctionDay", "Note"})
        EXPECT_EQ(StoredText("PersonTable", column, guid), u"<null>"_s) << column;
    for (const char* column : {"Mail", "BaptismalDay", "BaptismalPlace"})
        EXPECT_EQ(StoredText("NaturalPersonTable", column, guid), u"<null>"_s) << column;
    QString name;
    // InqName is expected to return 0 and the new member's name.
    EXPECT_EQ(MdlTbl_Person::InqName(name), 0);
    EXPECT_EQ(name, u"鈴木"_s) << "the module stands on the new member";
}

TEST_F(MemberDialogTest, MemberWhoseDetailsRowIsRefusedIsNotKeptHalfWritten) {
    OpenAll();
    // The trigger aborts each insert into NaturalPersonTable, so the member's PersonTable row,
    // written with it, must not survive the failure.
    db.execute(ado::Query(u"CREATE TRIGGER \"NoDetails\" BEFORE INSERT ON \"NaturalPersonTable\" "
                          u"BEGIN SELECT RAISE(ABORT, 'refused'); END"_s));
    Fom_MemberAdder adder;
    ASSERT_EQ(Open(adder, K(PersonRoot)), 2);
    Box(adder, "TxtBox_Name")->insert(u"鈴木"_s);
    Box(adder, "TxtBox_Pronunciation")->insert(u"スズキ"_s);
    QStringList boxes;
    // Records the title and first line of each message box and answers Ok, so no box waits for a
    // user.
    MsgBox::SetResponder([&](const QString& title, const QString& prompt, int) {
        boxes << title + u"|"_s + prompt.section(u'\n', 0, 0);
        return int(MsgBox::Ok);
    });
    Button(adder, "CmdBtn_Ok")->click();
    // Cleared before the checks, so a failing check cannot leave the responder set for later
    // tests.
    MsgBox::SetResponder({});
    // One warning says why; the dialog stays open with the input, and neither row is kept.
    EXPECT_EQ(boxes, QStringList{u"警告|保存できませんでした。"_s});
    EXPECT_TRUE(adder.isVisible());
    EXPECT_EQ(Box(adder, "TxtBox_Name")->text(), u"鈴木"_s);
    // Still four rows, both counted directly and through the module's filter, and ExecutedGuid
    // stays the zero GUID.
    EXPECT_EQ(db.count(u"PersonTable"_s), 4);
    EXPECT_EQ(MdlTbl_Person::SetFilter(QString()), 4);
    EXPECT_EQ(adder.ExecutedGuid(), ado::ZeroGuid);

    // The cause gone, the same click registers the member.
    db.execute(ado::Query(u"DROP TRIGGER \"NoDetails\""_s));
    // The dialog kept its input, so the same click now inserts both rows.
    Button(adder, "CmdBtn_Ok")->click();
    EXPECT_FALSE(adder.isVisible());
    EXPECT_EQ(db.count(u"PersonTable"_s), 5);
    EXPECT_EQ(db.count(u"NaturalPersonTable"_s), 1);
}

TEST_F(MemberDialogTest, DateBoxesMarkTheirLabelWhileTheTextIsNoDate) {
    OpenAll();
    Fom_MemberAdder adder;
    ASSERT_EQ(Open(adder, K(Youth)), 2);
    Box(adder, "TxtBox_Name")->insert(u"a"_s);
    Box(adder, "TxtBox_Pronunciation")->insert(u"a"_s);
    // Each date box puts "ｘ" in place of "：" in its label while its text is no date. An empty box
    // is no error. A box holding only blanks keeps the label plain but still turns OK off.
    struct Case {
        const char* box;
        const char* label;
        QString plain, mark;
    } cases[] = {{"TxtBox_Birthday", "Lbl_Birthday", u"誕生日："_s, u"誕生日ｘ"_s},
                 {"TxtBox_BaptismalDay", "Lbl_BaptismalDay", u"受洗日："_s, u"受洗日ｘ"_s},
                 {"TxtBox_AscensionDay", "Lbl_AscensionDay", u"昇天日："_s, u"昇天日ｘ"_s}};
    for (const Case& c : cases) {
        QLineEdit* box = Box(adder, c.box);
        // February 30 is read as no date.
        Type(box, u"2024/2/30"_s);
        EXPECT_EQ(Label(adder, c.label)->text(), c.mark);
        EXPECT_FALSE(Button(adder, "CmdBtn_Ok")->isEnabled());
        box->clear();
        EXPECT_EQ(Label(adder, c.label)->text(), c.plain);
        EXPECT_TRUE(Button(adder, "CmdBtn_Ok")->isEnabled());
        box->setText(u"  "_s);
        EXPECT_EQ(Label(adder, c.label)->text(), c.plain);
        EXPECT_FALSE(Button(adder, "CmdBtn_Ok")->isEnabled()) << "blanks alone are no date";
        box->clear();
    }
}

TEST_F(MemberDialogTest, TypingStopsAtTheColumnSizeAndPostcodeTakesDigitsAndDashOnly) {
    OpenAll();
    Fom_MemberAdder adder;
    ASSERT_EQ(Open(adder, K(PersonRoot)), 2);
    QLineEdit* postcode = Box(adder, "TxtBox_Postcode");
    // Letters are dropped as typed, and typing stops at the eight characters of the postcode
    // column, so 12a3-45x67890 leaves 123-4567.
    Type(postcode, u"12a3-45x67890"_s);
    EXPECT_EQ(postcode->text(), u"123-4567"_s);
    QTest::keyClick(postcode, Qt::Key_Backspace);
    EXPECT_EQ(postcode->text(), u"123-456"_s);
    QLineEdit* name = Box(adder, "TxtBox_Name");
    // The name box, filled to its column size, takes no further key.
    name->setText(QString(MdlTbl_Person::NameDefinedSize(), u'x'));
    Type(name, u"y"_s);
    EXPECT_EQ(name->text().size(), MdlTbl_Person::NameDefinedSize());
}

// A key typed over a selection replaces it, in a full box as in any other; the long vowel
// mark that the minus key gives in kana mode is a "-".
TEST_F(MemberDialogTest, TypingOverASelectionReplacesItInAFullBox) {
    OpenAll();
    // The last case shows a full box refusing a key when nothing is selected; the others replace
    // the selection even where the box is full.
    const struct {
        const char* name;
        const char* box;
        QString before;
        int selectFrom, selectLength;
        QString typed, after;
    } cases[] = {
        {"the whole postcode", "TxtBox_Postcode", u"999-9999"_s, 0, 8, u"100-0001"_s, u"100-0001"_s},
        {"a part of the postcode", "TxtBox_Postcode", u"999-9999"_s, 4, 4, u"1234"_s, u"999-1234"_s},
        {"kana-mode minus", "TxtBox_Postcode", u"999-9999"_s, 0, 8, u"150ー0001"_s, u"150-0001"_s},
        {"the whole telephone number", "TxtBox_Tel", QString(MdlTbl_Person::TelDefinedSize(), u'9'), 0,
         MdlTbl_Person::TelDefinedSize(), u"03ー1234－5678"_s, u"03-1234-5678"_s},
        {"a full name", "TxtBox_Name", QString(MdlTbl_Person::NameDefinedSize(), u'x'), 0, 1, u"y"_s,
         u"y"_s + QString(MdlTbl_Person::NameDefinedSize() - 1, u'x')},
        {"a full box without selection", "TxtBox_Postcode", u"999-9999"_s, 8, 0, u"1"_s, u"999-9999"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fom_MemberAdder adder;
        ASSERT_EQ(Open(adder, K(PersonRoot)), 2);
        QLineEdit* box = Box(adder, c.box);
        box->setText(c.before);
        box->setFocus();
        box->setSelection(c.selectFrom, c.selectLength);
        // An ASCII key is sent with its uppercased code as the Qt key, since Qt's key codes equal
        // those codes. Any other character goes with key 0 and only its text.
        for (const QChar key : c.typed) {
            // A key beyond ASCII arrives as an input method types it: a key event with its text.
            QKeyEvent press(QEvent::KeyPress, key.unicode() < 0x80 ? key.toUpper().unicode() : 0,
                            Qt::NoModifier, QString(key));
            QCoreApplication::sendEvent(box, &press);
        }
        EXPECT_EQ(box->text(), c.after);
    }
}

TEST_F(MemberDialogTest, DatesWrittenTheJapaneseWayRegisterAsTheirDate) {
    OpenAll();
    const struct {
        QString written, shown;
    } cases[] = {{u"令和5年4月9日"_s, u"2023/04/09"_s},
                 {u"2023年4月9日"_s, u"2023/04/09"_s},
                 {u"平成5年4月9日"_s, u"1993/04/09"_s},
                 {u"Ｈ５．４．９"_s, u"1993/04/09"_s},
                 {u"昭和64年1月7日"_s, u"1989/01/07"_s}};
    for (const auto& c : cases) {
        Fom_MemberAdder adder;
        ASSERT_EQ(Open(adder, K(PersonRoot)), 2);
        Box(adder, "TxtBox_Name")->insert(u"鈴木"_s);
        Box(adder, "TxtBox_Pronunciation")->insert(u"スズキ"_s);
        QLineEdit* baptism = Box(adder, "TxtBox_BaptismalDay");
        baptism->setFocus();
        // A preedit of the first two characters, then the whole date committed. The box shows the
        // written text unchanged until the focus leaves it.
        Compose(baptism, c.written.left(2)); // composing, then committed by the input method
        Compose(baptism, QString(), c.written);
        EXPECT_EQ(baptism->text(), c.written);
        // Still in era form, the text is already read as a date: the label stays plain and OK
        // turns on.
        EXPECT_EQ(Label(adder, "Lbl_BaptismalDay")->text(), u"受洗日："_s) << c.written.toStdString();
        QPushButton* ok = Button(adder, "CmdBtn_Ok");
        EXPECT_TRUE(ok->isEnabled()) << c.written.toStdString();
        Box(adder, "TxtBox_Mail")->setFocus(); // leaving the date box writes it out
        EXPECT_EQ(baptism->text(), c.shown);
        ok->click();
        const QString guid = adder.ExecutedGuid();
        ASSERT_TRUE(Mdl_Guid::IsGuid(guid)) << c.written.toStdString();
        // Stored in the same zero-padded slash form the box shows.
        EXPECT_EQ(StoredText("NaturalPersonTable", "BaptismalDay", guid), c.shown);
    }
    // Outside its era the date is none: the label is marked and 登録 stays off.
    Fom_MemberAdder adder;
    ASSERT_EQ(Open(adder, K(PersonRoot)), 2);
    Box(adder, "TxtBox_Name")->insert(u"鈴木"_s);
    Box(adder, "TxtBox_Pronunciation")->insert(u"スズキ"_s);
    // Each lies a day outside its era, while 昭和64年1月7日 above, that era's last day, is accepted.
    for (const QString& refused : {u"平成31年5月1日"_s, u"令和1年4月30日"_s, u"昭和64年1月8日"_s}) {
        Box(adder, "TxtBox_BaptismalDay")->setText(refused);
        EXPECT_EQ(Label(adder, "Lbl_BaptismalDay")->text(), u"受洗日ｘ"_s) << refused.toStdString();
        EXPECT_FALSE(Button(adder, "CmdBtn_Ok")->isEnabled()) << refused.toStdString();
    }
}

TEST_F(MemberDialogTest, FullWidthDigitsAndMinusReachThePostcodeHalfWidth) {
    OpenAll();
    Fom_MemberAdder adder;
    ASSERT_EQ(Open(adder, K(PersonRoot)), 2);
    QLineEdit* postcode = Box(adder, "TxtBox_Postcode");
    postcode->setFocus();
    // Keys that an input method types as full-width characters, one at a time.
    for (const QChar c : u"１２ａ３－"_s) {
        // Key code 0 with the character as text. The full-width letter is refused, and the rest go
        // in half-width.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(postcode, &press);
    }
    EXPECT_EQ(postcode->text(), u"123-"_s);
    // A committed text: digits and minus half-width, whole or not at all (a cut number would
    // be another number).
    Compose(postcode, u"４５"_s);
    // Seven digits after the four kept would make eleven characters, past the eight the column
    // holds, so nothing goes in.
    Compose(postcode, QString(), u"４５６７８９０"_s);
    EXPECT_EQ(postcode->text(), u"123-"_s);
    // Four digits bring the box to exactly eight.
    Compose(postcode, QString(), u"４５６７"_s);
    EXPECT_EQ(postcode->text(), u"123-4567"_s);
    EXPECT_EQ(postcode->text().size(), MdlTbl_Person::PostcodeDefinedSize());
    // A full box with its text selected: the committed text replaces the selection, whether
    // it was composed first or committed at once.
    postcode->selectAll();
    // Composition starts over the selection; the commit then replaces it.
    Compose(postcode, u"１"_s);
    Compose(postcode, QString(), u"１００－０００１"_s);
    EXPECT_EQ(postcode->text(), u"100-0001"_s);
    postcode->selectAll();
    Compose(postcode, QString(), u"２２２－２２２２"_s);
    EXPECT_EQ(postcode->text(), u"222-2222"_s);
}

// Every route into the postcode and the telephone number (a key, the paste keys, the context
// menu, the middle button, a drop, an input method's commit) puts the number a text holds in
// whole, or leaves the box as it was (its selection too) with a note under it that says why:
// the same result and the same note, whatever the route.
TEST_F(MemberDialogTest, EveryRoutePutsANumberWholeOrLeavesTheBoxAndSaysWhy) {
    OpenAll();
    // Two characters short of the telephone column. "1-" fits exactly, while "1-2-3" runs three
    // past it, which gives the 258 the note quotes against 255.
    const QString tel(MdlTbl_Person::TelDefinedSize() - 2, u'0');
    const struct {
        const char* name;
        const char* box;
        QString before;
        bool selectAll; // taken by the routes that replace a selection, not by those at the pointer
        QString given, after;
        QString note = {}; // the note under the box, "" for none
    } cases[] = {
        {"a postcode", "TxtBox_Postcode", u""_s, false, u"123-4567"_s, u"123-4567"_s},
        {"full-width with its mark", "TxtBox_Postcode", u""_s, false, u"〒１５０－０００１"_s, u"150-0001"_s},
        {"a digit", "TxtBox_Postcode", u"12"_s, false, u"３"_s, u"123"_s},
        {"a letter", "TxtBox_Postcode", u"12"_s, false, u"a"_s, u"12"_s,
         u"「a」は入力できません。郵便番号は数字と「-」で「123-4567」のように入力してください。"_s},
        {"no digit at all", "TxtBox_Postcode", u"12"_s, false, u"TEL:abc"_s, u"12"_s,
         u"「TEL:abc」には数字がありません。郵便番号は数字と「-」で「123-4567」のように入力してください。"_s},
        {"a number past the column size is not cut", "TxtBox_Postcode", u"12"_s, false, u"3456789012"_s,
         u"12"_s, u"郵便番号は8文字までです。「3456789012」を入れると12文字になるため、入力できません。"_s},
        {"nine digits into an empty postcode", "TxtBox_Postcode", u""_s, false, u"123456789"_s, u""_s,
         u"郵便番号は8文字までです。「123456789」を入れると9文字になるため、入力できません。"_s},
        {"a telephone number into the postcode", "TxtBox_Postcode", u""_s, false,
         u"０３ー１２３４ー５６７８"_s, u""_s,
         u"郵便番号は8文字までです。「03-1234-5678」を入れると12文字になるため、入力できません。"_s},
        {"over the selection", "TxtBox_Postcode", u"999-9999"_s, true, u"100-0001"_s, u"100-0001"_s},
        {"too long over the selection", "TxtBox_Postcode", u"150-0001"_s, true, u"０３ー１２３４ー５６７８"_s,
         u"150-0001"_s,
         u"郵便番号は8文字までです。「03-1234-5678」を入れると12文字になるため、入力できません。"_s},
        {"a full box takes nothing", "TxtBox_Postcode", u"999-9999"_s, false, u"1"_s, u"999-9999"_s,
         u"郵便番号は8文字までです。「1」を入れると9文字になるため、入力できません。"_s},
        {"a postcode on two lines", "TxtBox_Postcode", u""_s, false, u"150-\n0001\n"_s, u"150-0001"_s},
        {"a telephone number", "TxtBox_Tel", u""_s, false, u"03-1234-5678"_s, u"03-1234-5678"_s},
        {"a written telephone number", "TxtBox_Tel", u""_s, false, u"TEL：０３（１２３４）５６７８"_s,
         u"03-1234-5678"_s},
        {"an extension is left out", "TxtBox_Tel", u""_s, false, u"03-1234-5678 内線12"_s, u"03-1234-5678"_s},
        {"the first number of a remark", "TxtBox_Tel", u""_s, false, u"12電話 03-1234-5678 内線12"_s,
         u"12"_s},
        {"the area code in parentheses", "TxtBox_Tel", u""_s, false, u"(03)1234-5678"_s, u"03-1234-5678"_s},
        {"an opening parenthesis", "TxtBox_Tel", u""_s, false, u"("_s, u""_s,
         u"「(」は入力できません。電話番号は数字と「-」で「03-1234-5678」のように入力してください。"_s},
        {"a parenthesis after a minus adds nothing", "TxtBox_Tel", u"03-"_s, false, u"）"_s, u"03-"_s, u""_s},
        {"a parenthesis after a digit joins as a minus", "TxtBox_Tel", u"03"_s, false, u"("_s, u"03-"_s},
        {"a closing one too", "TxtBox_Tel", u"03"_s, false, u"）"_s, u"03-"_s},
        {"a number in parentheses after a digit", "TxtBox_Tel", u"03"_s, false, u"(1234)5678"_s,
         u"03-1234-5678"_s},
        {"minus marks of an input method", "TxtBox_Tel", u""_s, false, u"03ー1234－5678"_s,
         u"03-1234-5678"_s},
        {"no digit in the telephone number", "TxtBox_Tel", u"03"_s, false, u"なし"_s, u"03"_s,
         u"「なし」には数字がありません。電話番号は数字と「-」で「03-1234-5678」のように入力してください。"_s},
        {"a number past its size leaves the box", "TxtBox_Tel", tel, false, u"1-2-3"_s, tel,
         u"電話番号は255文字までです。「1-2-3」を入れると258文字になるため、入力できません。"_s},
        {"a number that just fits", "TxtBox_Tel", tel, false, u"1-"_s, tel + u"1-"_s},
    };
    for (const BoxRoutes::Route route : BoxRoutes::kAll) {
        // The remark case shows the first digit group, 12, taken even though a longer number
        // follows it.
        for (const auto& c : cases) {
            // Selection cases are skipped on routes that put text at the pointer, since those
            // replace no selection.
            if (c.selectAll && BoxRoutes::AtThePointer(route)) continue;
            SCOPED_TRACE(BoxRoutes::Name(route) + ": " + c.name);
            Fom_MemberAdder adder;
            ASSERT_EQ(Open(adder, K(PersonRoot)), 2);
            QLineEdit* box = Box(adder, c.box);
            box->setText(c.before);
            box->setFocus();
            if (c.selectAll) box->selectAll();
            // Notes are hidden before each give, so ShownBoxNote shows only the note this route
            // leaves.
            HideBoxNotes();
            // A known clipboard text. Afterwards only the three paste routes may have put the
            // given text there, and no route may have cut from the box.
            QGuiApplication::clipboard()->setText(u"on the clipboard"_s);

            BoxRoutes::Give(box, route, c.given);

            EXPECT_EQ(box->text(), c.after);
            // A refused text leaves the selection as well as the text as it was.
            if (c.selectAll && !c.note.isEmpty()) {
                EXPECT_EQ(box->selectedText(), c.before);
            }
            EXPECT_EQ(ShownBoxNote(), c.note);
            const bool pasted = route == BoxRoutes::Route::CtrlV || route == BoxRoutes::Route::ShiftInsert ||
                                route == BoxRoutes::Route::Menu;
            EXPECT_EQ(QGuiApplication::clipboard()->text(), pasted ? c.given : u"on the clipboard"_s)
                << "a paste, never a cut";
        }
    }
}

// A telephone number typed key by key ends as the same text pasted: a parenthesis or a blank
// after a digit is a "-", as the paste writes its joins.
TEST_F(MemberDialogTest, ATypedTelephoneNumberEndsAsThePastedOne) {
    OpenAll();
    for (const QString& written :
         {u"(03)1234-5678"_s, u"03(1234)5678"_s, u"（０３）１２３４－５６７８"_s, u"03 1234 5678"_s}) {
        SCOPED_TRACE(written.toStdString());
        Fom_MemberAdder adder;
        ASSERT_EQ(Open(adder, K(PersonRoot)), 2);
        QLineEdit* tel = Box(adder, "TxtBox_Tel");
        tel->setFocus();
        // Typed one character at a time; each parenthesis or blank after a digit goes in as "-".
        for (const QChar c : written)
            BoxRoutes::Give(tel, BoxRoutes::Route::Key, QString(c));
        const QString typed = tel->text();
        tel->clear();
        // A paste of the same text must give what the keys gave.
        BoxRoutes::Give(tel, BoxRoutes::Route::CtrlV, written);
        EXPECT_EQ(typed, tel->text());
        EXPECT_EQ(typed, u"03-1234-5678"_s);
    }
}

// A number never holds two "-" in a row: a "-" typed or pasted next to one adds nothing, so
// typed and pasted end alike, and the number is stored as the user wrote it.
TEST_F(MemberDialogTest, AMinusNextToAMinusAddsNothing) {
    OpenAll();
    using Route = BoxRoutes::Route;
    // One give of text by a route; Key steps are typed character by character.
    struct Step {
        Route route;
        QString text;
    };
    const struct {
        const char* box;
        std::vector<Step> steps;
        QString stored;
    } cases[] = {
        {"TxtBox_Tel", {{Route::Key, u"03 -1234"_s}}, u"03-1234"_s},
        {"TxtBox_Tel", {{Route::CtrlV, u"03 - 1234"_s}}, u"03-1234"_s},
        {"TxtBox_Tel", {{Route::Key, u"03 1234 "_s}, {Route::CtrlV, u"-5678"_s}}, u"03-1234-5678"_s},
        {"TxtBox_Tel", {{Route::Key, u"03-(1234)-5678"_s}}, u"03-1234-5678"_s},
        {"TxtBox_Tel", {{Route::Key, u"03)－1234"_s}}, u"03-1234"_s},
        {"TxtBox_Postcode", {{Route::Key, u"123 -4567"_s}}, u"123-4567"_s},
        {"TxtBox_Postcode", {{Route::Key, u"123-"_s}, {Route::MiddleButton, u"-4567"_s}}, u"123-4567"_s},
    };
    // A blank after a digit joins as "-", so a "-" typed or pasted right after it is dropped. "03
    // -1234" and "03 - 1234" both end as "03-1234".
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.box) + " " + c.stored.toStdString());
        Fom_MemberAdder adder;
        ASSERT_NO_FATAL_FAILURE(OpenNamedAdder(adder));
        QLineEdit* box = Box(adder, c.box);
        box->setFocus();
        for (const Step& step : c.steps) {
            if (step.route == Route::Key) {
                for (const QChar ch : step.text)
                    BoxRoutes::Give(box, step.route, QString(ch));
            } else {
                // The cursor goes to the end without selecting, so a pasted or dropped text lands
                // after what the earlier steps left.
                box->end(false);
                BoxRoutes::Give(box, step.route, step.text);
            }
        }
        EXPECT_EQ(box->text(), c.stored);
        // The dropped "-" is no refusal, so no note is shown.
        EXPECT_EQ(ShownBoxNote(), QString());
        EXPECT_EQ(StoredNumber(adder, c.box), c.stored);
    }
}

// A blank or a parenthesis typed after the last digit goes in as a "-" (the next group may
// follow), but a number is never stored ending in "-": typed and pasted, it is stored alike, and
// the box shows it so once the user moves on to another box.
TEST_F(MemberDialogTest, ANumberIsNeverStoredEndingInAMinus) {
    OpenAll();
    // Typed, a trailing join stays in the box while the next group may still follow. A paste of
    // the same text gives no trailing "-". A dropped text ending in "-" keeps it until the box is
    // left.
    const struct {
        const char* box;
        QString written;
        BoxRoutes::Route route;
        QString shown, stored;
    } cases[] = {
        {"TxtBox_Tel", u"03-1234-5678 "_s, BoxRoutes::Route::Key, u"03-1234-5678-"_s, u"03-1234-5678"_s},
        {"TxtBox_Tel", u"03-1234-5678 "_s, BoxRoutes::Route::CtrlV, u"03-1234-5678"_s, u"03-1234-5678"_s},
        {"TxtBox_Tel", u"(03)"_s, BoxRoutes::Route::Key, u"03-"_s, u"03"_s},
        {"TxtBox_Tel", u"03-1234-5678）"_s, BoxRoutes::Route::Key, u"03-1234-5678-"_s, u"03-1234-5678"_s},
        {"TxtBox_Postcode", u"1500001 "_s, BoxRoutes::Route::Key, u"1500001-"_s, u"1500001"_s},
        {"TxtBox_Postcode", u"150-"_s, BoxRoutes::Route::Drop, u"150-"_s, u"150"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.box) + " " + BoxRoutes::Name(c.route) + ": " + c.written.toStdString());
        Fom_MemberAdder adder;
        ASSERT_NO_FATAL_FAILURE(OpenNamedAdder(adder));
        QLineEdit* box = Box(adder, c.box);
        box->setFocus();
        if (c.route == BoxRoutes::Route::Key) {
            for (const QChar ch : c.written)
                BoxRoutes::Give(box, c.route, QString(ch));
        } else {
            BoxRoutes::Give(box, c.route, c.written);
        }
        EXPECT_EQ(box->text(), c.shown);

        // A menu opened on the box leaves the number as it is: its rest may be pasted next.
        BoxRoutes::OpenContextMenu(box);
        // Closing the popup, if one opened, returns to the box with its text untouched.
        if (QWidget* menu = QApplication::activePopupWidget()) menu->close();
        EXPECT_EQ(box->text(), c.shown);
        // Tab moves the focus away, and leaving rewrites the text in its stored form.
        QTest::keyClick(box, Qt::Key_Tab);
        EXPECT_FALSE(box->hasFocus());
        EXPECT_EQ(box->text(), c.stored) << "the box left shows the number as it is stored";

        // The shown form is put back before registering, so the stored form is proved at saving as
        // well as on leaving.
        box->setText(c.shown);
        EXPECT_EQ(StoredNumber(adder, c.box), c.stored);
    }
}

// What lay between two joins deleted or cut leaves two "-" in the box: one is stored.
TEST_F(MemberDialogTest, WhatLayBetweenTwoJoinsTakenOutLeavesOneMinusStored) {
    OpenAll();
    const struct {
        const char* box;
        QString typed;
        int from, length; // what is taken out
        Qt::Key key;
        QString shown, stored;
    } cases[] = {
        {"TxtBox_Tel", u"03-1-2345"_s, 3, 1, Qt::Key_Backspace, u"03--2345"_s, u"03-2345"_s},
        {"TxtBox_Tel", u"03-12-45"_s, 3, 2, Qt::Key_Delete, u"03--45"_s, u"03-45"_s},
        {"TxtBox_Postcode", u"353-9-76"_s, 4, 1, Qt::Key_Backspace, u"353--76"_s, u"353-76"_s},
    };
    // In each case the characters between two "-" are selected and removed, leaving two "-" side
    // by side. "03-1-2345" with the 1 at 3 removed by Backspace shows "03--2345".
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.box) + ": " + c.typed.toStdString());
        Fom_MemberAdder adder;
        ASSERT_NO_FATAL_FAILURE(OpenNamedAdder(adder));
        QLineEdit* box = Box(adder, c.box);
        box->setFocus();
        for (const QChar ch : c.typed)
            BoxRoutes::Give(box, BoxRoutes::Route::Key, QString(ch));
        // Fatal, since the selection offsets below assume the typed text went in exactly.
        ASSERT_EQ(box->text(), c.typed);
        box->setSelection(c.from, c.length);
        QTest::keyClick(box, c.key);
        EXPECT_EQ(box->text(), c.shown);
        // Leaving the box collapses the pair into one "-".
        QTest::keyClick(box, Qt::Key_Tab);
        EXPECT_EQ(box->text(), c.stored) << "the box left shows the number as it is stored";

        box->setText(c.shown);
        EXPECT_EQ(StoredNumber(adder, c.box), c.stored);
    }
}

// A note goes as soon as the box takes input again, by any route; a refused paste or commit
// leaves the box's undo steps as they were.
TEST_F(MemberDialogTest, ANoteGoesWhenTheBoxNextTakesInputAndUndoSkipsARefusal) {
    OpenAll();
    Fom_MemberAdder adder;
    ASSERT_EQ(Open(adder, K(PersonRoot)), 2);
    QLineEdit* tel = Box(adder, "TxtBox_Tel");
    tel->setFocus();
    // For each route, a refused "x" raises a note. A "-" given by that route then goes in, clears
    // the note and is undone as one step back to "03".
    for (const BoxRoutes::Route route : BoxRoutes::kAll) {
        SCOPED_TRACE(BoxRoutes::Name(route));
        tel->setText(u"03"_s);
        BoxRoutes::Give(tel, BoxRoutes::Route::Key, u"x"_s);
        ASSERT_FALSE(ShownBoxNote().isEmpty());
        BoxRoutes::Give(tel, route, u"-"_s);
        EXPECT_EQ(tel->text(), u"03-"_s);
        EXPECT_EQ(ShownBoxNote(), QString());
        tel->undo();
        EXPECT_EQ(tel->text(), u"03"_s);
    }
    // The paste and commit routes, each with a text far past the column size.
    for (const BoxRoutes::Route route : {BoxRoutes::Route::CtrlV, BoxRoutes::Route::Commit}) {
        SCOPED_TRACE(BoxRoutes::Name(route));
        tel->clear();
        // Typed with keys so that "03" is an undo step of its own before the refusal.
        QTest::keyClicks(tel, u"03"_s);
        tel->selectAll();
        // 300 full-width ones are refused whole; the text and its selection stay.
        BoxRoutes::Give(tel, route, QString(300, u'１'));
        EXPECT_EQ(tel->text(), u"03"_s);
        EXPECT_EQ(tel->selectedText(), u"03"_s);
        tel->undo();
        EXPECT_EQ(tel->text(), QString()) << "undo takes back the typing before the refusal";
    }
}

// Copy, cut, paste, undo and select all work in the number boxes as in every other box,
// also in a box that is full.
TEST_F(MemberDialogTest, TheEditingShortcutsWorkInEveryBox) {
    OpenAll();
    const struct {
        const char* box;
        QString text;
    } cases[] = {
        {"TxtBox_Postcode", u"150-0001"_s},
        {"TxtBox_Tel", u"03-1234-5678"_s},
        {"TxtBox_Name", QString(MdlTbl_Person::NameDefinedSize(), u'x')},
        {"TxtBox_Address", u"東京都"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box);
        Fom_MemberAdder adder;
        ASSERT_EQ(Open(adder, K(PersonRoot)), 2);
        QLineEdit* box = Box(adder, c.box);
        box->setFocus();
        box->insert(c.text);
        // Cleared so that Ctrl+C is what puts the text on the clipboard.
        QGuiApplication::clipboard()->clear();

        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(box->selectedText(), c.text) << "Ctrl+A";
        QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), c.text) << "Ctrl+C";
        // Ctrl+X cuts the selection made by Ctrl+A, emptying the box and leaving the text on the
        // clipboard for the paste at the end.
        QTest::keyClick(box, Qt::Key_X, Qt::ControlModifier);
        EXPECT_EQ(box->text(), QString()) << "Ctrl+X";
        QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(box->text(), c.text) << "Ctrl+Z";
        box->selectAll();
        // The box is emptied with Delete, which leaves the clipboard as it was.
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(box->text(), c.text) << "Ctrl+V of what was cut";
    }
}

TEST_F(MemberDialogTest, ModifierShowsTheMemberAndAMoveRunsTheTreePassAtOnce) {
    // Yamada gets a details row with a baptismal day, which the modifier shows in slash form.
    db.addNaturalPerson({.guid = K(Yamada), .baptismalDay = Value(DateTime::fromDate(QDate(2001, 12, 24)))});
    OpenAll();
    Fom_MemberModifier modifier;
    ASSERT_EQ(Open(modifier, K(Yamada)), 2);
    EXPECT_EQ(Box(modifier, "TxtBox_Name")->text(), u"山田太郎"_s);
    EXPECT_EQ(Box(modifier, "TxtBox_BaptismalDay")->text(), u"2001/12/24"_s);
    EXPECT_TRUE(Box(modifier, "TxtBox_Birthday")->text().isEmpty());
    auto* parent = Child<QComboBox>(modifier, u"CmbBox_Parent"_s);
    EXPECT_EQ(parent->currentText(), u"【青年会】"_s);
    // Nothing has changed yet, so 更新 is off.
    EXPECT_FALSE(Button(modifier, "CmdBtn_Ok")->isEnabled());
    EXPECT_EQ(Button(modifier, "CmdBtn_Ok")->text(), u"更新"_s);
    parent->setCurrentIndex(parent->findText(u"【会員】"_s));
    // setCurrentIndex does not emit activated, so the signal is sent by hand, as a user's choice
    // would send it.
    emit parent->activated(parent->currentIndex());
    ASSERT_TRUE(Button(modifier, "CmdBtn_Ok")->isEnabled());
    Button(modifier, "CmdBtn_Ok")->click();
    EXPECT_EQ(modifier.ExecutedGuid(), K(Yamada));
    // Once saved, the move puts Yamada directly under the root, at level 1.
    EXPECT_EQ(StoredText("PersonTable", "ParentGuid", K(Yamada)), K(PersonRoot));
    // value_or(0) turns a missing value into a mismatch against 1.
    EXPECT_EQ(Stored(u"PersonTable"_s, u"Level"_s, K(Yamada)).toLong().value_or(0), 1);
}

TEST_F(MemberDialogTest, MemberWithoutDetailsRowCannotBeOpened) {
    OpenAll();
    Fom_MemberModifier modifier;
    // Sato is expected to give 3, where each dialog the tests go on to use gives 2.
    EXPECT_EQ(Open(modifier, K(Sato)), 3);
}

TEST_F(MemberDialogTest, GroupDialogsKeepGroupsUnderTheRootAndTheRootWithoutParent) {
    OpenAll();
    Fom_MemberGroupAdder refused;
    EXPECT_EQ(Open(refused, K(Youth)), 3) << "only the root receives groups";

    Fom_MemberGroupModifier root;
    ASSERT_EQ(Open(root, K(PersonRoot)), 2);
    EXPECT_EQ(root.windowTitle(), u"グループの詳細情報"_s);
    // The root has no parent, so its parent box and label are hidden, and its ParentGuid stays the
    // zero GUID after saving.
    EXPECT_FALSE(Child<QComboBox>(root, u"CmbBox_Parent"_s)->isVisible());
    EXPECT_FALSE(Label(root, "Lbl_Parent")->isVisible());
    Box(root, "TxtBox_Address")->insert(u"東京都"_s);
    Button(root, "CmdBtn_Ok")->click();
    EXPECT_EQ(StoredText("PersonTable", "Address", K(PersonRoot)), u"東京都"_s);
    EXPECT_EQ(StoredText("PersonTable", "ParentGuid", K(PersonRoot)), ado::ZeroGuid);

    Fom_MemberGroupModifier group;
    ASSERT_EQ(Open(group, K(Youth)), 2);
    auto* parent = Child<QComboBox>(group, u"CmbBox_Parent"_s);
    // The only parent offered to a group is the root, 【会員】.
    EXPECT_EQ(parent->count(), 1);
    EXPECT_EQ(parent->currentText(), u"【会員】"_s);
    EXPECT_EQ(Label(group, "Lbl_Parent")->text(), u"所属 ："_s);
    // The group dialog labels this date box 解散日, and the text "x" marks it.
    Type(Box(group, "TxtBox_AscensionDay"), u"x"_s);
    EXPECT_EQ(Label(group, "Lbl_AscensionDay")->text(), u"解散日ｘ"_s);
}

TEST_F(MemberDialogTest, CommittedReadingIsAppendedOnceInFullWidthKatakana) {
    OpenAll();
    Fom_MemberAdder adder;
    ASSERT_EQ(Open(adder, K(PersonRoot)), 2);
    QLineEdit* name = Box(adder, "TxtBox_Name");
    QLineEdit* reading = Box(adder, "TxtBox_Pronunciation");
    // A reading is already in the box, with the cursor at its start; the captured reading is still
    // appended after "X".
    reading->setText(u"X"_s);
    reading->setCursorPosition(0);
    // The kana preedit is what gets captured; the conversion and the commit append it as katakana.
    Compose(name, u"やまだ"_s);
    Compose(name, u"山田"_s); // converted
    Compose(name, QString(), u"山田"_s);
    EXPECT_EQ(name->text(), u"山田"_s);
    EXPECT_EQ(reading->text(), u"Xヤマダ"_s);
    // Releases after the commit append nothing more while the reading is unchanged.
    Release(name, Qt::Key_Left);
    Release(name, Qt::Key_Backspace);
    EXPECT_EQ(reading->text(), u"Xヤマダ"_s) << "the same reading is not appended again";

    // A half-width katakana preedit is appended widened.
    Compose(name, u"ﾀﾛｳ"_s);
    Compose(name, QString(), u"太郎"_s);
    EXPECT_EQ(reading->text(), u"Xヤマダタロウ"_s);
    // A second composition and commit of the same reading appends it again.
    Compose(name, u"ﾀﾛｳ"_s);
    Compose(name, QString(), u"太郎"_s);
    EXPECT_EQ(reading->text(), u"Xヤマダタロウタロウ"_s) << "a new commit of the same reading counts";
    EXPECT_TRUE(Button(adder, "CmdBtn_Ok")->isEnabled());
    // Unload ends this opening; the next dialog starts without its captured reading.
    adder.Unload();

    Fom_MemberAdder next;
    ASSERT_EQ(Open(next, K(PersonRoot)), 2);
    Type(Box(next, "TxtBox_Name"), u"a"_s);
    EXPECT_TRUE(Box(next, "TxtBox_Pronunciation")->text().isEmpty()) << "no reading from the last opening";
}

TEST_F(MemberDialogTest, KeyReleasesWithModifiersCaptureNothing) {
    OpenAll();
    Fom_MemberGroupAdder adder;
    ASSERT_EQ(Open(adder, K(PersonRoot)), 2);
    QLineEdit* name = Box(adder, "TxtBox_Name");
    QLineEdit* reading = Box(adder, "TxtBox_Pronunciation");
    QLineEdit* buffer = Box(adder, "TxtBox_PronunciationBuffer");
    Compose(name, u"かい"_s);
    Compose(name, QString(), u"会"_s);
    ASSERT_EQ(reading->text(), u"カイ"_s);
    // The buffer and reading boxes are emptied by hand.
    buffer->clear(); // as after a release that found no reading
    reading->clear();
    // Releases with Shift, Ctrl or Alt held, and Control itself, add no reading.
    Release(name, Qt::Key_A, Qt::ShiftModifier);
    Release(name, Qt::Key_A, Qt::ControlModifier);
    Release(name, Qt::Key_A, Qt::AltModifier);
    Release(name, Qt::Key_Control);
    EXPECT_TRUE(reading->text().isEmpty());
    // A plain Right release appends カイ again.
    Release(name, Qt::Key_Right);
    EXPECT_EQ(reading->text(), u"カイ"_s);
}

TEST(PronunciationTest, ReadingsAreCleanedAndWidened) {
    struct Case {
        QString raw, reading;
    } cases[] = {
        {u"やまだ"_s, u"ヤマダ"_s},     {u"ﾔﾏﾀﾞ ﾀﾛｳ"_s, u"ヤマダタロウ"_s},
        {u"ﾊﾟｰﾃｨｰ"_s, u"パーティー"_s}, {u" "_s, u"　"_s},
        {u"  "_s, QString()},           {QString(u"や\0ま"_s), u"ヤマ"_s},
        {u"abc1"_s, u"ａｂｃ１"_s},     {u"ゝヴ"_s, u"ヽヴ"_s},
    };
    // CleanReading turns hiragana into katakana, widens half-width katakana with its sound marks
    // joined, drops blanks and NUL characters, widens ASCII and maps ゝ to ヽ. A lone blank becomes
    // a full-width one, while two blanks give a null string.
    for (const Case& c : cases)
        EXPECT_EQ(Mdl_Pronunciation::CleanReading(c.raw), c.reading) << c.raw.toStdString();
    // ReplaceString replaces matches left to right without overlap, so "aaa" with "aa" gives "ba".
    // An empty search text leaves the input as it is.
    EXPECT_EQ(Mdl_Pronunciation::ReplaceString(u"aXbXXc"_s, u"X"_s, u"yy"_s), u"ayybyyyyc"_s);
    EXPECT_EQ(Mdl_Pronunciation::ReplaceString(u"aaa"_s, u"aa"_s, u"b"_s), u"ba"_s);
    EXPECT_EQ(Mdl_Pronunciation::ReplaceString(u"abc"_s, QString(), u"x"_s), u"abc"_s);
}

} // namespace
} // namespace MasterData
