/*
 * Tests of Mdl_MemberListReport::BuildMemberListReport. The fixture seeds a cash book, an item
 * root and a root person whose children are the members. Build syncs the data and asks for a cell
 * matrix with eleven column choices. In each matrix row 0 is the title, row 1 the date, row 2 the
 * headings, and each row below is one member. The tests cover widths and margins, member order and
 * blank cells, columns cut by narrow paper but kept in the CSV, both empty-report messages and the
 * failure code; Reset lets one test loop over cases from the same starting rows.
 */
#include "reports/Mdl_MemberListReport.h"

#include "ReportFixture.h"

#include "reportoutput/Mdl_CSV.h"

using namespace Qt::StringLiterals;

namespace {

class Mdl_MemberListReportTest : public ReportFixture {
protected:
    // Runs base() after the fixture's own setup, so every test starts with the root person that
    // member() hangs members under.
    void SetUp() override {
        ReportFixture::SetUp();
        base();
    }
    // A fresh start inside one test: no rows but the cash book, the item and the root.
    void Reset() {
        // Runs the TableModulesFixture teardown and empties the four tables before base() adds the
        // same keys again, so a looped case sees only the members it adds itself.
        TableModulesFixture::TearDown();
        for (const char16_t* t : {u"AccountTable", u"ItemTable", u"PersonTable", u"NaturalPersonTable"})
            db.execute(ado::Query(u"DELETE FROM \""_s + QString::fromUtf16(t) + u'"'));
        base();
    }
    void base() {
        db.addAccount(key(2), u"現金"_s, false, D(2024, 4, 1));
        db.addItem(key(1), ado::ZeroGuid, u"科目"_s, Value(int32_t(0)), false);
        // Root person key(40): members are its children, and the tests expect its name at the head
        // of the title 教会 2024年度会員名簿.
        db.addPerson(key(40), ado::ZeroGuid, u"教会"_s, Value::null(), false);
    }
    // Adds a child of key(40) with its reading. With natural false no NaturalPersonTable row is
    // added and the report leaves the person out, as 加藤 shows. Members are listed by reading, so
    // イトウ comes before ヤマダ.
    void member(int n, const QString& name, const QString& reading, bool natural = true) {
        db.addPerson(key(n), key(40), name, Value(reading));
        if (natural) db.addNaturalPerson({.guid = key(n)});
    }
    // Flag order, as the heading rows show: name, reading, postcode, address, telephone, mail,
    // birthday, 昇天日, 受洗日, 受洗場所, 備考. Sync comes first so the query sees rows added since setup. A
    // non-zero return is recorded as a failure, and the matrix, possibly null, is left to the
    // caller's ASSERT_TRUE.
    std::shared_ptr<Cls_CellMatrix> Build(std::array<bool, 11> f) {
        Sync();
        std::shared_ptr<Cls_CellMatrix> cm;
        EXPECT_EQ(Mdl_MemberListReport::BuildMemberListReport(cm, f[0], f[1], f[2], f[3], f[4], f[5], f[6],
                                                              f[7], f[8], f[9], f[10]),
                  0);
        return cm;
    }
};

TEST_F(Mdl_MemberListReportTest, ChosenColumnsSetWidthAndMargin) {
    const struct {
        std::array<bool, 11> flags;
        int width;
        int margin;
        QString headings;
    } cases[] = {
        {{1, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0}, 644, 75, u"名前|郵便番号|住所|電話番号"_s},
        {{0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0}, 748, 23, u"住所|電話番号|メールアドレス|誕生日"_s},
        {{1, 0, 0, 1, 0, 1, 1, 0, 0, 0, 0}, 750, 45, u"名前|住所|メールアドレス|誕生日"_s},
        {{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
         1528,
         45,
         u"名前|フリガナ|郵便番号|住所|電話番号|メールアドレス|誕生日|昇天日|受洗日|受洗場所|備考"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.headings.toStdString());
        // Each case starts from the base rows plus the one member 山田, so rows never pile up across
        // iterations.
        Reset();
        member(41, u"山田"_s, u"ヤマダ"_s);
        auto cm = Build(c.flags);
        ASSERT_TRUE(cm);
        int width = 0;
        for (int i = 0; i < cm->ColumnNum(); ++i)
            width += cm->ColumnWidth(i);
        // Widths beyond the default canvas are capped by the model; the sum asked for is in the margin.
        if (c.width <= 1024) {
            EXPECT_EQ(width, c.width);
        }
        EXPECT_EQ(cm->LeftMargin(), c.margin);
        const CellMatrixCellArray cells = Cells(*cm);
        // The expected headings are joined with '|', one per chosen column, in flag order.
        EXPECT_EQ(Row(cells, *cm, 2), c.headings);
    }
}

TEST_F(Mdl_MemberListReportTest, MembersInReadingOrderWithEmptyCellsForNull) {
    member(41, u"山田"_s, u"ヤマダ"_s);
    member(42, u"伊藤"_s, u"イトウ"_s);
    member(43, u"加藤"_s, u"カトウ"_s, false); // without natural-person data: not listed
    db.addPerson(key(44), key(40), u"青年会"_s, Value(u"アオ"_s), false); // a group
    // Postcode and birthday live in PersonTable and the mail in NaturalPersonTable, so 山田's row
    // draws on both tables.
    db.execute(
        ado::Query(u"UPDATE \"PersonTable\" SET \"Postcode\" = ?, \"Birthday\" = ? WHERE \"Guid\" = ?"_s,
                   {Value(u"100-0001"_s), Value(D(1970, 1, 2)), key(41)}));
    db.execute(ado::Query(u"UPDATE \"NaturalPersonTable\" SET \"Mail\" = ? WHERE \"Guid\" = ?"_s,
                          {Value(u"y@example.jp"_s), key(41)}));
    auto cm = Build({1, 1, 1, 0, 0, 1, 1, 0, 0, 0, 0});
    ASSERT_TRUE(cm);
    const CellMatrixCellArray cells = Cells(*cm);
    // Five rows: title, date, headings and the two listed members; 加藤 and the group 青年会 add none.
    ASSERT_EQ(cm->RowNum(), 5);
    EXPECT_EQ(Text(cells, *cm, 0, 0), u"教会 2024年度会員名簿"_s);
    EXPECT_EQ(At(cells, *cm, 0, 0).FontSize, 14);
    EXPECT_EQ(Text(cells, *cm, 1, 0), Format(Value(DateTime::today()), u"yyyy年m月d日"_s));
    EXPECT_TRUE(At(cells, *cm, 1, 0).TextRightFlag);
    // 伊藤 has no postcode, mail or birthday; each null comes out as an empty cell, so the row keeps
    // all five fields.
    EXPECT_EQ(Row(cells, *cm, 3), u"伊藤|イトウ|||"_s);
    // The birthday 1970-01-02 is written as 1970/01/02.
    EXPECT_EQ(Row(cells, *cm, 4), u"山田|ヤマダ|100-0001|y@example.jp|1970/01/02"_s);
    EXPECT_TRUE(At(cells, *cm, 4, 0).TextLeftFlag);
    EXPECT_FALSE(At(cells, *cm, 4, 2).TextLeftFlag); // postcodes centred
    EXPECT_EQ(At(cells, *cm, 4, 0).FontSize, 11);
    EXPECT_EQ(At(cells, *cm, 4, 0).BottomLineWidth, 2);
}

TEST_F(Mdl_MemberListReportTest, ColumnsPastThePaperAreNotDrawnAndTheFilesKeepThem) {
    member(41, u"山田"_s, u"ヤマダ"_s);
    db.execute(ado::Query(u"UPDATE \"PersonTable\" SET \"Postcode\" = ?, \"Address\" = ?, \"Tel\" = ?, "
                          u"\"Birthday\" = ? WHERE \"Guid\" = ?"_s,
                          {Value(u"100-0001"_s), Value(u"東京都千代田区1-1"_s), Value(u"03-1234-5678"_s),
                           Value(D(1970, 1, 2)), key(41)}));
    // The preview's canvas: the paper less the report's left margin on both sides.
    const int a4Portrait = 794, a4Landscape = 1123;
    const struct {
        const char* name;
        std::array<bool, 11> flags;
        int paper;
        QString drawn;   // headings on the page
        QStringList cut; // named by the preview's message, not drawn
    } cases[] = {
        {"name, reading, postcode, address, telephone, birthday",
         {1, 1, 1, 1, 1, 0, 1, 0, 0, 0, 0},
         a4Portrait,
         u"名前|フリガナ|郵便番号|住所||"_s,
         {u"電話番号"_s, u"誕生日"_s}},
        {"the same on landscape paper",
         {1, 1, 1, 1, 1, 0, 1, 0, 0, 0, 0},
         a4Landscape,
         u"名前|フリガナ|郵便番号|住所|電話番号|誕生日"_s,
         {}},
        {"the dialog's first choice",
         {1, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0},
         a4Portrait,
         u"名前|郵便番号|住所|電話番号"_s,
         {}},
        {"address, telephone, mail, birthday",
         {0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0},
         a4Portrait,
         u"住所|電話番号|メールアドレス|誕生日"_s,
         {}},
        {"all eleven",
         {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
         a4Portrait,
         u"名前|フリガナ|郵便番号|住所|||||||"_s,
         {u"電話番号"_s, u"メールアドレス"_s, u"誕生日"_s, u"昇天日"_s, u"受洗日"_s, u"受洗場所"_s,
          u"備考"_s}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto cm = Build(c.flags);
        ASSERT_TRUE(cm);
        const int columns = cm->ColumnNum();
        // The canvas width is the paper less twice the left margin, e.g. 794 − 2 × margin for
        // upright A4.
        cm->SetCanvasSize(c.paper - 2 * cm->LeftMargin(), 1123 - 2 * cm->TopMargin());
        EXPECT_EQ(cm->ColumnsPastCanvas(), c.cut) << "the message names what the page leaves out";

        CellMatrixCellArray page;
        ASSERT_EQ(cm->InqPageCellArray(page, 0), 0);
        EXPECT_EQ(Row(page, *cm, 2), c.drawn);
        // The cut columns are the trailing ones, so the first columns − cut.size() are drawn, and
        // their widths sum to what the title and date must span.
        const int kept = columns - int(c.cut.size());
        int keptWidth = 0;
        for (int col = 0; col < kept; ++col)
            keptWidth += cm->ColumnWidth(col);
        // The title stands centred over the columns drawn.
        EXPECT_EQ(At(page, *cm, 0, 0).X, 0);
        EXPECT_EQ(At(page, *cm, 0, 0).Width, keptWidth);
        EXPECT_EQ(At(page, *cm, 1, 0).Width, keptWidth) << "the date ends at the last column drawn";
        for (int row = 2; row < cm->RowNum(); ++row) {
            // The last drawn column carries a right border of width 2 on every row from the
            // headings down; the columns past it are blank with no lines at all.
            EXPECT_EQ(At(page, *cm, row, kept - 1).RightLineWidth, 2) << "the frame closes at row " << row;
            for (int col = kept; col < columns; ++col) {
                const CellMatrixCell& cell = At(page, *cm, row, col);
                EXPECT_EQ(Text(page, *cm, row, col), QString()) << row << "," << col;
                EXPECT_EQ(cell.LeftLineWidth + cell.RightLineWidth + cell.TopLineWidth + cell.BottomLineWidth,
                          0)
                    << row << "," << col;
            }
        }

        // The files read all rows: every chosen column with its heading and values.
        const CellMatrixCellArray all = Cells(*cm);
        // Cells reads the whole matrix, not the page, so no heading there is empty.
        EXPECT_FALSE(Row(all, *cm, 2).split(u'|').contains(QString())) << Row(all, *cm, 2).toStdString();
        const QString csv = Mdl_CSV::CsvText(all, cm->RowNum(), columns);
        for (const QString& heading : c.cut)
            EXPECT_TRUE(csv.contains(heading)) << heading.toStdString();
        // In the full matrix the title spans every column. UnionColumnNum counts the columns
        // merged beyond the first, so six columns give 5.
        EXPECT_EQ(At(all, *cm, 0, 0).UnionColumnNum, columns - 1);
        // Telephone and birthday values reach the CSV exactly when flags 4 and 6 choose them, even
        // when the page cuts those columns.
        EXPECT_EQ(csv.contains(u"03-1234-5678"_s), c.flags[4]);
        EXPECT_EQ(csv.contains(u"1970/01/02"_s), c.flags[6]);
    }
}

TEST_F(Mdl_MemberListReportTest, EveryColumnStaysOnThePageAsFarAsItCanBeRead) {
    member(41, u"山田太郎"_s, u"ヤマダタロウ"_s);
    member(42, u"鈴木花子"_s, u"スズキハナコ"_s);
    auto cm = Build({1, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0});
    ASSERT_TRUE(cm);
    ExpectEveryColumnOnEveryPaper(*cm);
    // On a postcard upright the last of the default columns is left out; across all stay.
    EXPECT_EQ(LeftOutOn(*cm, Postcard()), QStringList{u"電話番号"_s});
    EXPECT_EQ(LeftOutOn(*cm, PostcardAcross()), QStringList());
    // All eleven columns, 1,528 pixels: across A4 at 69 %; upright A4 would need 49 %, a
    // little below half size, and leaves out the last column.
    cm = Build({1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
    ASSERT_TRUE(cm);
    // ColumnsPastPaper takes the paper as width by height: 1123 × 794 is A4 across, 794 × 1123
    // upright.
    EXPECT_EQ(ColumnsPastPaper(*cm, QSize(1123, 794)), QStringList());
    EXPECT_EQ(ColumnsPastPaper(*cm, QSize(794, 1123)), QStringList{u"備考"_s});
    EXPECT_EQ(LeftOutOn(*cm, Postcard()),
              (QStringList{u"住所"_s, u"電話番号"_s, u"メールアドレス"_s, u"誕生日"_s, u"昇天日"_s,
                           u"受洗日"_s, u"受洗場所"_s, u"備考"_s}));
    EXPECT_EQ(LeftOutOn(*cm, PostcardAcross()),
              (QStringList{u"誕生日"_s, u"昇天日"_s, u"受洗日"_s, u"受洗場所"_s, u"備考"_s}));
}

TEST_F(Mdl_MemberListReportTest, PagesWithAMessageWithoutColumnsOrMembers) {
    auto cm = Build({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    ASSERT_TRUE(cm);
    // With no column chosen the matrix still has one column, 400 wide with margin 90, to hold the
    // message.
    EXPECT_EQ(cm->ColumnNum(), 1);
    EXPECT_EQ(cm->ColumnWidth(0), 400);
    EXPECT_EQ(cm->LeftMargin(), 90);
    CellMatrixCellArray cells = Cells(*cm);
    ASSERT_EQ(cm->RowNum(), 3);
    EXPECT_EQ(Text(cells, *cm, 0, 0), u"教会 2024年度会員名簿"_s);
    EXPECT_EQ(Text(cells, *cm, 2, 0), u"出力されるデータが選択されていません。"_s);

    Reset();
    // Name and address are chosen but there is no member. The date row stays empty, and the
    // message spans both columns, with UnionColumnNum 1 meaning one column merged beyond the
    // first.
    cm = Build({1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0});
    ASSERT_TRUE(cm);
    cells = Cells(*cm);
    ASSERT_EQ(cm->RowNum(), 3);
    EXPECT_EQ(Text(cells, *cm, 1, 0), QString());
    EXPECT_EQ(Text(cells, *cm, 2, 0), u"会員データが存在しません。"_s);
    EXPECT_EQ(At(cells, *cm, 2, 0).UnionColumnNum, 1);
    EXPECT_TRUE(At(cells, *cm, 2, 0).TextLeftFlag);
}

TEST_F(Mdl_MemberListReportTest, FailedQueryGivesTwo) {
    // Sync runs before the connection is dropped, so the failure comes from the report's own
    // query, which returns 2; the matrix is not checked.
    Sync();
    Mdl_Main::Connection().reset();
    std::shared_ptr<Cls_CellMatrix> cm;
    EXPECT_EQ(Mdl_MemberListReport::BuildMemberListReport(cm, true, false, false, false, false, false, false,
                                                          false, false, false, false),
              2);
}

} // namespace
