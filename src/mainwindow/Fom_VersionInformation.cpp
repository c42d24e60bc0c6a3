/*
 * Builds a fixed-size about dialog from labels placed in twips, a logo drawn in code, and an OK
 * button that closes it. The edition and product-code labels start empty; Load fills them from the
 * version numbers that Forms reports. Load then widens or heightens any label whose text needs
 * more room. After the base class has shown the dialog, showEvent puts the focus on OK. The static
 * text builders and LogoPicture use no dialog state, so they can be called without a dialog.
 */
#include "mainwindow/Fom_VersionInformation.h"

#include "platform/forms/Forms.h"
#include "platform/forms/JapaneseFonts.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

Fom_VersionInformation::Fom_VersionInformation(QWidget* i_obOwner) : DialogForm(i_obOwner) {
    setObjectName(QStringLiteral("Fom_VersionInformation"));
    setWindowTitle(QStringLiteral("バージョン情報"));
    setFont(Forms::MakeFont(JapaneseFonts::PGothic, 9, false));
    SetFixedClientSizeTwips(4755, 3075);

    // Left empty here. Load writes the product code each time the dialog loads, and m_edition
    // below works the same way.
    m_productId = addLabel("Label8", QString(), 240, 120, 2655, 255);

    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Picture1"));
    Forms::PlaceTwips(picture, 3120, 120, 1440, 450);
    // The ratio is the widget's at construction. LogoPicture sizes the pixmap in device pixels, so
    // the logo keeps its 96 x 30 logical size on scaled screens.
    picture->setPixmap(LogoPicture(devicePixelRatioF()));
    picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    QLabel* name = addLabel("Label1", QStringLiteral("名簿機能付き会計ソフト"), 240, 480, 2295, 270);
    name->setFont(Forms::MakeFont(JapaneseFonts::PGothic, 9.75, true));
    QLabel* product = addLabel("Label2", QStringLiteral("カネミル"), 240, 750, 1575, 375);
    product->setFont(Forms::MakeFont(JapaneseFonts::PGothic, 18, true));
    m_edition = addLabel("Label3", QString(), 255, 1200, 2400, 255);
    m_edition->setFont(Forms::MakeFont(JapaneseFonts::PGothic, 9, true));
    addLabel("Label6", QStringLiteral("for Windows 98 / ME / 2000 / XP"), 240, 1560, 3355, 255);
    addLabel("Label4", QStringLiteral("Copyright (C) Verda. All rights reserved."), 240, 1800, 3735, 255);
    addLabel("Label5", QStringLiteral("無断複製を禁じます。"), 240, 2040, 1575, 270);

    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("CmdBtn_Ok"));
    Forms::PlaceTwips(m_ok, 1920, 2520, 975, 375);
    m_ok->setFont(Forms::MakeFont(JapaneseFonts::PGothic, 11.25, true));
    QPalette palette = m_ok->palette();
    palette.setColor(QPalette::Button, QColor(0xEC, 0xE9, 0xD8)); // &H00D8E9EC, written BGR
    m_ok->setPalette(palette);
    // As the default button, OK is the one that Enter presses.
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &DialogForm::Unload);

    SetState(2);
}

// Creates a top-left aligned child label, names it from the Latin-1 bytes of i_stName, and places
// it in twips. It returns the label so that the caller can change its font or keep it as a member.
QLabel* Fom_VersionInformation::addLabel(const char* i_stName, const QString& i_rstText, int32_t i_loLeft,
                                         int32_t i_loTop, int32_t i_loWidth, int32_t i_loHeight) {
    auto* label = new QLabel(i_rstText, this);
    label->setObjectName(QString::fromLatin1(i_stName));
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Forms::PlaceTwips(label, i_loLeft, i_loTop, i_loWidth, i_loHeight);
    return label;
}

