// Backup and restore of the whole database (Mdl_ImportExport.h).
#include "interchange/Mdl_ImportExport.h"

#include "data/Mdl_Ado.h"
#include "data/Mdl_FailureText.h"
#include "data/Mdl_Main.h"
#include "interchange/Mdl_AccountDataExport.h"
#include "interchange/Mdl_AccountDataFile.h"
#include "interchange/Mdl_AccountDataFormat.h"
#include "interchange/Mdl_AccountDataImport.h"
#include "interchange/Mdl_AccountDataImport12.h"
#include "platform/Cp932File.h"
#include "platform/Mdl_Misc_Files.h"
#include "platform/RollbackJournal.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace Mdl_ImportExport {

namespace {

QString& lastFailure() {
    static QString s_text;
    return s_text;
}

int fail(const QString& i_rstReason) {
    lastFailure() = i_rstReason;
    return 2;
}

QString fileName(const QString& i_rstPath) {
    return QFileInfo(i_rstPath).fileName();
}

// The path leads to the file at the target path: the same file under whatever name, or, while
// neither is there, the same name in the same folder.
bool leadsTo(const QString& i_rstPath, const QString& i_rstTarget) {
    if (IsSameFile(i_rstPath, i_rstTarget)) return true;
    const QFileInfo path(i_rstPath);
    const QFileInfo target(i_rstTarget);
    return !i_rstTarget.isEmpty() && !path.exists() && !target.exists() &&
           path.fileName() == target.fileName() && IsSameFile(path.absolutePath(), target.absolutePath());
}

// Why the path may not be the file of a backup or a restore: it is the open database file or
// the work file, under whatever name; "" when it is neither.
QString liveFileReason(const QString& i_rstPath, const QString& i_rstAdvice) {
    const QString database = Mdl_Main::DatabasePath();
    if (leadsTo(i_rstPath, database))
        return QStringLiteral("指定したファイルは、いま開いている会計ファイル（%1）です。")
                   .arg(fileName(database)) +
               i_rstAdvice;
    const QString work = WorkFilePath();
    if (leadsTo(i_rstPath, work))
        return QStringLiteral("指定したファイルは、リストアと新規会計年度で使う作業ファイル（%1）です。")
                   .arg(fileName(work)) +
               i_rstAdvice;
    return QString();
}

// The reader of the file's version, on the work database. An error of the database while
// it reads is a refused file like any other; LastFailure() tells the reader's reason.
int readDataText(int i_loVersion, ado::ConnectionPtr& i_robWorkCnc, const QString& i_rstText) {
    try {
        switch (i_loVersion) {
        case 1:
            if (Mdl_AccountDataImport12::ReadAccountData12(i_robWorkCnc, i_rstText) == 0) return 0;
            return fail(QStringLiteral("旧バージョンのデータとして読めない行があります。"));
        case 2:
            if (Mdl_AccountDataImport::ReadAccountData(i_robWorkCnc, i_rstText) == 0) return 0;
            return fail(Mdl_AccountDataImport::LastError());
        default:
            return fail(QStringLiteral("データファイルではありません。"));
        }
    } catch (const std::exception& e) {
        return fail(Mdl_FailureText::FailureReason(e));
    }
}

// Why a backup text that its reader took whole is no complete file: a backup cut short at a
// line end would read as a smaller database. "" for a complete one.
QString cutReason(const QString& i_rstText) {
    const std::optional<QStringList> missing = Mdl_AccountDataFormat::MissingAtCut(i_rstText);
    if (!missing) return QString();
    if (missing->isEmpty())
        return QStringLiteral("ファイルが途中で切れています（ファイルの最後に空行がありません）。");
    return QStringLiteral("ファイルが途中で切れています（「%1」の区分がありません）。")
        .arg(missing->join(QStringLiteral("」「")));
}

} // namespace

QString LastFailure() {
    return lastFailure();
}

