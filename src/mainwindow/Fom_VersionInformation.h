#pragma once
// The About box "バージョン情報": the program's name, edition, version numbers and product
// code. The help menu runs it through DialogForm's protocol with the main window's extent;
// OK, Esc and the close box close it, and it reopens where it was last closed.

#include "dialogs/DialogForm.h"

class QLabel;
class QPushButton;

class Fom_VersionInformation : public DialogForm {
    Q_OBJECT
public:
    explicit Fom_VersionInformation(QWidget* i_obOwner = nullptr);

    /// "ノルン版 Version " followed by major.minor.revision.
    static QString EditionText(int i_inMajor, int i_inMinor, int i_inRevision);
    /// "Product ID : RTKQM305N-" followed by major, minor and "T".
    static QString ProductIdText(int i_inMajor, int i_inMinor);
    /// The 96 x 30 pixel picture beside the product code.
    static QPixmap LogoPicture(qreal i_snDevicePixelRatio = 1.0);

protected:
    bool Load() override;
    void showEvent(QShowEvent* i_obEvent) override;

private:
    QLabel* addLabel(const char* i_stName, const QString& i_rstText, int32_t i_loLeft, int32_t i_loTop,
                     int32_t i_loWidth, int32_t i_loHeight);

    QLabel* m_edition;
    QLabel* m_productId;
    QPushButton* m_ok;
};
