/*
 * Runs the program's dialogs through one protocol: LoadForm resets the class's ExecutedGuid and
 * any noted failure, runs the subclass's Load, and places the dialog only when Load succeeded,
 * after which Run shows it modally. What must outlive one dialog object (last place, owner extent,
 * ExecutedGuid, Values) sits in a map of RunStore keyed by the class name metaObject reports, so
 * every object of a class shares one store. Places are kept in twips and converted through Forms
 * at each measure or move. done records the frame's place on closing; until then Top is -1 and
 * PlaceOnLoad centres the dialog instead.
 */
#include "dialogs/DialogForm.h"

#include "data/Mdl_Guid.h"
#include "dialogs/Mdl_FailureMessage.h"
#include "platform/forms/Forms.h"
#include "platform/forms/JapaneseFonts.h"
#include "platform/forms/Mdl_Ado_Placement.h"

#include <QKeyEvent>

#include <map>

namespace {

// A function-local static, built on first use; references into it stay valid until ForgetRunStores
// clears it.
std::map<QByteArray, DialogForm::RunStore>& stores() {
    static std::map<QByteArray, DialogForm::RunStore> s;
    return s;
}

} // namespace

DialogForm::DialogForm(QWidget* i_obOwner)
    : QDialog(i_obOwner,
              Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint) {
    InstallJapaneseFontSubstitutes();
}

DialogForm::~DialogForm() = default;

DialogForm::RunStore& DialogForm::StoreOf(const char* i_stClassName) {
    auto& all = stores();
    auto it = all.find(QByteArray(i_stClassName));
    if (it == all.end()) {
        RunStore fresh;
        fresh.ExecutedGuid = Mdl_Guid::ZeroGuid();
        // A class's first store starts with the zero GUID, so ExecutedGuid reads as no result
        // before any opening.
        it = all.emplace(QByteArray(i_stClassName), fresh).first;
    }
    return it->second;
}

void DialogForm::ForgetRunStores() {
    stores().clear();
}

DialogForm::RunStore& DialogForm::Store() const {
    return StoreOf(metaObject()->className());
}

int DialogForm::SetTargetGuid(const QString& i_rstGuid) {
    // Only the length is checked, not the characters.
    if (i_rstGuid.size() != 38) return 2;
    m_targetGuid = i_rstGuid;
    return 0;
}

int DialogForm::SetOwnerExtent(int32_t i_loLeft, int32_t i_loTop, int32_t i_loWidth, int32_t i_loHeight) {
    if (i_loWidth < 0 || i_loHeight < 0) return 2;
    Store().OwnerExtent = Extent{i_loLeft, i_loTop, i_loWidth, i_loHeight};
    return 0;
}

QString DialogForm::ExecutedGuid() const {
    return Store().ExecutedGuid;
}

void DialogForm::SetExecutedGuid(const QString& i_rstGuid) {
    Store().ExecutedGuid = i_rstGuid;
}

int DialogForm::LoadForm() {
    Store().ExecutedGuid = Mdl_Guid::ZeroGuid();
    m_openingFailure.clear();
    // A refused Load gives State 3 and skips placement, so Run never shows that dialog.
    m_state = Load() ? 2 : 3;
    if (m_state == 2) PlaceOnLoad();
    return m_state;
}

void DialogForm::NoteOpeningFailure(const QString& i_rstReason) {
    if (m_openingFailure.isEmpty()) m_openingFailure = i_rstReason;
}

bool DialogForm::TellNotedOpeningFailure(QWidget* i_obOpener) {
    if (m_openingFailure.isEmpty()) return false;
    Mdl_FailureMessage::ShowReason(i_obOpener, Mdl_FailureMessage::kNotRead, m_openingFailure);
    m_openingFailure.clear();
    return true;
}

void DialogForm::PlaceOnLoad() {
    const RunStore& store = Store();
    const Extent frame = WindowExtent(this);
    Extent place{store.Left, store.Top, frame.Width, frame.Height};
    // Left and Top are written together in done, so Top alone tells a first opening. With no
    // SetOwnerExtent call, OwnerExtent.Left stays -1 and the dialog centres on the screen.
    if (store.Top < 0) {
        if (store.OwnerExtent.Left < 0)
            Mdl_Ado::CenterOnScreen(place);
        else
            Mdl_Ado::CenterOnOwner(place, store.OwnerExtent);
    }
    // A failed centring leaves the remembered place, -1 and -1 before the first closing.
    MoveTwips(place.Left, place.Top);
}

void DialogForm::Unload() {
    if (isVisible()) close();
}

bool DialogForm::Run(DialogForm& i_rForm, QWidget* i_obOwner) {
    // Passing the current flags keeps the dialog a window, since the one-argument setParent resets
    // them.
    if (i_obOwner && i_rForm.parentWidget() != i_obOwner) i_rForm.setParent(i_obOwner, i_rForm.windowFlags());
    if (i_rForm.LoadForm() != 2) return false;
    i_rForm.exec();
    return true;
}

Extent DialogForm::WindowExtent(const QWidget* i_obWindow) {
    if (!i_obWindow) return Extent{};
    const QRect frame = i_obWindow->frameGeometry();
    return Extent{Forms::PixelsToTwipsX(frame.x()), Forms::PixelsToTwipsY(frame.y()),
                  Forms::PixelsToTwipsX(frame.width()), Forms::PixelsToTwipsY(frame.height())};
}

void DialogForm::SetFixedClientSizeTwips(int32_t i_loWidth, int32_t i_loHeight) {
    setFixedSize(Forms::TwipsToPixelsX(i_loWidth), Forms::TwipsToPixelsY(i_loHeight));
    setSizeGripEnabled(false);
}

void DialogForm::MoveTwips(int32_t i_loLeft, int32_t i_loTop) {
    move(Forms::TwipsToPixelsX(i_loLeft), Forms::TwipsToPixelsY(i_loTop));
}

// accept, reject and close all end here, so each way of closing keeps the place.
void DialogForm::done(int i_inResult) {
    if (isVisible()) {
        // Closing by any means remembers the place for the next opening in this run.
        const Extent frame = WindowExtent(this);
        Store().Left = frame.Left;
        Store().Top = frame.Top;
    }
    QDialog::done(i_inResult);
}

void DialogForm::keyPressEvent(QKeyEvent* i_obEvent) {
    if (i_obEvent->key() == Qt::Key_Escape && i_obEvent->modifiers() == Qt::NoModifier) {
        if (EscapeCloses()) close();
        // Accepted even when refused, so QDialog's own Esc handling does not reject the dialog.
        i_obEvent->accept();
        return;
    }
    QDialog::keyPressEvent(i_obEvent);
}
