#pragma once
// The base of the program's dialogs and the protocol by which windows run them:
//
//   form.SetTargetGuid(guid);                     // where the dialog has a target
//   form.SetOwnerExtent(left, top, width, height); // the opener's extent in twips
//   DialogForm::Run(form, opener);                // load; shown modally only when State is 2
//   form.ExecutedGuid();                          // the result, read after it has closed
//
// Loading runs the subclass's Load() and places the dialog: the first time in a run centred
// on the owner's extent (on the screen when none was given), afterwards where the user last
// closed it. What survives the dialog's closing for the rest of the run (its last place, the
// owner's extent, ExecutedGuid and any values a subclass keeps there) lives in a store per
// dialog class, so a new object of the same class finds it. Esc closes the dialog as its
// close box does, unless the subclass refuses Esc.
// All member functions are to be called from the main thread only.

#include "platform/forms/Extent.h"

#include <QDialog>
#include <QVariantHash>

#include <cstdint>

class DialogForm : public QDialog {
    Q_OBJECT
public:
    /// What one dialog class keeps for the whole run.
    struct RunStore {
        int32_t Left = -1;                  ///< twips; -1 before the first closing
        int32_t Top = -1;                   ///< twips; -1 before the first closing
        Extent OwnerExtent{-1, -1, -1, -1}; ///< Left -1 until SetOwnerExtent gave one
        QString ExecutedGuid;               ///< the zero GUID unless confirmed at the last opening
        QVariantHash Values;                ///< a subclass's own results and choices
    };

    explicit DialogForm(QWidget* i_obOwner = nullptr);
    ~DialogForm() override;

    /// Keeps the record or cash book to work on: 0, or 2 and nothing kept unless the text
    /// has 38 characters.
    int SetTargetGuid(const QString& i_rstGuid);
    QString TargetGuid() const { return m_targetGuid; }
    /// Keeps the owner's extent (twips) on which the first opening centres: 0, or 2 and
    /// nothing kept when the width or the height is negative.
    int SetOwnerExtent(int32_t i_loLeft, int32_t i_loTop, int32_t i_loWidth, int32_t i_loHeight);
    /// 2 when loaded and ready, 3 when loading stopped early (or before loading).
    int State() const { return m_state; }
    /// The key of the record the dialog wrote or deleted at its last opening, or the zero GUID.
    QString ExecutedGuid() const;

    /// Loads the dialog: clears ExecutedGuid and any noted opening failure, runs Load(), sets
    /// State, and places the dialog when it is ready. Returns State.
    int LoadForm();
    /// Closes the dialog as its close box would (a subclass may refuse in closeEvent).
    void Unload();

    /// The protocol's runner: loads the form, shows it modally with i_obOwner as owner only
    /// when its State is 2, else leaves it unshown. True when it was shown (and has closed).
    static bool Run(DialogForm& i_rForm, QWidget* i_obOwner);
    /// A window's extent in twips (its frame's place and size).
    static Extent WindowExtent(const QWidget* i_obWindow);
    /// The store of a dialog class by class name (for tests and for results read by class).
    static RunStore& StoreOf(const char* i_stClassName);
    /// Forgets what every dialog class kept, as a new run would start.
    static void ForgetRunStores();

protected:
    /// Fills the dialog before it shows; false when it cannot be shown (State 3).
    virtual bool Load() { return true; }
    /// False in the few dialogs that Esc does not close.
    virtual bool EscapeCloses() const { return true; }
    /// Moves the dialog to where it opens; the default is the centring protocol above.
    virtual void PlaceOnLoad();

    /// This class's store for the run.
    RunStore& Store() const;
    void SetExecutedGuid(const QString& i_rstGuid);
    void SetState(int i_inState) { m_state = i_inState; }
    /// A fixed client area in twips, without resize grip; converted once to pixels.
    void SetFixedClientSizeTwips(int32_t i_loWidth, int32_t i_loHeight);
    /// Moves the dialog's frame to a place given in twips.
    void MoveTwips(int32_t i_loLeft, int32_t i_loTop);
    /// Notes why the opening stops (one of Mdl_FailureText's reasons) for the opener to be
    /// told by TellNotedOpeningFailure; the first note of an opening is kept.
    void NoteOpeningFailure(const QString& i_rstReason);
    /// After an opening that did not finish: says the noted reason once, over i_obOpener, in
    /// the one "警告" (Mdl_FailureMessage::kNotRead and the reason); false when none was noted.
    bool TellNotedOpeningFailure(QWidget* i_obOpener);

    void done(int i_inResult) override;
    void keyPressEvent(QKeyEvent* i_obEvent) override;

private:
    QString m_targetGuid;
    int m_state = 3;
    QString m_openingFailure; ///< why the last opening stopped; empty when it did not
};
