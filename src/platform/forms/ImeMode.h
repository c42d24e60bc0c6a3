#pragma once
// The input-method mode of a text box, set when its window opens: hiragana for names,
// addresses, places and notes, full-width katakana for readings, disabled for dates,
// amounts, codes, postcodes and telephone numbers, no control for the mail address.

class QWidget;

enum class ImeMode {
    NoControl = 0,
    Disable = 3,
    Hiragana = 4,
    Katakana = 5,
};

/// Disable turns the input method off for the box (keys reach it untranslated); the
/// other modes leave it on. A QLineEdit
/// turns the input method on again when its echo mode or read-only state changes, so
/// set the mode after those.
void SetImeMode(QWidget* i_obWidget, ImeMode i_enMode);
ImeMode InqImeMode(const QWidget* i_obWidget);
