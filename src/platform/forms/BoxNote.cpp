#include "platform/forms/BoxNote.h"

#include <QString>
#include <QToolTip>
#include <QWidget>

void ShowBoxNote(QWidget* i_obBox, const QString& i_rstNote) {
    QToolTip::showText(i_obBox->mapToGlobal(QPoint(0, i_obBox->height())), i_rstNote, i_obBox);
}
