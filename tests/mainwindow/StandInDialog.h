#pragma once
// A dialog on the dialog base that stands in for the windows of other parts of the program
// in the tests of the main window's handlers. What it does is scripted per class: whether
// it loads, what it does once shown (write a row, set its result), and it records every
// load and show: the target it was given, its place, its owner. A shown stand-in closes
// itself as soon as its script has run, as a user's click would.
//
// Each stand-in class names its own script and carries Q_OBJECT, so that the dialog base
// keeps a store of its own for it (the store is per class name):
//   class Payment : public StandInDialog {
//       Q_OBJECT
//   public:
//       Payment() : StandInDialog(script) {}
//       static inline StandInScript script;
//   };

#include "dialogs/DialogForm.h"

#include <QList>
#include <QShowEvent>
#include <QTimer>

#include <functional>

class StandInDialog;

struct StandInScript {
    /// What Load reports: true is State 2.
    bool ready = true;
    /// Runs once the dialog is shown, before it closes; the opening's number from 1.
    std::function<void(StandInDialog& i_rDialog, int i_inOpening)> onShow;

    int loads = 0;
    int shows = 0;
    QStringList targets;        ///< TargetGuid at each load
    QList<Extent> shownAt;      ///< the frame in twips when shown
    QList<Extent> ownerExtents; ///< the owner extent kept when loaded
    QList<QWidget*> owners;     ///< the parent when shown
    QList<bool> modal;          ///< modal when shown

    void reset() { *this = StandInScript(); }
};

class StandInDialog : public DialogForm {
public:
    explicit StandInDialog(StandInScript& i_rScript) : m_script(i_rScript) {
        SetFixedClientSizeTwips(3000, 1500);
    }

    void SetResult(const QString& i_rstGuid) { SetExecutedGuid(i_rstGuid); }
    StandInScript& Script() { return m_script; }

protected:
    bool Load() override {
        ++m_script.loads;
        m_script.targets << TargetGuid();
        m_script.ownerExtents << Store().OwnerExtent;
        return m_script.ready;
    }
    void showEvent(QShowEvent* i_obEvent) override {
        DialogForm::showEvent(i_obEvent);
        const int opening = ++m_script.shows;
        m_script.shownAt << WindowExtent(this);
        m_script.owners << parentWidget();
        m_script.modal << isModal();
        QTimer::singleShot(0, this, [this, opening] {
            if (m_script.onShow) m_script.onShow(*this, opening);
            close();
        });
    }

private:
    StandInScript& m_script;
};
