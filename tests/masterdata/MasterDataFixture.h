#pragma once
// The master-data windows over the small fiscal year of EntryFixture (start 1 April 2024),
// opened as their openers do (target, owner extent, load, show) but shown offscreen and
// non-modal, so that tests act as a user does and read what a user reads and what
// reached the file.

#include "data/Mdl_Guid.h"
#include "data/MdlTbl_Account.h"
#include "data/MdlTbl_Item.h"
#include "dialogs/DialogForm.h"
#include "dialogs/Mdl_BuildView.h"
#include "platform/forms/MsgBox.h"
#include "support/EntryFixture.h"
#include "support/QStringPrinting.h"
#include "support/WidgetTestApp.h"

#include <gtest/gtest.h>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

#include <ostream>

namespace MasterData {

using namespace EntryKeys;

inline QString K(int n) {
    return TestDatabase::key(n);
}

class Fixture : public EntryFixture {
protected:
    static void SetUpTestSuite() { EnsureWidgetApp(); }
    void SetUp() override {
        EntryFixture::SetUp();
        DialogForm::ForgetRunStores();
    }
    void TearDown() override {
        if (MdlTbl_Item::IsOpen()) MdlTbl_Item::SetFilter(QString());
        EntryFixture::TearDown();
    }

    /// Opens all modules and puts the cash book module on the active cash book.
    void OpenWithActive(int account) {
        OpenAll();
        ASSERT_EQ(MdlTbl_Account::Search(QStringLiteral("Guid = ") + K(account)), 0);
    }

    /// A line item on a cash book, booked on an item, with an optional opponent.
    void AddLineItem(int n, int account, int item, int opponent = 0) {
        const Value date(DateTime::fromDate(QDate(2024, 5, 1)));
        db.addLineItem({.guid = K(n),
                        .transactDate = date,
                        .entryDate = date,
                        .accountGuid = K(account),
                        .itemGuid = K(item),
                        .opponentGuid = opponent ? Value(K(opponent)) : Value::null(),
                        .income = Value(Currency::fromYen(1000))});
    }

    /// Target (when given), owner extent, load and, when ready, a non-modal show; the State.
    static int Open(DialogForm& dialog, const QString& target = QString()) {
        if (!target.isEmpty()) dialog.SetTargetGuid(target);
        dialog.SetOwnerExtent(1500, 1500, 12000, 9000);
        const int state = dialog.LoadForm();
        if (state == 2) {
            dialog.show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        }
        return state;
    }

    template <class T> static T* Child(QWidget& dialog, const QString& name) {
        T* child = dialog.findChild<T*>(name);
        EXPECT_NE(child, nullptr) << name.toStdString();
        return child;
    }
    static QLineEdit* Box(QWidget& d, const char* name) {
        return Child<QLineEdit>(d, QString::fromLatin1(name));
    }
    static QLabel* Label(QWidget& d, const char* name) { return Child<QLabel>(d, QString::fromLatin1(name)); }
    static QPushButton* Button(QWidget& d, const char* name) {
        return Child<QPushButton>(d, QString::fromLatin1(name));
    }
    static QPlainTextEdit* Note(QWidget& d) {
        return Child<QPlainTextEdit>(d, QStringLiteral("TxtBox_Note"));
    }

    /// Every control of every frame stands inside the frame's contents, below its caption
    /// and clear of its border: no line of the frame crosses a control or its text.
    static void ExpectFramesClearOfTheirControls(QWidget& window, const char* what) {
        for (QGroupBox* frame : window.findChildren<QGroupBox*>()) {
            for (QWidget* control : frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                EXPECT_TRUE(frame->contentsRect().contains(control->geometry()))
                    << what << " " << frame->objectName().toStdString() << " "
                    << control->objectName().toStdString();
            for (QWidget* other : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                EXPECT_TRUE(other == frame || !other->isVisible() ||
                            !frame->geometry().intersects(other->geometry()))
                    << what << " " << frame->objectName().toStdString() << " overlaps "
                    << other->objectName().toStdString();
        }
    }

    /// Types text into a box key by key, as a user does.
    static void Type(QWidget* box, const QString& text) {
        box->setFocus();
        QTest::keyClicks(box, text);
    }
};

/// The fixture with every message box recorded in m_boxes as "title|text" and answered OK.
class BoxRecordingFixture : public Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        MsgBox::SetResponder([this](const QString& title, const QString& prompt, int) {
            m_boxes << title + QStringLiteral("|") + prompt;
            return int(MsgBox::Ok);
        });
    }
    void TearDown() override {
        MsgBox::SetResponder({});
        Fixture::TearDown();
    }

    QStringList m_boxes;
};

} // namespace MasterData
