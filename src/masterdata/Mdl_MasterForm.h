#pragma once
// Control makers and small helpers shared by the master-data windows: their labels and
// buttons in the windows' font, amount and note boxes, the enabled look of a text box,
// and the focus chain. All functions are to be called from the main thread only.

#include <QString>

#include <initializer_list>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace Mdl_MasterForm {

/// The windows' face: "ＭＳ Ｐゴシック".
QString GothicFace();

/// A label named i_stName in "ＭＳ Ｐゴシック" 11.25 point.
QLabel* NewLabel(QWidget* i_obParent, const char* i_stName, const QString& i_rstText, bool i_blBold);
/// A button named i_stName in "ＭＳ Ｐゴシック" 11.25 point bold; never the default
/// button, so that Enter in a box writes nothing.
QPushButton* NewButton(QWidget* i_obParent, const char* i_stName, const QString& i_rstText);
/// A single-line text box; right-aligned for amounts.
QLineEdit* NewLineBox(QWidget* i_obParent, const char* i_stName, bool i_blRightAligned);
/// A multi-line box whose Tab moves the focus on and whose drags end with their drop
/// (TextDragEnd).
QPlainTextEdit* NewNoteBox(QWidget* i_obParent, const char* i_stName);

/// Enables or disables a text box, on the window-background or the button-face colour.
void SetBoxEnabled(QWidget* i_obBox, bool i_blEnabled);
/// Chains the focus through the widgets in the order given.
void SetTabOrder(std::initializer_list<QWidget*> i_obWidgets);
/// The note as it is stored: lines end in CR LF.
QString NoteText(const QPlainTextEdit* i_obBox);
/// A stored note shown in a box: CR LF read as line ends.
void ShowNote(QPlainTextEdit* i_obBox, const QString& i_rstNote);

} // namespace Mdl_MasterForm
