/*
 * Builds the member-list column dialog from the Columns table, where each row gives one check box
 * its object name, caption, store key, default flag and place in twips. Boxes are made in table
 * order, so index i of Columns, of m_chkBoxes and of Flag name the same field. Load clears the
 * confirmed mark and ticks each box from the stored flag or the column's default. ClickOk writes
 * the mark and all eleven flags, and ClickCancel writes only the mark. The flag accessors read the
 * store, not the boxes, so they give what OK last saved, or the defaults before any OK.
 */
#include "reportoutput/ui/Fom_ReportMemberDataSelector.h"

#include "platform/forms/Forms.h"
#include "platform/forms/JapaneseFonts.h"

#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// Store key of the mark that OK sets; Selected reads it with false as the default, so it is false
// before the first opening too.
const QString MemberConfirmedKey = u"Confirmed"_s;

// One check box: object name, caption, store key of its flag, the flag used while nothing is
// stored, and left and top in twips.
struct Column {
    const char16_t* control;
    const char16_t* caption;
    const char16_t* flag;
    bool initial;
    int32_t left;
    int32_t top;
};

// In the order the member list takes its flags; two columns of pairs.
const std::array<Column, 11> Columns{{
    {u"ChkBox_Name", u"氏名", u"NameFlag", true, 450, 720},
    {u"ChkBox_Pronunciation", u"フリガナ", u"PronunciationFlag", false, 450, 1050},
    {u"ChkBox_Postcode", u"郵便番号", u"PostcodeFlag", true, 450, 1500},
    {u"ChkBox_Address", u"住所", u"AddressFlag", true, 450, 1830},
    {u"ChkBox_Tel", u"電話番号", u"TelFlag", true, 450, 2280},
    {u"ChkBox_Mail", u"メールアドレス", u"MailFlag", false, 450, 2610},
    {u"ChkBox_Birthday", u"誕生日", u"BirthdayFlag", false, 2850, 720},
    {u"ChkBox_ExtinctionDay", u"昇天日", u"ExtinctionDayFlag", false, 2850, 1050},
    {u"ChkBox_BaptismaDay", u"受洗日", u"BaptismaDayFlag", false, 2850, 1500},
    {u"ChkBox_BaptismaPlace", u"受洗場所", u"BaptismaPlaceFlag", false, 2850, 1830},
    {u"ChkBox_Note", u"備考", u"NoteFlag", false, 2850, 2280},
}};

} // namespace

Fom_ReportMemberDataSelector::Fom_ReportMemberDataSelector(QWidget* i_obOwner)
    : ReportOptionsForm(i_obOwner) {
    setObjectName(u"Fom_ReportMemberDataSelector"_s);
    setWindowTitle(u"名簿出力データの選択"_s);
    SetFixedClientSizeTwips(5400, 3780);

    auto* label = new QLabel(u"名簿に出力するデータを選択してください。"_s, this);
    label->setObjectName(u"Lbl_MemberData"_s);
    label->setFont(Forms::MakeFont(JapaneseFonts::PGothic, 11.25, true));
    Forms::PlaceTwips(label, 300, 210, 4900, 300);

    QWidget* previous = nullptr;
    // Tab order follows the table, so Tab goes down the left column and then the right; previous
    // ends on the last box, which is linked to OK below.
    for (size_t i = 0; i < Columns.size(); ++i) {
        auto* box = new QCheckBox(QString::fromUtf16(Columns[i].caption), this);
        box->setObjectName(QString::fromUtf16(Columns[i].control));
        box->setFont(Forms::MakeFont(JapaneseFonts::PGothic, 11.25, false));
        Forms::PlaceTwips(box, Columns[i].left, Columns[i].top, 2100, 330);
        if (previous) setTabOrder(previous, box);
        previous = box;
        // Load and ClickOk pair m_chkBoxes[i] with Columns[i], so the box must take the table's
        // index.
        m_chkBoxes[i] = box;
    }

    m_cmdOk = new QPushButton(u"OK"_s, this);
    m_cmdOk->setObjectName(u"CmdBtn_Ok"_s);
    m_cmdOk->setFont(Forms::MakeFont(JapaneseFonts::PGothic, 11.25, true));
    m_cmdOk->setDefault(true);
    Forms::PlaceTwips(m_cmdOk, 1350, 3150, 1200, 420);

    auto* cancel = new QPushButton(u"閉じる"_s, this);
    cancel->setObjectName(u"CmdBtn_Cancel"_s);
    cancel->setFont(Forms::MakeFont(JapaneseFonts::PGothic, 11.25, true));
    cancel->setAutoDefault(false);
    Forms::PlaceTwips(cancel, 2850, 3150, 1200, 420);

    // previous is the 備考 box here, since the loop always runs over the eleven columns.
    setTabOrder(previous, m_cmdOk);
    setTabOrder(m_cmdOk, cancel);
    connect(m_cmdOk, &QPushButton::clicked, this, &Fom_ReportMemberDataSelector::ClickOk);
    connect(cancel, &QPushButton::clicked, this, &Fom_ReportMemberDataSelector::ClickCancel);
}

