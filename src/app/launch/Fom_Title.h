#pragma once
// The splash window: the program's picture on a borderless window centred on the
// screen, shown by start-up without owner while it opens the database, and closed
// when the main window is ready. It takes no input.

#include <QWidget>

class Fom_Title : public QWidget {
    Q_OBJECT
public:
    explicit Fom_Title(QWidget* i_obParent = nullptr);

    /// Always 2: the window is ready once made.
    int State() const { return 2; }
    /// The splash picture, 330 x 220 pixels (logical).
    static QPixmap TitlePicture(qreal i_snDevicePixelRatio = 1.0);
};
