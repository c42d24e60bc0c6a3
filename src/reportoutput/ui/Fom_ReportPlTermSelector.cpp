/*
 * Lists every row of the cash book table with a check box and keeps the choice in a function-local
 * static, shared by all instances, so Selected and InqAccountList still answer after the window is
 * gone. Show runs LoadForm and then exec. LoadForm clears the confirmed mark, refills the tree
 * with every row ticked, and enables OK only when rows were read. Each tick change calls
 * RefreshOk, so OK is enabled only while at least one row is ticked. ClickOk copies the ticked
 * keys in tree order and sets the mark.
 */
#include "reportoutput/ui/Fom_ReportPlTermSelector.h"

#include "data/MdlTbl_Account.h"
#include "dialogs/DialogForm.h"
#include "platform/forms/Extent.h"
#include "platform/forms/Forms.h"
#include "platform/forms/JapaneseFonts.h"
#include "platform/forms/Mdl_Ado_Placement.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// What the last opening chose, read by the report menu after the window has closed.
struct Choice {
    bool confirmed = false;
    // Starts as a list of one empty string, but InqAccountList hands it out only once OK has
    // replaced it with ticked keys.
    QStringList keys{QString()};
};

// Created on first use and kept for the rest of the run.
Choice& LastChoice() {
    static Choice s_choice;
    return s_choice;
}

} // namespace

Fom_ReportPlTermSelector::Fom_ReportPlTermSelector(QWidget* i_obParent)
    : QDialog(i_obParent, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                              Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint) {
    InstallJapaneseFontSubstitutes();
    setObjectName(u"Fom_ReportPlTermSelector"_s);
    setWindowTitle(u"出力データの選択"_s);
    // Only the starting size: the layout below lets the window grow and gives the tree the extra
    // room.
    resize(Forms::TwipsToPixelsX(4800), Forms::TwipsToPixelsY(4200));

    auto* label = new QLabel(u"決算に含める口座を選択してください。"_s, this);
    label->setObjectName(u"Lbl_MemberData"_s);
    label->setFont(Forms::MakeFont(JapaneseFonts::PGothic, 11.25, true));

    m_treAccount = new QTreeWidget(this);
    m_treAccount->setObjectName(u"TreViw_Account"_s);
    m_treAccount->setFont(Forms::MakeFont(JapaneseFonts::PGothic, 11.25, false));
    m_treAccount->setHeaderHidden(true);
    m_treAccount->setRootIsDecorated(false);
    m_treAccount->setColumnCount(1);

    m_cmdOk = new QPushButton(u"OK"_s, this);
    m_cmdOk->setObjectName(u"CmdBtn_Ok"_s);
    m_cmdOk->setFont(Forms::MakeFont(JapaneseFonts::PGothic, 11.25, true));
    m_cmdOk->setDefault(true);
    m_cmdOk->setMinimumSize(Forms::TwipsToPixelsX(1200), Forms::TwipsToPixelsY(420));
    auto* cancel = new QPushButton(u"閉じる"_s, this);
    cancel->setObjectName(u"CmdBtn_Cancel"_s);
    cancel->setFont(Forms::MakeFont(JapaneseFonts::PGothic, 11.25, true));
    cancel->setAutoDefault(false);
    cancel->setMinimumSize(Forms::TwipsToPixelsX(1200), Forms::TwipsToPixelsY(420));

    // An ordinary resizable window: the tree takes what the window gains.
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cmdOk);
    buttons->addWidget(cancel);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_treAccount, 1);
    layout->addLayout(buttons);

    // itemChanged fires for each change of a check state; LoadForm blocks signals while it fills,
    // so its own ticks do not call RefreshOk row by row.
    connect(m_treAccount, &QTreeWidget::itemChanged, this, [this] { RefreshOk(); });
    connect(m_cmdOk, &QPushButton::clicked, this, &Fom_ReportPlTermSelector::ClickOk);
    connect(cancel, &QPushButton::clicked, this, [this] { close(); });
}

Fom_ReportPlTermSelector::~Fom_ReportPlTermSelector() = default;

