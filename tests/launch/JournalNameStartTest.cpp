// Start-up and what stands at the journal's name of the books: a folder, a link (also one
// that leads nowhere) and a journal SQLite would not play are set aside, as they stand, and
// named, whether the books are there, come back from a dated copy, or start empty; what
// cannot be set aside stops start-up before anything changed, named with what to do. A work
// file once kept because the user chose another is offered, and a work file with a second
// name is copied into place.
#include "LaunchFixture.h"
#include "RecoveryChoiceAnswer.h"

#include "data/Mdl_TableInfoCache.h"
#include "interchange/Mdl_ImportExport.h"
#include "support/HotJournal.h"
#include "support/Prerequisite.h"
#include "support/ReadOnlyMount.h"

#include <QDir>
#include <QFileInfo>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace journal_name_start_test {

class JournalNameStartTest : public LaunchFixture {
protected:
    QString Journal() const { return DbPath() + u"-journal"_s; }
    QString Dated() const { return Folder() + u"/KM20240401093000.mdb"_s; }
    QString InFolder(const QString& name) const { return Folder() + u"/"_s + name; }
    /// The names something was set aside under.
    QStringList SetAside() const {
        return QDir(Folder()).entryList({u"*.stale-*"_s}, QDir::AllEntries | QDir::System | QDir::Hidden);
    }
    void CloseProgram() {
        if (Fom_AccountBook* window = Mdl_Main::MainWindow()) window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    /// The books under the dated name, their congregation named as given.
    void PutDatedBooks(const QString& name) {
        PutDatabase();
        Damage({u"UPDATE \"PersonTable\" SET \"Name\" = '%1' WHERE \"ParentGuid\" = "
                "'{00000000-0000-0000-0000-000000000000}'"_s.arg(name)});
        ASSERT_TRUE(QFile::rename(DbPath(), Dated()));
    }
};

TEST_F(JournalNameStartTest, WhateverStandsAtTheJournalsNameIsSetAsideAsItStandsAndNamed) {
    const QString elsewhere = Folder() + u"/elsewhere"_s;
    const struct {
        const char* name;
        std::function<void(const QString&)> put; // at the journal's name
        const char16_t* named;                   // what the notice calls it
        bool plainFile;                          // a journal file, SQLite's own beside its books
    } standing[] = {
        {"a folder",
         [](const QString& j) {
             ASSERT_TRUE(QDir().mkpath(j));
             QFile inside(j + u"/inside"_s);
             ASSERT_TRUE(inside.open(QIODevice::WriteOnly));
             inside.write("kept");
         },
         u"「KM.mdb-journal」という名前のフォルダーは、", false},
        {"a link that leads nowhere",
         [&](const QString& j) { ASSERT_TRUE(QFile::link(Folder() + u"/gone/x"_s, j)); },
         u"「KM.mdb-journal」という名前のリンク（リンク先がありません）は、", false},
        {"a link to a file",
         [&](const QString& j) {
             QFile target(elsewhere);
             ASSERT_TRUE(target.open(QIODevice::WriteOnly));
             target.write(QByteArray(512, '\0'));
             target.close();
             ASSERT_TRUE(QFile::link(elsewhere, j));
         },
         u"「KM.mdb-journal」という名前のリンクは、", false},
        {"a journal SQLite would not play",
         [](const QString& j) {
             QFile journal(j);
             ASSERT_TRUE(journal.open(QIODevice::WriteOnly));
             journal.write(QByteArray(512, '\0'));
         },
         u"途中で終わった保存の記録は、", true},
    };
    const struct {
        const char* name;
        std::function<void()> lay; // the books' side of the folder
        const char16_t* root;      // the congregation the books open with
        const char16_t* lead;      // the notice begins so ("" for a plain journal beside books: none)
    } books[] = {
        {"the books missing, a dated copy beside them", [&] { PutDatedBooks(u"古い年度"_s); }, u"古い年度",
         u"会計ファイル（KM.mdb）が見つかりません。"},
        {"the books there", [&] { PutDatabase(); }, u"教会",
         u"会計ファイル（KM.mdb）の横に、開いたり保存したりするのを妨げるものがありました。\n"},
        {"nothing there", [] {}, u"教会",
         u"会計ファイル（KM.mdb）が見つからないため、新しい空の会計ファイルを作成します。\n"},
    };
    for (const auto& b : books) {
        for (const auto& s : standing) {
            SCOPED_TRACE(std::string(b.name) + ", " + s.name);
            b.lay();
            s.put(Journal());
            struct stat was {};
            ASSERT_EQ(::lstat(QFile::encodeName(Journal()).constData(), &was), 0);
            const QString target = QFileInfo(Journal()).symLinkTarget();
            const bool booksThere = QFileInfo::exists(DbPath());
            m_shown.clear();

            ASSERT_EQ(Start(), 0);

            ASSERT_NE(Mdl_Main::MainWindow(), nullptr);
            EXPECT_EQ(Mdl_TableInfoCache::RootGroupName(), QString::fromUtf16(b.root));
            if (booksThere && s.plainFile) {
                // SQLite's own journal beside its books: it reuses it at the next save.
                EXPECT_TRUE(m_shown.empty());
                EXPECT_EQ(SetAside(), QStringList());
            } else {
                ASSERT_EQ(m_shown.size(), 1u);
                EXPECT_EQ(m_shown[0].title, u"情報"_s);
                EXPECT_TRUE(m_shown[0].prompt.startsWith(QString::fromUtf16(b.lead)))
                    << m_shown[0].prompt.toStdString();
                const QStringList aside = SetAside();
                ASSERT_EQ(aside.size(), 1);
                EXPECT_NE(m_shown[0].prompt.indexOf(QString::fromUtf16(s.named)), -1)
                    << m_shown[0].prompt.toStdString();
                EXPECT_NE(m_shown[0].prompt.indexOf(u"「%1」"_s.arg(aside[0])), -1)
                    << m_shown[0].prompt.toStdString();
                // As it stood: the same thing, leading where it led, holding what it held.
                struct stat now {};
                ASSERT_EQ(::lstat(QFile::encodeName(InFolder(aside[0])).constData(), &now), 0);
                EXPECT_EQ(now.st_ino, was.st_ino);
                EXPECT_EQ(QFileInfo(InFolder(aside[0])).symLinkTarget(), target);
                if (S_ISDIR(was.st_mode)) {
                    EXPECT_EQ(Bytes(InFolder(aside[0]) + u"/inside"_s), QByteArray("kept"));
                }
            }
            CloseProgram();
            // The books save again, and they are sound.
            Damage({u"UPDATE \"PersonTable\" SET \"Note\" = 'saved' WHERE \"ParentGuid\" = "
                    "'{00000000-0000-0000-0000-000000000000}'"_s});
            EXPECT_EQ(IntegrityCheck(DbPath()), u"ok"_s);

            for (const QString& name : QDir(Folder()).entryList(QDir::AllEntries | QDir::System |
                                                                QDir::Hidden | QDir::NoDotAndDotDot)) {
                if (name == u"KM.lock"_s) continue;
                QDir(InFolder(name)).removeRecursively();
                QFile::remove(InFolder(name));
            }
        }
    }
}

TEST_F(JournalNameStartTest, WhatCannotBeSetAsideStopsStartUpBeforeAnythingChanged) {
    const struct {
        const char* name;
        bool booksThere;
        const char16_t* lead;
    } cases[] = {
        {"beside the books", true,
         u"会計ファイル（KM.mdb）の横に、開いたり保存したりするのを妨げるものがあるため、起動できません。"},
        {"where a new database would be made", false,
         u"会計ファイル（KM.mdb）が見つかりません。\n新しい会計ファイルを作成できません。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(DbPath());
        QDir(Journal()).removeRecursively();
        if (c.booksThere) PutDatabase();
        ASSERT_TRUE(QDir().mkpath(Journal()));
        const QStringList before = Entries();
        const QByteArray bytes = Bytes(DbPath());
        if (!m_lock) m_lock = std::make_unique<InstanceLock>(Folder() + u"/KM.lock"_s);
        ASSERT_EQ(m_lock->TryLock(), InstanceLock::Taken);
        m_shown.clear();
        {
            // The folder takes no new names, for root too.
            ReadOnlyMount readOnly(Folder());
            if (!readOnly.isMounted()) KM_SKIP_OR_FAIL(readOnly.why().toStdString());
            EXPECT_EQ(Start(), 2);
        }
        EXPECT_EQ(Mdl_Main::MainWindow(), nullptr);
        ASSERT_EQ(m_shown.size(), 1u);
        EXPECT_EQ(m_shown[0].title, u"警告"_s);
        EXPECT_EQ(m_shown[0].prompt,
                  QString::fromUtf16(c.lead) +
                      u"「KM.mdb-journal」という名前のフォルダーを別の名前にできません。"
                      u"このフォルダーには書き込めません（読み取り専用か、書き込みが許可されていません）。\n"
                      u"これを別のフォルダーに移してから、もう一度起動してください。"_s +
                      (c.booksThere ? u"\nファイルはどれも変更していません。"_s : QString()));
        EXPECT_EQ(Entries(), before);
        EXPECT_EQ(Bytes(DbPath()), bytes);
    }
}

TEST_F(JournalNameStartTest, AWorkFileKeptWhenAnotherWasChosenIsOfferedAndStaysAsItWas) {
    // The books and their dated copies gone: the work file kept at an earlier choice is the
    // only complete year left. Before, an empty database was made beside it without a word.
    PutDatabase();
    Damage({u"UPDATE \"PersonTable\" SET \"Name\" = '選ばなかった年度' WHERE \"ParentGuid\" = "
            "'{00000000-0000-0000-0000-000000000000}'"_s});
    const QString kept = InFolder(u"Temp20250402120000.mdb"_s);
    ASSERT_TRUE(QFile::rename(DbPath(), kept));
    const QByteArray keptBytes = Bytes(kept);
    const QStringList before = Entries();

    // None chosen: start-up stops and names it.
    {
        RecoveryChoiceAnswer answer(-1);
        EXPECT_EQ(Start(), 2);
        EXPECT_EQ(answer.opened, 1);
        EXPECT_NE(answer.message.indexOf(u"残っているのは以前に選ばなかった入れ替え先のデータだけです。"_s),
                  -1)
            << answer.message.toStdString();
        ASSERT_EQ(answer.files.size(), 1);
        EXPECT_TRUE(
            answer.files[0].startsWith(u"「Temp20250402120000.mdb」以前に選ばなかった入れ替え先のデータ（"_s))
            << answer.files[0].toStdString();
        ASSERT_EQ(m_shown.size(), 1u);
        EXPECT_NE(
            m_shown[0].prompt.indexOf(u"・「Temp20250402120000.mdb」以前に選ばなかった入れ替え先のデータ"_s),
            -1);
        EXPECT_EQ(Entries(), before);
    }
    // Chosen: its year opens, and it stays under its own name as it was.
    m_shown.clear();
    {
        RecoveryChoiceAnswer answer(0);
        ASSERT_EQ(Start(), 0);
        EXPECT_EQ(answer.opened, 1);
    }
    ASSERT_NE(Mdl_Main::MainWindow(), nullptr);
    EXPECT_EQ(Mdl_TableInfoCache::RootGroupName(), u"選ばなかった年度"_s);
    ASSERT_EQ(m_shown.size(), 1u);
    EXPECT_NE(
        m_shown[0].prompt.indexOf(u"以前に選ばなかった入れ替え先のデータ「Temp20250402120000.mdb」を会計"
                                  u"ファイルとして開きます。このファイルは元の名前でも残っています。"_s),
        -1)
        << m_shown[0].prompt.toStdString();
    CloseProgram();
    EXPECT_EQ(Bytes(kept), keptBytes);
    EXPECT_FALSE(Mdl_ImportExport::IsSameFile(kept, DbPath()));
}

TEST_F(JournalNameStartTest, AWorkFileWithASecondNameIsCopiedIntoPlace) {
    ASSERT_TRUE(QDir().mkpath(InFolder(u"elsewhere"_s)));
    PutDatabase();
    const QString other = InFolder(u"elsewhere/year.mdb"_s);
    ASSERT_TRUE(QFile::rename(DbPath(), other));
    const QString work = InFolder(u"Temp.mdb"_s);
    ASSERT_EQ(::link(QFile::encodeName(other).constData(), QFile::encodeName(work).constData()), 0);
    const QByteArray bytes = Bytes(other);

    RecoveryChoiceAnswer answer(0);
    ASSERT_EQ(Start(), 0);
    CloseProgram();

    // The books are a file of their own; the other name keeps its file as it was.
    struct stat books {};
    ASSERT_EQ(::stat(QFile::encodeName(DbPath()).constData(), &books), 0);
    EXPECT_EQ(books.st_nlink, 1u);
    EXPECT_FALSE(Mdl_ImportExport::IsSameFile(DbPath(), other));
    EXPECT_FALSE(QFileInfo::exists(work));
    EXPECT_EQ(Bytes(other), bytes);
    EXPECT_EQ(IntegrityCheck(DbPath()), u"ok"_s);
}

} // namespace journal_name_start_test
