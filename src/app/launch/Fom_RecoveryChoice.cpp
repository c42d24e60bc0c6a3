#include "app/launch/Fom_RecoveryChoice.h"

#include "platform/forms/JapaneseFonts.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

Fom_RecoveryChoice::Fom_RecoveryChoice(const QString& i_rstLead,
                                       const QList<Mdl_ImportExport::BooksCandidate>& i_rstCandidates,
                                       QWidget* i_obParent)
    : QDialog(i_obParent) {
    InstallJapaneseFontSubstitutes();
    setObjectName(QStringLiteral("Fom_RecoveryChoice"));
    setWindowTitle(QStringLiteral("会計ファイルの選択"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    auto* layout = new QVBoxLayout(this);
    auto* message = new QLabel(i_rstLead + Mdl_ImportExport::ChoiceQuestion(i_rstCandidates), this);
    message->setObjectName(QStringLiteral("Lbl_Message"));
    message->setWordWrap(true);
    message->setMinimumWidth(560);
    layout->addWidget(message);

    m_files = new QButtonGroup(this);
    for (qsizetype i = 0; i < i_rstCandidates.size(); ++i) {
        auto* file = new QRadioButton(Mdl_ImportExport::DescribeCandidate(i_rstCandidates[i]), this);
        file->setObjectName(QStringLiteral("OptBtn_File%1").arg(i));
        m_files->addButton(file, int(i));
        layout->addWidget(file);
    }

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_open = new QPushButton(QStringLiteral("開く"), this);
    m_open->setObjectName(QStringLiteral("CmdBtn_Open"));
    m_open->setEnabled(false); // nothing is taken until the user chooses
    auto* stop = new QPushButton(QStringLiteral("起動しない"), this);
    stop->setObjectName(QStringLiteral("CmdBtn_Stop"));
    stop->setAutoDefault(false);
    buttons->addWidget(m_open);
    buttons->addWidget(stop);
    layout->addLayout(buttons);

    connect(m_files, &QButtonGroup::idClicked, this, [this] { m_open->setEnabled(true); });
    connect(m_open, &QPushButton::clicked, this, [this] {
        m_chosen = m_files->checkedId();
        accept();
    });
    connect(stop, &QPushButton::clicked, this, &QDialog::reject);
}

int Fom_RecoveryChoice::Ask(const QString& i_rstLead,
                            const QList<Mdl_ImportExport::BooksCandidate>& i_rstCandidates) {
    Fom_RecoveryChoice window(i_rstLead, i_rstCandidates);
    window.exec();
    return window.Chosen();
}
