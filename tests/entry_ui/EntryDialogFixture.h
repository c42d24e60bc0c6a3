#pragma once
// The entry dialogs over the small fiscal year of EntryFixture (start 1 April 2024), shown
// offscreen as the main window opens them: target the cash book, owner extent, load, show.
// Tests act as a user does (clicks on nodes and buttons, typed keys) and read what a user
// reads: the nodes of the trees, the texts of the boxes, which controls are enabled, where
// the focus is, and the rows written to the file.

#include "data/Mdl_Guid.h"
#include "data/Mdl_TableInfoCache.h"
#include "data/MdlTbl_Item.h"
#include "dialogs/Mdl_BuildView.h"
#include "entry/ui/EntryDialogForm.h"
#include "platform/forms/MsgBox.h"
#include "platform/forms/UpDownButton.h"
#include "support/EntryFixture.h"
#include "support/QStringPrinting.h"
#include "support/WidgetTestApp.h"

#include <gtest/gtest.h>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <functional>
#include <ostream>
#include <vector>

namespace EntryDialogs {

using namespace Qt::StringLiterals;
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
        OpenAll();
        // 15 June 2024 as the date the last entry dialog closed on.
        SetRemembered(2, 15);
        // A refused 確定 says why in a box: answered here, its text kept.
        MsgBox::SetResponder([this](const QString& title, const QString& prompt, int) {
            m_shown.push_back(title + u"|"_s + prompt);
            return int(MsgBox::Ok);
        });
    }
    void TearDown() override {
        MsgBox::SetResponder({});
        MdlTbl_Item::SetFilter(QString());
        EntryFixture::TearDown();
    }

    /// The boxes shown so far, as "title|text".
    std::vector<QString> m_shown;

    static void SetRemembered(int32_t monthIndex, int32_t day) {
        Mdl_TableInfoCache::SetEntryMonthIndex(monthIndex);
        Mdl_TableInfoCache::SetEntryDay(day);
    }

    /// Opens the dialog as the main window does: target, owner extent, load and, when ready,
    /// a (non-modal) show. The dialog's State.
    static int Open(EntryDialogForm& dialog, const QString& target = K(Cash)) {
        if (!target.isEmpty()) dialog.SetTargetGuid(target);
        dialog.SetOwnerExtent(1500, 1500, 12000, 9000);
        const int state = dialog.LoadForm();
        if (state == 2) {
            dialog.show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        }
        return state;
    }

    template <class T> static T* Child(QWidget& dialog, const char* name) {
        T* child = dialog.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    static QTreeWidget* Tree(QWidget& dialog, const char* name) { return Child<QTreeWidget>(dialog, name); }
    static QLineEdit* Box(QWidget& dialog, const char* name) { return Child<QLineEdit>(dialog, name); }
    static UpDownButton* Spin(QWidget& dialog, const char* name) { return Child<UpDownButton>(dialog, name); }
    static QPushButton* Button(QWidget& dialog, const char* name) { return Child<QPushButton>(dialog, name); }
    static QPlainTextEdit* Note(QWidget& dialog) { return Child<QPlainTextEdit>(dialog, "TxtBox_Note"); }

    /// Every node of a tree, collapsed or not, in order: two blanks per level before its text.
    static QStringList Nodes(QTreeWidget* tree) {
        QStringList texts;
        for (QTreeWidgetItemIterator it(tree); *it != nullptr; ++it) {
            int depth = 0;
            for (QTreeWidgetItem* p = (*it)->parent(); p != nullptr; p = p->parent())
                ++depth;
            texts << QString(2 * depth, u' ') + (*it)->text(0);
        }
        return texts;
    }
    static QString SelectedText(QTreeWidget* tree) {
        return tree->currentItem() != nullptr ? tree->currentItem()->text(0) : u"(none)"_s;
    }
    static QString SelectedKey(QTreeWidget* tree) { return Mdl_BuildView::NodeKey(tree->currentItem()); }

    /// A user's click on the node with that key.
    static void ClickNode(QTreeWidget* tree, const QString& key) {
        QTreeWidgetItem* node = Mdl_BuildView::FindNode(tree, key);
        ASSERT_NE(node, nullptr) << key.toStdString();
        tree->scrollToItem(node);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(node).center());
        ASSERT_EQ(tree->currentItem(), node);
    }
    /// Typed keys; a character beyond ASCII arrives as a key event carrying its text.
    static void Type(QWidget* box, const QString& text) {
        box->setFocus();
        for (QChar c : text) {
            if (c.unicode() < 0x80)
                QTest::keyClick(box, char(c.unicode()));
            else
                QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
    static void Click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

    /// The date as the two boxes show it.
    static QString ShownDate(QWidget& dialog) {
        return Box(dialog, "TxtBox_TransactYearMonth")->text() + u" "_s +
               Box(dialog, "TxtBox_TransactDay")->text();
    }
    /// The two spin controls' values: "month index/day".
    static QString SpinValues(QWidget& dialog) {
        return u"%1/%2"_s.arg(Spin(dialog, "UpDwnBtn_TransactYearMonth")->value())
            .arg(Spin(dialog, "UpDwnBtn_TransactDay")->value());
    }

    /// Runs the action once a modal window other than `except` shows.
    static void WhenModal(const std::function<void(QWidget*)>& act, QWidget* except = nullptr) {
        auto* poll = new QTimer;
        QObject::connect(poll, &QTimer::timeout, [poll, act, except] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal != nullptr && modal != except) {
                poll->stop();
                poll->deleteLater();
                act(modal);
            }
        });
        poll->start(5);
    }

    /// The key of the one line item written, or "" when there is not exactly one.
    QString OnlyLineItem() {
        if (LineItemCount() != 1) return QString();
        return db.scalar(ado::Query(u"SELECT \"Guid\" FROM \"LineItemTable\""_s)).toString();
    }
};

} // namespace EntryDialogs