Fom_ReportMemberDataSelector::~Fom_ReportMemberDataSelector() = default;

// i_inIndex must be 0..10, since the table index is not checked. Example: with nothing stored,
// Flag(0) (氏名) gives true and Flag(1) (フリガナ) gives false.
bool Fom_ReportMemberDataSelector::Flag(int i_inIndex) const {
    const Column& column = Columns[size_t(i_inIndex)];
    return Store().Values.value(QString::fromUtf16(column.flag), column.initial).toBool();
}

bool Fom_ReportMemberDataSelector::Selected() const {
    return Store().Values.value(MemberConfirmedKey, false).toBool();
}
bool Fom_ReportMemberDataSelector::NameFlag() const {
    return Flag(0);
}
bool Fom_ReportMemberDataSelector::PronunciationFlag() const {
    return Flag(1);
}
bool Fom_ReportMemberDataSelector::PostcodeFlag() const {
    return Flag(2);
}
bool Fom_ReportMemberDataSelector::AddressFlag() const {
    return Flag(3);
}
bool Fom_ReportMemberDataSelector::TelFlag() const {
    return Flag(4);
}
bool Fom_ReportMemberDataSelector::MailFlag() const {
    return Flag(5);
}
bool Fom_ReportMemberDataSelector::BirthdayFlag() const {
    return Flag(6);
}
bool Fom_ReportMemberDataSelector::ExtinctionDayFlag() const {
    return Flag(7);
}
bool Fom_ReportMemberDataSelector::BaptismaDayFlag() const {
    return Flag(8);
}
bool Fom_ReportMemberDataSelector::BaptismaPlaceFlag() const {
    return Flag(9);
}
bool Fom_ReportMemberDataSelector::NoteFlag() const {
    return Flag(10);
}

bool Fom_ReportMemberDataSelector::Load() {
    // Reset at every opening, so any ending other than OK leaves Selected false.
    Store().Values.insert(MemberConfirmedKey, false);
    for (int i = 0; i < int(m_chkBoxes.size()); ++i)
        m_chkBoxes[size_t(i)]->setChecked(Flag(i));
    return true;
}

void Fom_ReportMemberDataSelector::ClickOk() {
    // Cancel writes no flags, so only this path replaces the flags that the next Load ticks again.
    Store().Values.insert(MemberConfirmedKey, true);
    for (size_t i = 0; i < Columns.size(); ++i)
        Store().Values.insert(QString::fromUtf16(Columns[i].flag), m_chkBoxes[i]->isChecked());
    close();
}

void Fom_ReportMemberDataSelector::ClickCancel() {
    Store().Values.insert(MemberConfirmedKey, false);
    close();
}
