#pragma once
// Start-up in a temporary program folder. The folder starts empty; PutDatabase() copies in
// a sound database (the initial rows, tree columns already stored, so that opening it
// writes nothing), Damage() changes it through a connection of its own. Start() runs the
// start-up steps in the folder under an instance lock of its own; the messages it shows
// are answered and recorded. Every test ends with the main window closed and the
// program-wide database state closed.

#include "app/launch/Mdl_Main_Startup.h"
#include "data/Mdl_Main.h"
#include "data/MdlTbl_Account.h"
#include "data/MdlTbl_Budget.h"
#include "data/MdlTbl_Item.h"
#include "data/MdlTbl_NaturalPerson.h"
#include "data/MdlTbl_Person.h"
#include "mainwindow/Fom_AccountBook.h"
#include "platform/ado/Connection.h"
#include "platform/forms/InstanceLock.h"
#include "platform/forms/MsgBox.h"
#include "seed/Mdl_MakeInitialMdb.h"
#include "support/WidgetTestApp.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include <memory>
#include <vector>

class LaunchFixture : public ::testing::Test {
protected:
    struct Shown {
        QString title;
        QString prompt;
        int style;
    };

    static void SetUpTestSuite() {
        EnsureWidgetApp();
        if (s_template) return;
        s_template = new QTemporaryDir;
        const QString path = s_template->path() + QStringLiteral("/KM.mdb");
        ASSERT_EQ(Mdl_MakeInitialMdb::MakeInitialMdb(path), 0);
        // The tree pass stores "Index" and "Level" once, so later openings change nothing.
        Mdl_Main::SetDatabasePath(path);
        ASSERT_EQ(Mdl_Main::OpenDatabase(), 0);
        ASSERT_EQ(Mdl_Main::OpenTables(), 0);
        ASSERT_EQ(Mdl_Main::Term(), 0);
    }

    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        MsgBox::SetResponder([this](const QString& title, const QString& prompt, int style) {
            m_shown.push_back({title, prompt, style});
            return int(MsgBox::Ok);
        });
    }

    void TearDown() override {
        if (Fom_AccountBook* window = Mdl_Main::MainWindow()) window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Mdl_Main::Term();
        Mdl_Main::CloseDatabase();
        MsgBox::SetResponder({});
    }

    QString Folder() const { return m_dir.path(); }
    QString DbPath() const { return Folder() + QStringLiteral("/KM.mdb"); }

    void PutDatabase() {
        ASSERT_TRUE(QFile::copy(s_template->path() + QStringLiteral("/KM.mdb"), DbPath()));
        QFile(DbPath()).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    /// Runs SQL commands on the database file through a connection of its own.
    void Damage(const QStringList& commands) {
        ado::Connection cnc;
        cnc.setConnectionString(QStringLiteral("Data Source=") + DbPath());
        cnc.open();
        for (const QString& sql : commands)
            cnc.execute(ado::Query(sql));
        cnc.close();
    }

    static QByteArray Bytes(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    /// The folder's entries but the instance lock.
    QStringList Entries() const {
        QStringList names = QDir(Folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        names.removeAll(QStringLiteral("KM.lock"));
        return names;
    }

    /// Start-up in the given program folder (the test's folder unless told).
    int Start(const QString& programFolder = QString()) {
        Mdl_Main::StartupSite site;
        site.ProgramFolder = programFolder.isEmpty() ? Folder() : programFolder;
        site.PrevInstance = [this] {
            if (!m_lock) m_lock = std::make_unique<InstanceLock>(Folder() + QStringLiteral("/KM.lock"));
            return m_lock->TryLock() == InstanceLock::HeldElsewhere;
        };
        return Mdl_Main::Main(site);
    }

    static std::vector<QWidget*> VisibleWindows() {
        std::vector<QWidget*> shown;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible()) shown.push_back(w);
        return shown;
    }

    /// Nothing of the database is left open.
    static void ExpectAllClosed() {
        EXPECT_EQ(Mdl_Main::Connection(), nullptr);
        EXPECT_FALSE(MdlTbl_Account::IsOpen());
        EXPECT_FALSE(MdlTbl_Budget::IsOpen());
        EXPECT_FALSE(MdlTbl_Item::IsOpen());
        EXPECT_FALSE(MdlTbl_Person::IsOpen());
        EXPECT_FALSE(MdlTbl_NaturalPerson::IsOpen());
    }

    QTemporaryDir m_dir;
    std::unique_ptr<InstanceLock> m_lock;
    std::vector<Shown> m_shown;

    static inline QTemporaryDir* s_template = nullptr;
};