QString Fom_VersionInformation::EditionText(int i_inMajor, int i_inMinor, int i_inRevision) {
    // Each arg fills the lowest remaining placeholder in turn, so EditionText(1, 2, 3) gives "ノルン版
    // Version 1.2.3".
    return QStringLiteral("ノルン版 Version %1.%2.%3").arg(i_inMajor).arg(i_inMinor).arg(i_inRevision);
}

QString Fom_VersionInformation::ProductIdText(int i_inMajor, int i_inMinor) {
    // The two numbers are joined with no separator: ProductIdText(3, 1) gives "Product ID :
    // RTKQM305N-31T".
    return QStringLiteral("Product ID : RTKQM305N-%1%2T").arg(i_inMajor).arg(i_inMinor);
}

QPixmap Fom_VersionInformation::LogoPicture(qreal i_snDevicePixelRatio) {
    const QSize size(96, 30);
    // QSize times a ratio rounds each side. At 1.5 the pixmap is 144 x 45 device pixels, and
    // setDevicePixelRatio makes it paint as 96 x 30, so every coordinate below is logical.
    QPixmap pixmap(size * i_snDevicePixelRatio);
    pixmap.setDevicePixelRatio(i_snDevicePixelRatio);
    // Transparent first, so the corners outside the rounded badge stay see-through.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(0, 0, 0, size.height());
    fill.setColorAt(0, QColor(0x2E, 0x7D, 0x6B));
    fill.setColorAt(1, QColor(0x1B, 0x4F, 0x5C));
    QPainterPath badge;
    // The half-pixel inset and one-pixel shrink keep the antialiased edge of the badge inside the
    // pixmap.
    badge.addRoundedRect(QRectF(0.5, 0.5, size.width() - 1, size.height() - 1), 6, 6);
    p.fillPath(badge, fill);
    // A coin beside the letters.
    p.setPen(QPen(QColor(0xF2, 0xC9, 0x4C), 1.5));
    p.setBrush(QColor(0xF7, 0xD9, 0x74));
    // A 16-pixel circle at 7,7 has its centre at 15,15, in the middle of the 30-pixel height.
    p.drawEllipse(QRectF(7, 7, 16, 16));
    QFont yen(QStringLiteral("Noto Sans CJK JP"));
    yen.setPixelSize(11);
    yen.setBold(true);
    p.setFont(yen);
    p.setPen(QColor(0x8A, 0x6A, 0x12));
    p.drawText(QRectF(7, 7, 16, 16), Qt::AlignCenter, QStringLiteral("¥"));
    QFont font(QStringLiteral("Noto Sans CJK JP"));
    font.setPixelSize(15);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    // The letters' box runs from x 28 to 92 (width 96 - 32), leaving 4 pixels at the right edge.
    p.drawText(QRectF(28, 0, size.width() - 32, size.height()), Qt::AlignCenter, QStringLiteral("KM"));
    return pixmap;
}

bool Fom_VersionInformation::Load() {
    // The version comes from Forms at every load, so the dialog shows the numbers of the program
    // that is running.
    m_edition->setText(EditionText(Forms::Major(), Forms::Minor(), Forms::Revision()));
    m_productId->setText(ProductIdText(Forms::Major(), Forms::Minor()));
    // The layout was made for narrower fonts: a label grows to its text rather than cut it.
    for (QLabel* label : findChildren<QLabel*>()) {
        // The logo label holds a pixmap and no text, so it is skipped and keeps the size set in
        // the constructor.
        if (label->text().isEmpty()) continue;
        const QSize needed = label->sizeHint();
        // qMax only grows a label, never shrinks it. A 2655-twip label whose text needs less keeps
        // its full width.
        label->resize(qMax(label->width(), needed.width()), qMax(label->height(), needed.height()));
    }
    return true;
}

void Fom_VersionInformation::showEvent(QShowEvent* i_obEvent) {
    DialogForm::showEvent(i_obEvent);
    // Focus is set after the base show handling has run, so the dialog opens with OK focused.
    m_ok->setFocus(Qt::ActiveWindowFocusReason);
}
