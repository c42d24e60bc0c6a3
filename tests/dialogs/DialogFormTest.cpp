// The dialog protocol: target, owner extent, State, ExecutedGuid, first and later places,
// Esc, and the runner.

#include "dialogs/DialogForm.h"
#include "data/Mdl_Guid.h"
#include "platform/forms/Forms.h"
#include "support/WidgetTestApp.h"

#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The 38 characters are two braces, 32 hex digits and four hyphens. SetTargetGuid accepts exactly
// this length.
const QString kGuid = QStringLiteral("{12345678-9ABC-DEF0-1234-56789ABCDEF0}");

/// A dialog 3000 x 1500 twips with an OK that records a result; loading fails on request.
class SampleDialog : public DialogForm {
    Q_OBJECT
public:
    // Each new SampleDialog has a fixed client area of 3000 x 1500 twips. The centring arithmetic
    // in FirstPlace relies on these sizes.
    explicit SampleDialog(QWidget* owner = nullptr) : DialogForm(owner) {
        SetFixedClientSizeTwips(3000, 1500);
        auto* ok = new QPushButton(QStringLiteral("OK"), this);
        ok->setObjectName(QStringLiteral("CmdBtn_Ok"));
        // OK copies the target into the executed GUID before it unloads. This is the only way a
        // run of this dialog reports a confirmed choice.
        connect(ok, &QPushButton::clicked, this, [this] {
            SetExecutedGuid(TargetGuid());
            Unload();
        });
    }
    // loadSucceeds lets a test make Load fail. loads counts the calls, so a test can check that
    // every Run loads the dialog again.
    bool loadSucceeds = true;
    int loads = 0;

protected:
    bool Load() override {
        ++loads;
        return loadSucceeds;
    }
};

/// A dialog that Esc does not close.
class StubbornDialog : public DialogForm {
    Q_OBJECT
public:
    StubbornDialog() { SetFixedClientSizeTwips(3000, 1500); }

protected:
    // Returning false makes Esc do nothing. The window's close box is not affected.
    bool EscapeCloses() const override { return false; }
};

/// Runs the action once the modal dialog shows.
void whenModal(const std::function<void(QWidget*)>& act) {
    // Run blocks inside a modal loop, so the action cannot be called directly. A parentless timer
    // polls every 5 ms. On the first tick that finds a modal widget, it stops and schedules its
    // own deletion before acting, so the action runs only once.
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, act] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            poll->stop();
            poll->deleteLater();
            act(modal);
        }
    });
    poll->start(5);
}

class DialogFormTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureWidgetApp(); }
    // The remembered places live per class for the whole run. Clearing them before each test keeps
    // a place moved by one test from deciding where the next one opens.
    void SetUp() override { DialogForm::ForgetRunStores(); }
    static QPoint pixels(int32_t left, int32_t top) {
        return QPoint(Forms::TwipsToPixelsX(left), Forms::TwipsToPixelsY(top));
    }
};

// SetTargetGuid answers 0 when it accepts a text and 2 when it refuses one. Only the 38-character
// form of kGuid passes here. The 37- and 39-character texts and the empty one are refused, and
// each refusal leaves the earlier target in place.
TEST_F(DialogFormTest, TargetNeedsThirtyEightCharacters) {
    SampleDialog dialog;
    EXPECT_EQ(dialog.SetTargetGuid(kGuid), 0);
    EXPECT_EQ(dialog.SetTargetGuid(kGuid.left(37)), 2);
    EXPECT_EQ(dialog.SetTargetGuid(kGuid + QLatin1Char('0')), 2);
    EXPECT_EQ(dialog.SetTargetGuid(QString()), 2);
    EXPECT_EQ(dialog.TargetGuid(), kGuid) << "a refused text stores nothing";
}

// A negative width or height is refused with 2. After ForgetRunStores the store's Left stays at
// -1. A negative left with zero sizes is accepted and stored unchanged.
TEST_F(DialogFormTest, OwnerExtentRefusesNegativeSizes) {
    SampleDialog dialog;
    const auto& store = DialogForm::StoreOf("SampleDialog");
    EXPECT_EQ(dialog.SetOwnerExtent(1000, 2000, -1, 500), 2);
    EXPECT_EQ(dialog.SetOwnerExtent(1000, 2000, 500, -1), 2);
    EXPECT_EQ(store.OwnerExtent.Left, -1);
    EXPECT_EQ(dialog.SetOwnerExtent(-1500, 2000, 0, 0), 0);
    EXPECT_EQ(store.OwnerExtent, (Extent{-1500, 2000, 0, 0}));
}

