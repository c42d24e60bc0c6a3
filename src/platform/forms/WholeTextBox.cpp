/*
 * Shrinks a one-line box's font until its text fits the width the style gives the box's contents.
 * fit runs once at install, then on every textChanged and on every Resize the event filter sees.
 * Each run starts again from the point size read at construction, so the text grows back as it
 * gets shorter. Install hands back the filter already on the box.
 */
#include "platform/forms/WholeTextBox.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

#include <cmath>

WholeTextBox* WholeTextBox::Install(QLineEdit* i_obBox) {
    if (!i_obBox) return nullptr;
    if (auto* existing = i_obBox->findChild<WholeTextBox*>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    return new WholeTextBox(i_obBox);
}

WholeTextBox::WholeTextBox(QLineEdit* i_obBox)
    : QObject(i_obBox), m_box(i_obBox), m_designPoints(i_obBox->font().pointSizeF()) {
    m_box->installEventFilter(this);
    connect(m_box, &QLineEdit::textChanged, this, &WholeTextBox::fit);
    fit();
}

int WholeTextBox::TextWidth(const QLineEdit* i_obBox) {
    QStyleOptionFrame option;
    option.initFrom(i_obBox);
    option.rect = i_obBox->contentsRect();
    option.lineWidth = i_obBox->hasFrame()
                           ? i_obBox->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, i_obBox)
                           : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    QRect area = i_obBox->style()->subElementRect(QStyle::SE_LineEditContents, &option, i_obBox);
    area = area.marginsRemoved(i_obBox->textMargins());
    // The box keeps two pixels each side of its text.
    return area.width() - 4;
}

bool WholeTextBox::eventFilter(QObject* i_obWatched, QEvent* i_obEvent) {
    // Returns false so that the box still handles every event itself.
    if (i_obWatched == m_box && i_obEvent->type() == QEvent::Resize) fit();
    return false;
}

void WholeTextBox::fit() {
    if (m_designPoints <= 0) return;
    const QString text = m_box->text();
    const int room = TextWidth(m_box);
    QFont font = m_box->font();
    double points = m_designPoints;
    font.setPointSizeF(points);
    // One pixel more for the caret the box reserves beside its text.
    while (points > 1 && QFontMetrics(font, m_box).horizontalAdvance(text) + 1 > room) {
        // Steps down to a half point: 12 gives 11.5, 11.5 gives 11, and 11.3 gives 10.5, never
        // below 1.
        points = std::max(1.0, std::floor(points * 2 - 1) / 2);
        font.setPointSizeF(points);
    }
    // Only a size that differs is set, so a refit that lands on the current font leaves the box
    // untouched.
    if (font != m_box->font()) m_box->setFont(font);
}
