/*
 * Builds a modal window that offers a choice among candidate books files and reports the choice as
 * an index. The constructor stacks the question, a scrolling group of radio buttons whose ids are
 * the candidates' indexes, and the two buttons. It wires the buttons to m_chosen and accept or
 * reject, then calls fitWorkArea, which reads the finished layout's size hints. Ask makes the
 * window without a parent, runs it and returns Chosen().
 */
#include "app/launch/Fom_RecoveryChoice.h"

#include "platform/forms/JapaneseFonts.h"

#include <QButtonGroup>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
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
    // The lead and the question drawn from the candidates form one wrapping label, and its
    // 560-pixel minimum keeps it from shrinking to a narrow column.
    auto* message = new QLabel(i_rstLead + Mdl_ImportExport::ChoiceQuestion(i_rstCandidates), this);
    message->setObjectName(QStringLiteral("Lbl_Message"));
    message->setWordWrap(true);
    message->setMinimumWidth(560);
    layout->addWidget(message);

    // The files in a list of their own that scrolls: every restore and new year leaves a dated
    // copy, and the buttons below must stay on the screen however many there are.
    auto* list = new QWidget;
    auto* listLayout = new QVBoxLayout(list);
    m_files = new QButtonGroup(this);
    for (qsizetype i = 0; i < i_rstCandidates.size(); ++i) {
        auto* file = new QRadioButton(Mdl_ImportExport::DescribeCandidate(i_rstCandidates[i]), list);
        file->setObjectName(QStringLiteral("OptBtn_File%1").arg(i));
        // The button's id is its candidate's index, so checkedId() later gives an index into
        // i_rstCandidates.
        m_files->addButton(file, int(i));
        listLayout->addWidget(file);
    }
    listLayout->addStretch();
    auto* files = new QScrollArea(this);
    files->setObjectName(QStringLiteral("Scr_Files"));
    files->setWidget(list);
    files->setWidgetResizable(true);
    files->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // With stretch 1, spare height goes to the list rather than to the label or the buttons.
    layout->addWidget(files, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_open = new QPushButton(QStringLiteral("開く"), this);
    m_open->setObjectName(QStringLiteral("CmdBtn_Open"));
    m_open->setEnabled(false); // nothing is taken until the user chooses
    auto* stop = new QPushButton(QStringLiteral("起動しない"), this);
    stop->setObjectName(QStringLiteral("CmdBtn_Stop"));
    // Not auto-default, so focus on this button does not make Enter stop start-up.
    stop->setAutoDefault(false);
    buttons->addWidget(m_open);
    buttons->addWidget(stop);
    layout->addLayout(buttons);

    connect(m_files, &QButtonGroup::idClicked, this, [this] { m_open->setEnabled(true); });
    connect(m_open, &QPushButton::clicked, this, [this] {
        // This is read before accept(). The group's radio buttons are exclusive, so after the
        // first click one id stays checked. Rejecting leaves m_chosen at -1.
        m_chosen = m_files->checkedId();
        accept();
    });
    connect(stop, &QPushButton::clicked, this, &QDialog::reject);
    // This comes last, once every widget is in the layout, because the sizing reads their size
    // hints.
    fitWorkArea(list, files);
}

void Fom_RecoveryChoice::fitWorkArea(QWidget* i_obList, QScrollArea* i_obFiles) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    // The window manager's frame: a title bar and a border on every side.
    const int frameHeight = style()->pixelMetric(QStyle::PM_TitleBarHeight) + 16;
    const int frameWidth = 16;
    // As tall as the list needs, at most what the work area leaves for it.
    const int listHeight = i_obList->sizeHint().height() + 2 * i_obFiles->frameWidth();
    const int listWidth = i_obList->sizeHint().width() + 2 * i_obFiles->frameWidth() +
                          i_obFiles->verticalScrollBar()->sizeHint().width();
    // The minimum is the whole list or six lines of text, whichever is less: with 16-pixel lines,
    // a 300-pixel list keeps 96 pixels.
    i_obFiles->setMinimumHeight(qMin(listHeight, 3 * fontMetrics().height() * 2));
    // The width is the wider of the dialog's hint and the list with the layout's margins, capped
    // by the work area less the side frames.
    const int width = qMin(qMax(sizeHint().width(), listWidth + layout()->contentsMargins().left() +
                                                        layout()->contentsMargins().right()),
                           area.width() - frameWidth);
    // The question wraps to fewer lines at the window's own width.
    const int hinted =
        layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width) : sizeHint().height();
    // The scroll area's own hint is swapped for the whole list's height, then capped. For example,
    // a hint of 400 with a scroll-area hint of 150 and a 500-pixel list asks for 750, cut to 654
    // on a 700-pixel area with a 46-pixel frame.
    const QSize size(width,
                     qMin(hinted - i_obFiles->sizeHint().height() + listHeight, area.height() - frameHeight));
    resize(size);
    // The window is centred across. Down, it is centred within the height the frame leaves, and
    // never placed above the area's top.
    move(area.left() + (area.width() - size.width()) / 2,
         area.top() + qMax(0, (area.height() - frameHeight - size.height()) / 2));
}

int Fom_RecoveryChoice::Ask(const QString& i_rstLead,
                            const QList<Mdl_ImportExport::BooksCandidate>& i_rstCandidates) {
    Fom_RecoveryChoice window(i_rstLead, i_rstCandidates);
    // The result of exec() is not needed, because Chosen() stays -1 unless the open button was
    // pressed.
    window.exec();
    return window.Chosen();
}
