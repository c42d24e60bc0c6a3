#pragma once
// The print dialog's texts that Qt's Japanese catalogue does not hold. The catalogue that
// comes with Qt 6.4 was translated for the dialog of Qt 5: the texts Qt 6 renamed or added
// (the page list "Pages" with its hint, double sided printing and its choices, the
// properties' "Advanced" page, the messages about conflicting options and page lists) have
// no Japanese there and show in English. This fills them in, beside the catalogue.
// To be called from the main thread, after the application object is made.

/// Installs the texts once per process; later calls do nothing. True once installed.
bool InstallJapanesePrintTexts();