// Worked case: for an owner at {1000, 1000, 9000, 6000}, left = 1000 + (9000 - 3000) / 2 = 4000
// and top = 1000 + (6000 - 1500) / 2 = 3250. Without an owner, or with an owner whose left is
// negative, the dialog is centred on the screen instead. An owner left of 40000 gives the pixel
// point of twips (-1, -1). LoadForm answers 2 in every case.
TEST_F(DialogFormTest, FirstPlace) {
    struct Case {
        const char* name;
        bool giveOwner;
        Extent owner;
        QPoint expected;
    };
    const int32_t sw = Forms::ScreenWidth();
    const int32_t sh = Forms::ScreenHeight();
    const Case cases[] = {
        {"on the owner", true, {1000, 1000, 9000, 6000}, pixels(4000, 3250)},
        {"no owner: on the screen", false, {}, pixels((sw - 3000) / 2, (sh - 1500) / 2)},
        {"owner left negative: on the screen",
         true,
         {-1, 1000, 9000, 6000},
         pixels((sw - 3000) / 2, (sh - 1500) / 2)},
        {"owner out of range: the remembered -1, -1", true, {40000, 1000, 9000, 6000}, pixels(-1, -1)},
    };
    for (const Case& c : cases) {
        // Each case clears the stores so that it starts with no remembered place.
        DialogForm::ForgetRunStores();
        SampleDialog dialog;
        if (c.giveOwner) dialog.SetOwnerExtent(c.owner.Left, c.owner.Top, c.owner.Width, c.owner.Height);
        EXPECT_EQ(dialog.LoadForm(), 2) << c.name;
        EXPECT_EQ(dialog.pos(), c.expected) << c.name;
    }
}

TEST_F(DialogFormTest, ReopensWhereLastClosedUnlessAboveTheScreen) {
    {
        SampleDialog dialog;
        dialog.SetOwnerExtent(1000, 1000, 9000, 6000);
        dialog.LoadForm();
        dialog.show();
        dialog.move(120, 80);
        // Esc closes SampleDialog and records its pixel position, converted to twips, in the
        // class's store.
        QTest::keyClick(&dialog, Qt::Key_Escape);
        EXPECT_FALSE(dialog.isVisible());
    }
    const auto& store = DialogForm::StoreOf("SampleDialog");
    EXPECT_EQ(store.Left, Forms::PixelsToTwipsX(120));
    EXPECT_EQ(store.Top, Forms::PixelsToTwipsY(80));
    {
        SampleDialog again; // a new object finds the place of the run
        again.SetOwnerExtent(1000, 1000, 9000, 6000);
        again.LoadForm();
        EXPECT_EQ(again.pos(), QPoint(120, 80));
        again.show();
        // A top of -10 pixels is above the screen. The next opening must ignore that remembered
        // place and centre on the owner again, at 4000, 3250.
        again.move(120, -10);
        again.Unload();
    }
    SampleDialog third;
    third.SetOwnerExtent(1000, 1000, 9000, 6000);
    third.LoadForm();
    EXPECT_EQ(third.pos(), pixels(4000, 3250)) << "a place above the screen's top opens centred again";
}

TEST_F(DialogFormTest, EachClassKeepsItsOwnPlace) {
    SampleDialog sample;
    sample.LoadForm();
    sample.show();
    sample.move(10, 20);
    sample.Unload();
    // Stores are looked up by class name. Moving SampleDialog leaves StubbornDialog's Top at the
    // -1 it starts with.
    EXPECT_EQ(DialogForm::StoreOf("StubbornDialog").Top, -1);
    EXPECT_EQ(DialogForm::StoreOf("SampleDialog").Top, Forms::PixelsToTwipsY(20));
}

// Run returns false when Load fails. The dialog is then in State 3, is never shown, and records no
// place. The second dialog is built without a parent, but Run is expected to parent it to the
// owner and show it modal.
TEST_F(DialogFormTest, RunShowsOnlyAReadyDialog) {
    QWidget owner;
    SampleDialog failing(&owner);
    failing.loadSucceeds = false;
    EXPECT_FALSE(DialogForm::Run(failing, &owner));
    EXPECT_EQ(failing.State(), 3);
    EXPECT_FALSE(failing.isVisible());
    EXPECT_EQ(DialogForm::StoreOf("SampleDialog").Top, -1) << "a dialog never shown remembers no place";

    SampleDialog dialog;
    ASSERT_EQ(dialog.SetTargetGuid(kGuid), 0);
    bool sawOwner = false;
    whenModal([&](QWidget* modal) {
        sawOwner = modal == &dialog && dialog.parentWidget() == &owner && dialog.isModal();
        modal->findChild<QPushButton*>(QStringLiteral("CmdBtn_Ok"))->click();
    });
    EXPECT_TRUE(DialogForm::Run(dialog, &owner));
    EXPECT_TRUE(sawOwner);
    EXPECT_EQ(dialog.State(), 2);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.ExecutedGuid(), kGuid) << "confirmed at this opening";

    // Closed without confirming at the next opening: the zero GUID.
    whenModal([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); });
    // Run's result is true after Esc as well as after OK, so it tells only that the dialog was
    // shown. ExecutedGuid tells whether it was confirmed. ExecutedGuid is reset to the zero GUID
    // at each opening, and Load runs again, which makes loads 2.
    EXPECT_TRUE(DialogForm::Run(dialog, &owner));
    EXPECT_EQ(dialog.ExecutedGuid(), Mdl_Guid::ZeroGuid());
    EXPECT_EQ(dialog.loads, 2);
}

TEST_F(DialogFormTest, EscapeCanBeRefused) {
    StubbornDialog dialog;
    dialog.LoadForm();
    dialog.show();
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_TRUE(dialog.isVisible());
    // EscapeCloses governs only the Esc key. close() still hides the dialog.
    dialog.close();
    EXPECT_FALSE(dialog.isVisible()) << "the close box still closes it";
}

} // namespace

#include "DialogFormTest.moc"
