#pragma once
// Keeps a one-line box's text whole: when the text is wider than the box, it is drawn in
// a smaller size of the same face (half a point at a time, down to 1 point) instead of
// scrolling out of sight, so a right-aligned amount never loses its leading digits or its
// sign. The box's own size stays. The size is chosen anew at every change of the text and
// of the box's size; the font the box had when installed is the largest it takes.

#include <QObject>

class QLineEdit;

class WholeTextBox : public QObject {
    Q_OBJECT
public:
    /// Installs the fitting on the box; it lives as the box's child.
    static WholeTextBox* Install(QLineEdit* i_obBox);
    /// The width the box's text area offers, in pixels.
    static int TextWidth(const QLineEdit* i_obBox);

protected:
    bool eventFilter(QObject* i_obWatched, QEvent* i_obEvent) override;

private:
    explicit WholeTextBox(QLineEdit* i_obBox);
    void fit();

    QLineEdit* m_box;
    double m_designPoints;
};
