#pragma once
// What a dialog may store of what the user typed: every text column goes into the backup
// file, whose code page (CP932, the seven JIS characters it reads back in their Windows form
// included) cannot hold every character a user can type or paste, such as "𠮷" or an emoji.
// A dialog tests its boxes when its OK button is pressed, before anything is written, so that
// no row the backup would refuse is ever stored, and the user changes what they typed.
// All functions are to be called from the main thread only.

#include <QList>
#include <QString>

class QLabel;
class QWidget;

namespace Mdl_StoredText {

/// A box whose text is stored (a QLineEdit or a QPlainTextEdit) and the label that names it.
struct Box {
    QWidget* box;
    const QLabel* label;
};

/// The caption of a label as a message names it: its text without the closing "：".
QString Caption(const QLabel* i_obLabel);

/// Tests the boxes in their order. At the first whose text holds a character the backup file
/// cannot hold: shows the one "警告" ("保存できませんでした。" and the reason) over i_obOwner,
/// then puts the focus on that box with the character selected, its text unchanged, and gives
/// false. True when every text can be stored.
bool CheckBoxes(QWidget* i_obOwner, const QList<Box>& i_rBoxes);

} // namespace Mdl_StoredText
