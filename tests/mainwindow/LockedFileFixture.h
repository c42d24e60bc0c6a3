#pragma once
// The user's side of the locked-file table: a main window over a database that another
// program may hold with an exclusive lock, and the drivers a row uses to act as a user
// would, through the main window's menus and buttons and the windows they open.
//
// A row runs twice. First with the file held, from the start of the action or from the
// press of the button that writes: the lock is let go right after that press (the file
// compared byte for byte at that moment), and a window the refusal left open gets the
// same press again, which must succeed. An action that ended otherwise is then run once
// more from its menu with the file free.

#include "AccountBookWindowFixture.h"
#include "ModalDriver.h"

#include "data/Mdl_FailureText.h"
#include "dialogs/DialogForm.h"
#include "dialogs/Mdl_FailureMessage.h"
#include "interchange/Mdl_ImportExport.h"
#include "support/ExclusiveLock.h"

#include <QAction>
#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <SQLiteCpp/SQLiteCpp.h>

#include <functional>
#include <memory>
#include <optional>

namespace AccountBookWindow {

using Step = ModalDriver::Step;

/// Where the file is held from.
enum class LockFrom {
    Start, ///< before the menu entry is chosen: the whole action meets the lock
    Write, ///< from the press of the button that writes: the window opened on a free file
};

/// Where the refusal leaves the user.
enum class Left {
    NoPress, ///< refused before any button that writes: nothing opened, or no window at all
    Open,    ///< the window of the refused press stays open as it was
    Closed,  ///< the window of the refused press closed
};

/// "警告" with the lead and the reason of a file another program holds.
inline QString WarnBusy(const QString& lead) {
    return u"警告|"_s + lead + u"\n"_s +
           Mdl_FailureText::FailureReason(ado::Error(QString(), ado::ErrorCause::Busy));
}

class LockedFileFixture : public Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        ASSERT_TRUE(m_settings.isValid() && m_files.isValid());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settings.path());
        DialogForm::ForgetRunStores();
        MsgBox::SetResponder([this](const QString& title, const QString& prompt, int) {
            m_messages << title + u"|"_s + prompt;
            return int(MsgBox::Ok);
        });
        // The backup, the restore and the new fiscal year reach the file by its path.
        Mdl_Main::SetDatabasePath(db.path());
        Mdl_ImportExport::SetProgramFolder(db.folder());
    }
    void TearDown() override {
        m_lock.reset();
        Fixture::TearDown();
        Mdl_Main::SetDatabasePath(QString());
        Mdl_ImportExport::SetProgramFolder(QString());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QString());
    }

    /// A number the file holds, read through a connection of the test's own (the program's
    /// connection changes with a restore or a new year).
    int Stored(const QString& sql) const {
        SQLite::Database file(QFile::encodeName(db.path()).toStdString(), SQLite::OPEN_READONLY);
        return file.execAndGet(sql.toStdString()).getInt();
    }
    int StoredRows(const char* table) const {
        return Stored(u"SELECT COUNT(*) FROM \"%1\""_s.arg(QLatin1String(table)));
    }
    QString StoredName(const char* table, const QString& guid) const {
        SQLite::Database file(QFile::encodeName(db.path()).toStdString(), SQLite::OPEN_READONLY);
        SQLite::Statement query(
            file,
            u"SELECT \"Name\" FROM \"%1\" WHERE \"Guid\" = ?"_s.arg(QLatin1String(table)).toStdString());
        query.bind(1, guid.toStdString());
        return query.executeStep() ? QString::fromStdString(query.getColumn(0).getString()) : QString();
    }

    // --- the lock ---

    void Hold() {
        m_before = db.fileBytes();
        m_lock = std::make_unique<ExclusiveLock>(db.path());
        ASSERT_TRUE(m_lock->holds());
    }
    /// Lets the file go: it is byte for byte as before, and what the user was told meanwhile
    /// moves to m_told.
    void Release() {
        if (!m_lock) return;
        EXPECT_EQ(db.fileBytes(), m_before) << "the file is byte for byte as it was";
        m_lock.reset();
        m_told = m_messages;
        m_messages.clear();
    }
    bool Locked() const { return m_lock != nullptr; }

    // --- the user's hands ---

    /// Chooses a menu entry of the main window; the steps act on the windows it opens, in
    /// order of opening. The entry is triggered through the event loop, as a click is.
    void Menu(const char* entry, QList<Step> steps = {}) {
        ModalDriver driver(std::move(steps));
        QAction* action = window->MenuAction(QString::fromLatin1(entry));
        ASSERT_NE(action, nullptr) << entry;
        ASSERT_TRUE(action->isEnabled()) << entry;
        QMetaObject::invokeMethod(action, &QAction::trigger, Qt::QueuedConnection);
        QApplication::processEvents();
        EXPECT_EQ(driver.unexpected, 0) << entry << ": " << driver.opened.join(u", "_s).toStdString();
        m_opened << driver.opened;
    }
    /// Presses a button of an open window that opens windows of its own (steps as for Menu).
    void Press(QWidget* owner, const char* button, QList<Step> steps) {
        ModalDriver driver(std::move(steps));
        ClickButton(owner, button);
        EXPECT_EQ(driver.unexpected, 0) << button << ": " << driver.opened.join(u", "_s).toStdString();
        m_opened << driver.opened;
    }
    /// Presses a button of the main window.
    void MainButton(const char* button) {
        QTest::mouseClick(Child<QPushButton>(button), Qt::LeftButton);
        QApplication::processEvents();
    }
    /// Presses the button that writes. While the file is held: the press is refused, the
    /// window stays as it was (its boxes' texts too) or closes, `whileRefused` looks at it,
    /// the file is let go and an open window gets the same press again.
    void Write(QWidget* w, const char* button, const std::function<void()>& whileRefused = {}) {
        Meet(
            w, [=, this] { Press(w, button, {}); }, whileRefused);
    }
    /// Presses a button that opens a window reading the file, as Write does; the steps act
    /// on the window once it opens.
    void OpenRead(QWidget* w, const char* button, QList<Step> steps,
                  const std::function<void()>& whileRefused = {}) {
        Meet(
            w, [=, this] { Press(w, button, steps); }, whileRefused);
    }

    /// Clicks an entry of a filter list of the main window, as Write presses a button.
    void Pick(QListWidget* list, int row) {
        Meet(list,
             [=, this] {
                 QListWidgetItem* entry = list->item(row);
                 ASSERT_NE(entry, nullptr);
                 QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                                   list->visualItemRect(entry).center());
                 QApplication::processEvents();
             },
             {});
    }
    /// A step that waits for a window that closes itself (the backup's and restore's progress).
    static Step WaitClosed() {
        return [](QWidget* w) {
            QElapsedTimer clock;
            clock.start();
            while (w->isVisible() && clock.elapsed() < 10000)
                QTest::qWait(10);
            EXPECT_FALSE(w->isVisible()) << "closes itself";
        };
    }
    /// A step that closes a window with its cancel button when it is still open.
    static Step Cancel() {
        return [](QWidget* w) { CloseIfOpen(w); };
    }
    static void CloseIfOpen(QWidget* w) {
        if (w->isVisible()) ClickButton(w, "CmdBtn_Cancel");
    }

    /// The main window takes the user's next action (a window that could not read its books
    /// while the file was held reads them again by itself once it is free).
    void ExpectUsable(const char* when) {
        QElapsedTimer clock;
        clock.start();
        while (!Canvas()->isEnabled() && clock.elapsed() < 5000)
            QTest::qWait(20);
        EXPECT_TRUE(window->isVisible()) << when;
        EXPECT_TRUE(window->isEnabled()) << when;
        EXPECT_EQ(window->State(), 2) << when;
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << when << ": no window is left open";
        for (const char* entry : {"Mnu_AddLineItem", "Mnu_Member", "Mnu_ExportFile"})
            EXPECT_TRUE(window->MenuAction(QString::fromLatin1(entry))->isEnabled()) << when << ": " << entry;
        EXPECT_TRUE(Canvas()->isEnabled()) << when;
    }

    QStringList m_messages;        ///< "title|text" of every box shown since the last Release
    QStringList m_told;            ///< what the user was told while the file was held
    QStringList m_opened;          ///< class names of the windows opened, in order
    QByteArray m_before;           ///< the file when it was taken
    bool m_refusing = false;       ///< the next Write meets the lock
    bool m_retried = false;        ///< the refused press was made again in the same window
    bool m_openAfterRetry = false; ///< and that window was still open afterwards
    Left m_left = Left::NoPress;
    std::unique_ptr<ExclusiveLock> m_lock;
    QTemporaryDir m_settings, m_files;

private:
    void Meet(QWidget* w, const std::function<void()>& press, const std::function<void()>& whileRefused) {
        if (!m_refusing) {
            press();
            return;
        }
        m_refusing = false;
        if (!Locked()) Hold();
        const QStringList texts = BoxTexts(w);
        press();
        m_left = w->isVisible() ? Left::Open : Left::Closed;
        if (w->isVisible()) {
            EXPECT_EQ(BoxTexts(w), texts) << "the window stays as it was";
            if (whileRefused) whileRefused();
        }
        Release();
        if (w->isVisible()) {
            m_retried = true;
            press();
            m_openAfterRetry = w->isVisible();
        }
    }
    static QStringList BoxTexts(QWidget* w) {
        QStringList texts;
        for (const QLineEdit* box : w->findChildren<QLineEdit*>())
            texts << box->objectName() + u"="_s + box->text();
        return texts;
    }
};

} // namespace AccountBookWindow