bool Fom_ReportPlTermSelector::Selected() const {
    return LastChoice().confirmed;
}

int Fom_ReportPlTermSelector::InqAccountList(QStringList& rastAccountGuid) const {
    // Returns 2 and leaves the array untouched unless the last opening ended with a confirmed OK.
    if (!LastChoice().confirmed) return 2;
    rastAccountGuid = LastChoice().keys;
    return 0;
}

void Fom_ReportPlTermSelector::LoadForm() {
    // Reset at each opening, so a closing by 閉じる or the close box leaves Selected false.
    LastChoice().confirmed = false;
    {
        const QSignalBlocker block(m_treAccount);
        m_treAccount->clear();
    }
    // Stays disabled when the table is empty or the current key cannot be read, since the tree
    // then stays empty.
    m_cmdOk->setEnabled(false);

    const int32_t count = MdlTbl_Account::RecordNum();
    QString current;
    // The current row's key is read first, so the shared cursor can be moved back to it after the
    // walk.
    if (count > 0 && MdlTbl_Account::InqGuid(current) == 0) {
        const QSignalBlocker block(m_treAccount);
        m_treAccount->setUpdatesEnabled(false);
        MdlTbl_Account::MoveFirst();
        for (int32_t i = 0; i < count; ++i) {
            QString key;
            QString name;
            // Reads the row the cursor stands on, then steps on; RecordNum bounds the walk.
            MdlTbl_Account::InqGuid(key);
            MdlTbl_Account::InqName(name);
            MdlTbl_Account::MoveNext();
            auto* node = new QTreeWidgetItem(m_treAccount, QStringList{name});
            // The key is kept in UserRole for ClickOk, which reads only ticked rows.
            node->setData(0, Qt::UserRole, key);
            node->setFlags(node->flags() | Qt::ItemIsUserCheckable);
            node->setCheckState(0, Qt::Checked);
        }
        m_treAccount->setUpdatesEnabled(true);
        // Every row was ticked above, so OK can start enabled.
        m_cmdOk->setEnabled(true);
        // The shared cursor goes back to the cash book it stood on.
        MdlTbl_Account::Search(u"Guid = "_s + current);
    }

    // Centred on the screen at every opening.
    const Extent frame = DialogForm::WindowExtent(this);
    // Only the frame's size is kept; CenterOnScreen sets the left and top in twips, which are
    // converted to pixels for move.
    Extent place{0, 0, frame.Width, frame.Height};
    Mdl_Ado::CenterOnScreen(place);
    move(Forms::TwipsToPixelsX(place.Left), Forms::TwipsToPixelsY(place.Top));
}

void Fom_ReportPlTermSelector::Show() {
    LoadForm();
    exec();
}

void Fom_ReportPlTermSelector::RefreshOk() {
    // Stops at the first ticked row.
    bool any = false;
    for (int i = 0; i < m_treAccount->topLevelItemCount() && !any; ++i)
        any = m_treAccount->topLevelItem(i)->checkState(0) == Qt::Checked;
    m_cmdOk->setEnabled(any);
}

void Fom_ReportPlTermSelector::ClickOk() {
    QStringList keys;
    for (int i = 0; i < m_treAccount->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* node = m_treAccount->topLevelItem(i);
        if (node->checkState(0) == Qt::Checked) keys << node->data(0, Qt::UserRole).toString();
    }
    // With nothing ticked, the earlier keys stay and the mark stays false from LoadForm.
    if (!keys.isEmpty()) {
        LastChoice().keys = keys;
        LastChoice().confirmed = true;
    }
    close();
}

void Fom_ReportPlTermSelector::keyPressEvent(QKeyEvent* i_obEvent) {
    // Esc does not close this window; only 閉じる and the close box do.
    if (i_obEvent->key() == Qt::Key_Escape) {
        // Accepted here and not passed on, so QDialog's own Esc handling, which would reject the
        // dialog, never runs.
        i_obEvent->accept();
        return;
    }
    QDialog::keyPressEvent(i_obEvent);
}
