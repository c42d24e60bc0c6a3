/*
 * Shows a frameless splash window of fixed size whose whole face is a picture drawn in code. The
 * constructor paints TitlePicture at the device pixel ratio and scales it to the window in device
 * pixels. It sets the picture as both the window's background and a label covering the window,
 * then centres the window through the twips-based extent helpers.
 */
#include "app/launch/Fom_Title.h"

#include "dialogs/DialogForm.h"
#include "platform/forms/Forms.h"
#include "platform/forms/JapaneseFonts.h"
#include "platform/forms/Mdl_Ado_Placement.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

Fom_Title::Fom_Title(QWidget* i_obParent) : QWidget(i_obParent, Qt::SplashScreen | Qt::FramelessWindowHint) {
    InstallJapaneseFontSubstitutes();
    setObjectName(QStringLiteral("Fom_Title"));
    setWindowTitle(QStringLiteral("タイトル"));
    // 4950 by 3300 keeps the 3:2 shape of the 330 by 220 picture.
    const QRect area = Forms::TwipsRect(0, 0, 4950, 3300);
    setFixedSize(area.size());

    // Scaling in device pixels keeps it sharp: at ratio 2 a 660 by 440 drawing fills the window,
    // stretched if the area is not exactly 3:2.
    const QPixmap picture =
        TitlePicture(devicePixelRatioF())
            .scaled(area.size() * devicePixelRatioF(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QPalette palette = this->palette();
    palette.setBrush(QPalette::Window, QBrush(picture));
    setPalette(palette);
    setAutoFillBackground(true);

    auto* title = new QLabel(this);
    title->setObjectName(QStringLiteral("Pct_Title"));
    title->setGeometry(area);
    title->setPixmap(picture);
    title->setScaledContents(true);

    // Centred on the screen when it is made (no owner).
    Extent place = DialogForm::WindowExtent(this);
    // Only the size is kept from the window's extent, and the place CenterOnScreen leaves is
    // turned back into pixels for move.
    place.Left = 0;
    place.Top = 0;
    Mdl_Ado::CenterOnScreen(place);
    move(Forms::TwipsToPixelsX(place.Left), Forms::TwipsToPixelsY(place.Top));
}

QPixmap Fom_Title::TitlePicture(qreal i_snDevicePixelRatio) {
    const QSizeF size(330, 220);
    // The pixmap holds device pixels, but with its ratio set the painter draws in 330 by 220
    // logical units.
    QPixmap pixmap((size * i_snDevicePixelRatio).toSize());
    pixmap.setDevicePixelRatio(i_snDevicePixelRatio);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, QColor(0x1F, 0x5C, 0x6E));
    sky.setColorAt(1, QColor(0x12, 0x35, 0x44));
    p.fillRect(QRectF(QPointF(0, 0), size), sky);

    // A soft light behind the coin.
    QRadialGradient glow(QPointF(262, 70), 90);
    glow.setColorAt(0, QColor(255, 255, 255, 60));
    glow.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillRect(QRectF(QPointF(0, 0), size), glow);

    // An open book (the register) with a coin (the accounts) above it.
    p.setPen(QPen(QColor(0xE8, 0xE2, 0xCF), 2));
    p.setBrush(QColor(0xFA, 0xF7, 0xEE));
    // The two pages mirror each other about the spine at x 262, which runs from y 118 to 158, and
    // each page is 50 units wide.
    QPainterPath left;
    left.moveTo(262, 118);
    left.cubicTo(245, 106, 222, 106, 212, 110);
    left.lineTo(212, 150);
    left.cubicTo(224, 146, 246, 146, 262, 158);
    left.closeSubpath();
    QPainterPath right;
    right.moveTo(262, 118);
    right.cubicTo(279, 106, 302, 106, 312, 110);
    right.lineTo(312, 150);
    right.cubicTo(300, 146, 278, 146, 262, 158);
    right.closeSubpath();
    p.drawPath(left);
    p.drawPath(right);
    p.setPen(QPen(QColor(0xB8, 0xB2, 0xA0), 1));
    // Three ruled lines per page, 9 units apart, each sloping 4 units down toward the spine.
    for (int i = 0; i < 3; ++i) {
        p.drawLine(QPointF(220, 120 + i * 9), QPointF(254, 124 + i * 9));
        p.drawLine(QPointF(270, 124 + i * 9), QPointF(304, 120 + i * 9));
    }
    p.setPen(QPen(QColor(0xC9, 0x9A, 0x2E), 2));
    p.setBrush(QColor(0xF4, 0xCB, 0x55));
    p.drawEllipse(QPointF(262, 74), 24, 24);
    QFont yen(QStringLiteral("Noto Sans CJK JP"));
    yen.setPixelSize(26);
    yen.setBold(true);
    p.setFont(yen);
    p.setPen(QColor(0x9A, 0x72, 0x1A));
    // The 48-unit box from 238,50 centres on 262,74, the coin's middle.
    p.drawText(QRectF(238, 50, 48, 48), Qt::AlignCenter, QStringLiteral("¥"));

    QFont title(QStringLiteral("Noto Sans CJK JP"));
    title.setPixelSize(40);
    title.setBold(true);
    p.setFont(title);
    p.setPen(Qt::white);
    p.drawText(QRectF(22, 48, 200, 56), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("カネミル"));

    QFont sub(QStringLiteral("Noto Sans CJK JP"));
    sub.setPixelSize(14);
    p.setFont(sub);
    p.setPen(QColor(0xD5, 0xE8, 0xEC));
    p.drawText(QRectF(24, 104, 200, 22), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("名簿機能付き会計ソフト"));

    p.setPen(QPen(QColor(0xF4, 0xCB, 0x55), 2));
    p.drawLine(QPointF(24, 132), QPointF(180, 132));

    QFont small(QStringLiteral("Noto Sans CJK JP"));
    small.setPixelSize(11);
    p.setFont(small);
    p.setPen(QColor(0xB7, 0xCF, 0xD6));
    // The version and the start-up notice share one box, aligned to opposite ends so they sit on
    // one line.
    p.drawText(
        QRectF(24, 180, 290, 18), Qt::AlignLeft | Qt::AlignVCenter,
        QStringLiteral("Version %1.%2.%3").arg(Forms::Major()).arg(Forms::Minor()).arg(Forms::Revision()));
    p.drawText(QRectF(24, 180, 290, 18), Qt::AlignRight | Qt::AlignVCenter,
               QStringLiteral("起動しています…"));
    return pixmap;
}
