#include "platform/forms/BoxNote.h"

#include <QApplication>
#include <QPointer>
#include <QString>
#include <QTextBoundaryFinder>
#include <QToolTip>
#include <QWidget>

namespace {

// The box whose note was shown last.
QPointer<const QWidget> g_noteBox;

} // namespace

void ShowBoxNote(QWidget* i_obBox, const QString& i_rstNote) {
    QToolTip::showText(i_obBox->mapToGlobal(QPoint(0, i_obBox->height())), i_rstNote, i_obBox);
    g_noteBox = i_obBox;
}

void HideBoxNote(const QWidget* i_obBox) {
    if (i_obBox == nullptr || g_noteBox != i_obBox || !QToolTip::isVisible()) return;
    HideBoxNotes();
}

void HideBoxNotes() {
    g_noteBox = nullptr;
    QToolTip::hideText();
    // The tool tip's own window, hidden now rather than after its fade.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == QLatin1String("qtooltip_label")) window->hide();
}

QString BoxNoteQuote(const QString& i_rstGiven) {
    constexpr qsizetype kShown = 20;
    QString line = i_rstGiven.simplified();
    if (line.isEmpty() && !i_rstGiven.isEmpty()) line = QStringLiteral(" ");
    if (line.size() > kShown) {
        QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, line);
        characters.setPosition(kShown);
        if (!characters.isAtBoundary()) characters.toPreviousBoundary();
        line = line.left(characters.position()) + u'…';
    }
    return u'「' + line + u'」';
}