QString SwapFailure(SwapOutcome i_enOutcome, const QString& i_rstNewFile, JournalRetry i_enRetry) {
    switch (i_enOutcome) {
    case SwapOutcome::Replaced:
        return QString();
    case SwapOutcome::Refused:
        return QStringLiteral(
            "作業ファイルを他のプログラムが使用しているため、会計ファイルと入れ替えられませんでした。");
    case SwapOutcome::DatabaseInUse:
        return QStringLiteral("会計ファイルを他のプログラムが使用しているため、入れ替えられませんでした。"
                              "元のデータのままです。");
    case SwapOutcome::NotRenamed:
        if (!SwapReason().isEmpty())
            return QStringLiteral("会計ファイルを入れ替えられませんでした。%1元のデータのままです。")
                .arg(SwapReason());
        return QStringLiteral("会計ファイルを入れ替えられませんでした（ファイル名を変更できません）。"
                              "元のデータのままです。");
    case SwapOutcome::JournalLeft:
        if (SwapDetail() == RollbackJournal::Of(i_rstNewFile))
            return QStringLiteral("作業ファイルの横に%1があるため、"
                                  "会計ファイルと入れ替えられませんでした。元のデータのままです。")
                .arg(DescribeAtJournalName(SwapDetail()));
        return QStringLiteral("会計ファイルの横にある%1を別の名前にできないため、"
                              "入れ替えられませんでした。%2元のデータのままです。\n"
                              "これを別のフォルダーに移してから、もう一度実行してください。")
            .arg(DescribeAtJournalName(SwapDetail()), SwapReason());
    case SwapOutcome::JournalNotPlayed:
        return QStringLiteral("会計ファイルの横に途中で終わった保存の記録「%1」があり、"
                              "これを会計ファイルに戻せないため、入れ替えられませんでした。%2"
                              "元のデータのままです。\n%3")
            .arg(fileName(SwapDetail()), SwapReason(),
                 // The advice follows what stops it as it stands now: the journal itself, or
                 // the books and their folder.
                 RollbackJournal::PlaybackError(SwapDetail()) != 0
                     ? QStringLiteral("「%1」を読み書きできるようにしてから、%2")
                           .arg(fileName(SwapDetail()),
                                i_enRetry == JournalRetry::AfterRestart
                                    ? QStringLiteral("プログラムを終了して、もう一度起動してください。"
                                                     "起動するときに、保存の前の状態に戻します。"
                                                     "そのあとで、もう一度実行してください。")
                                    : QStringLiteral("もう一度実行してください。"))
                     : QStringLiteral("会計ファイルとそれがあるフォルダーに書き込めるか確認してから、"
                                      "もう一度実行してください。"));
    case SwapOutcome::NewDatabaseRefused:
        // A year without a cash book or a tree's root would open with its windows shut; the
        // user is told what it lacks.
        if (const std::optional<QStringList> missing = MissingForProgram(i_rstNewFile);
            missing && !missing->isEmpty())
            return QStringLiteral("読み込んだデータには%1がないため、会計ファイルとして使えません。"
                                  "元のデータのままです。")
                .arg(missing->join(QStringLiteral("・")));
        return QStringLiteral("読み込んだデータは会計ファイルとして開けませんでした。元のデータのままです。");
    case SwapOutcome::NotReopened:
        return QStringLiteral(
            "会計ファイルを開き直せませんでした。プログラムを終了して、起動し直してください。");
    }
    return QString();
}

QString DescribeAtJournalName(const QString& i_rstPath) {
    const QString name = fileName(i_rstPath);
    const QFileInfo standing(i_rstPath);
    if (standing.isSymLink())
        return standing.exists()
                   ? QStringLiteral("「%1」という名前のリンク").arg(name)
                   : QStringLiteral("「%1」という名前のリンク（リンク先がありません）").arg(name);
    if (standing.isDir()) return QStringLiteral("「%1」という名前のフォルダー").arg(name);
    if (RollbackJournal::CannotBeAJournal(i_rstPath))
        return QStringLiteral("「%1」という名前の特殊なファイル").arg(name);
    return QStringLiteral("途中で終わった保存の記録「%1」").arg(name);
}

std::optional<SetAsideEntry> SetAsideAtJournalName(const QString& i_rstPath, QString* o_rstReason,
                                                   const RollbackJournal::Standing* i_pLooked) {
    SetAsideEntry entry{DescribeAtJournalName(i_rstPath), QString(),
                        i_pLooked ? i_pLooked->IsFile() : !RollbackJournal::CannotBeAJournal(i_rstPath)};
    const std::optional<QString> renamed = RollbackJournal::SetAside(i_rstPath, o_rstReason, i_pLooked);
    if (!renamed) return std::nullopt;
    entry.Now = *renamed;
    return entry;
}

QString SetAsideText(const QList<SetAsideEntry>& i_rAside, const QString& i_rstKeptFrom) {
    QStringList journals;
    QString note;
    for (const SetAsideEntry& entry : i_rAside) {
        if (entry.Journal)
            journals << fileName(entry.Now);
        else
            note += QStringLiteral("%1は、「%2」という名前に変えて残しました。")
                        .arg(entry.Was, fileName(entry.Now));
    }
    if (!journals.isEmpty())
        note.prepend(QStringLiteral("途中で終わった保存の記録は、%1には使わず「%2」として残しました。")
                         .arg(i_rstKeptFrom, journals.join(QStringLiteral("」「"))));
    return note;
}

bool IsSameFile(const QString& i_rstPathA, const QString& i_rstPathB) {
    if (i_rstPathA.isEmpty() || i_rstPathB.isEmpty()) return false;
    struct stat a {};
    struct stat b {};
    if (::stat(QFile::encodeName(i_rstPathA).constData(), &a) != 0 ||
        ::stat(QFile::encodeName(i_rstPathB).constData(), &b) != 0)
        return false;
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

int ExportFile(const QString& i_rstPath) {
    lastFailure().clear();
    if (i_rstPath.size() < 3) return fail(QStringLiteral("ファイル名が正しくありません。"));
    // Written over the database file, the backup would replace the books themselves.
    const QString live = liveFileReason(i_rstPath, QStringLiteral("別のファイル名を指定してください。"));
    if (!live.isEmpty()) return fail(live);
    try {
        // The text goes into a new file beside the target as it is made; the old file stays
        // until the new one is complete and on disk.
        Cp932File file = Mdl_AccountDataFile::OpenDataFile(i_rstPath);
        if (Mdl_AccountDataExport::WriteAccountData(Mdl_Main::Connection(), file) != 0)
            return fail(Mdl_AccountDataExport::LastError());
        if (Mdl_Misc::IsFileLocked(i_rstPath))
            return fail(QStringLiteral("指定したファイルを他のプログラムが使用しています。"));
        if (Mdl_AccountDataFile::CommitDataFile(file) != 0) return fail(Mdl_AccountDataFile::LastError());
    } catch (const std::exception& e) {
        return fail(Mdl_FailureText::FailureReason(e));
    }
    return 0;
}

int ImportFile(const QString& i_rstPath) {
    lastFailure().clear();
    // The work file is emptied before the read: a backup kept under its name would be lost.
    const QString live = liveFileReason(
        i_rstPath,
        QStringLiteral("バックアップファイルを別の名前でコピーしてから、そのファイルを指定してください。"));
    if (!live.isEmpty()) return fail(live);
    const int version = GetDataFileVersion(i_rstPath);
    if (version == 0) return fail(QStringLiteral("データファイルではありません。"));

    ado::ConnectionPtr work;
    try {
        // Refused, the restore leaves the main window to read the books again, which a journal
        // that stops the restore stops too: its advice goes by a new start.
        if (OpenWorkDatabase(work) != 0) return fail(WorkFileRefusal(JournalRetry::AfterRestart));
        QString text;
        int read = 2;
        if (Mdl_AccountDataFile::ReadDataFile(i_rstPath, text) != 0)
            fail(Mdl_AccountDataFile::LastError());
        else
            read = readDataText(version, work, text);
        // A fault the reader finds is told as it is; only a file it reads whole may be cut.
        if (const QString cut = read == 0 && version == 2 ? cutReason(text) : QString(); !cut.isEmpty())
            read = fail(cut);
        text = QString(); // not needed while the files are swapped
        Mdl_Ado::CloseConnection(work);
        if (read != 0) return 2;
        const SwapOutcome outcome = SwapDatabase(WorkFilePath());
        if (outcome != SwapOutcome::Replaced) {
            const QString reason = SwapFailure(outcome, WorkFilePath(), JournalRetry::AfterRestart);
            DiscardWorkFile();
            return fail(reason);
        }
    } catch (const std::exception& e) {
        Mdl_Ado::CloseConnection(work);
        return fail(Mdl_FailureText::FailureReason(e));
    }
    return 0;
}

} // namespace Mdl_ImportExport
