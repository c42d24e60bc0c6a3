// The user's texts of start-up's recovery (Mdl_ImportExport_Recovery.h,
// Mdl_ImportExport_RecoverySteps.h): what start-up found, did, and could not do, in Japanese.
#include "interchange/Mdl_ImportExport_RecoverySteps.h"

#include "platform/FileCommit.h"
#include "platform/RollbackJournal.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <cerrno>

namespace Mdl_ImportExport {

namespace {

// Files named one a line in a message box: more would push its button off the screen (every
// restore and new year leaves a dated copy, and nothing removes them).
constexpr qsizetype FilesNamedInAMessage = 10;

// The kind of a candidate, in the user's words.
QString kindText(BooksCandidate::Kind i_enKind) {
    // Only WorkFile and KeptWorkFile return inside the switch; DatedCopy breaks out to the return
    // below it, so any value outside the first two cases also gets the dated-copy wording.
    switch (i_enKind) {
    case BooksCandidate::Kind::WorkFile:
        return QStringLiteral("入れ替え先のデータ");
    case BooksCandidate::Kind::KeptWorkFile:
        return QStringLiteral("以前に選ばなかった入れ替え先のデータ");
    case BooksCandidate::Kind::DatedCopy:
        break;
    }
    return QStringLiteral("以前のデータ");
}

// Whose the journal beside an unread file is could not be told (SQLite could not play it):
// both routes, the file without its journal perhaps holding part of a save cut short. Beside a
// link, its journal lies by the file it leads to (i_blLinked).
QString unreadRoutesText(const QString& i_rstDatabasePath, bool i_blLinked) {
    // %1 and %2 are the names the user must copy the file and its journal to (the books' name and
    // the books' journal name), so that the next start plays the journal. Both routes are given
    // because the journal's owner is Unknown. %3 is empty unless one of the unread files is a
    // link.
    return QStringLiteral("\n途中で終わった保存の記録がそのファイルのものなら、そのファイルを「%1」、"
                          "保存の記録を「%2」という名前でコピーしてから、もう一度起動してください。"
                          "起動するときに、保存の前の状態に戻します。"
                          "そうでなければ、ファイルの横%3にあるものを別のフォルダーに移してから、"
                          "もう一度起動してください。移したあとのそのファイルには、"
                          "途中で終わった保存の一部が書き込まれているかもしれません。")
        .arg(ShownName(i_rstDatabasePath), ShownName(RollbackJournal::Of(i_rstDatabasePath)),
             i_blLinked ? QStringLiteral("（リンクのときはリンク先の横）") : QString());
}

// Every journal beside an unread file is none of its own: moved away, the file opens as it is.
QString notItsJournalRouteText() {
    // UnreadText adds this route once when any unread file's journal is Another's or records
    // Nothing.
    return QStringLiteral("\nファイルの横にある保存の記録を別のフォルダーに移してから、"
                          "もう一度起動してください。そのファイルを会計データとして開けるようになります。");
}

// The file is damaged with its journal played and without: neither opens it.
QString damagedRouteText() {
    // UnreadText adds this route once when any unread file is Damaged. Both files are moved
    // unchanged, so the file and its journal are kept together.
    return QStringLiteral(
        "\n壊れているファイルは、会計データとして開けません。そのファイルと横にある保存の記録を、"
        "どちらも変えずに別のフォルダーに移してから、もう一度起動してください。"
        "ほかのファイルか、新しい空の会計ファイルで起動します。");
}

// The candidate as it is, without what choosing it would do: its name, kind, last write, fiscal
// year and line items; for one with its own journal, which journal and the books as played.
QString describeFile(const BooksCandidate& i_rstCandidate) {
    // ReadBooks takes the first four characters of the earliest StartDate, so "2023-04-01
    // 00:00:00" gives 2023 and the "2023年度" wording. A missing or non-numeric date converts to 0,
    // which takes the unknown-year wording.
    const QString year = i_rstCandidate.FiscalYear > 0
                             ? QStringLiteral("%1年度").arg(i_rstCandidate.FiscalYear)
                             : QStringLiteral("年度不明");
    const QString written = i_rstCandidate.LastWritten.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
    // The Japanese locale groups digits, so 12345 line items are shown as "12,345".
    const QString items = QLocale(QLocale::Japanese).toString(i_rstCandidate.LineItems);
    // A Journal is set only on books that TryJournal played, so the year and item count shown are
    // those of the played copy. The last-write time is still that of the file.
    if (!i_rstCandidate.Journal.isEmpty())
        return QStringLiteral("「%1」%2を、横にある途中で終わった保存の記録「%3」で\n"
                              "保存の前の状態に戻したもの（最終更新 %4、戻したあと %5、明細 %6件）")
            .arg(ShownName(i_rstCandidate.Path), kindText(i_rstCandidate.What),
                 ShownName(i_rstCandidate.Journal), written, year, items);
    return QStringLiteral("「%1」%2（最終更新 %3、%4、明細 %5件）")
        .arg(ShownName(i_rstCandidate.Path), kindText(i_rstCandidate.What), written, year, items);
}

// What the user can do to open one of the candidates not chosen: a file as it lies is copied
// under the database's name; one with its own journal is copied with the journal under the
// journal's name (opening plays it back; alone it holds part of the save cut short), or chosen
// in the window at the next start.
QString notChosenRoutesText(const QString& i_rstDatabasePath, const QList<BooksCandidate>& i_rstCandidates) {
    // Each candidate with its own journal gets a sentence naming both copies to make. The
    // candidates as they lie share one sentence, added after those.
    const QString books = ShownName(i_rstDatabasePath);
    QString routes;
    bool asTheyLie = false;
    for (const BooksCandidate& candidate : i_rstCandidates) {
        if (candidate.Journal.isEmpty()) {
            asTheyLie = true;
            continue;
        }
        routes += QStringLiteral("\n「%1」を保存の前の状態に戻したものを使うときは、「%1」を「%2」、"
                                 "「%3」を「%4」という名前でコピーしてから、もう一度起動してください。"
                                 "起動するときに、保存の前の状態に戻します。"
                                 "「%1」だけをコピーすると、途中で終わった保存の一部が"
                                 "書き込まれたままになり、壊れていて開けないか、正しくないデータが開きます。"
                                 "次に起動するときに、選ぶ画面でこのファイルを選ぶこともできます。")
                      .arg(ShownName(candidate.Path), books, ShownName(candidate.Journal),
                           ShownName(RollbackJournal::Of(i_rstDatabasePath)));
    }
    // With no journal sentence before it, the shared sentence asks the user to pick a file.
    // Otherwise it speaks of "another file". For example, one played copy plus two plain dated
    // copies gives one journal sentence followed by the "another file" sentence.
    if (asTheyLie)
        routes +=
            (routes.isEmpty() ? QStringLiteral("\n使うファイルを選んで「%1」という名前でコピーしてから、"
                                               "もう一度起動してください。")
                              : QStringLiteral("\nほかのファイルを使うときは、そのファイルを「%1」という"
                                               "名前でコピーしてから、もう一度起動してください。"))
                .arg(books);
    return routes;
}

} // namespace

// QFileInfo::fileName keeps only the part after the last separator, so a path ending in a
// separator shows as "".
QString ShownName(const QString& i_rstPath) {
    return QFileInfo(i_rstPath).fileName();
}

// Only Stop and Message are set; every other member of Recovery keeps its default.
Recovery Stopped(const QString& i_rstText) {
    Recovery recovery;
    recovery.Stop = true;
    recovery.Message = i_rstText;
    return recovery;
}

// Each change already begins with "\n" and is returned as it is. The separator comes only before
// the "no file was changed" sentence. Callers that put this right after a sentence pass an empty
// separator.
QString ChangesOrNone(const QString& i_rstChanges, const QString& i_rstSeparator) {
    return i_rstChanges.isEmpty() ? i_rstSeparator + QStringLiteral("ファイルはどれも変更していません。")
                                  : i_rstChanges;
}

// Stuck names what stands at the journal's name and Why gives the reason. The sentence telling the
// user to move it out of the folder follows.
QString CannotSetAsideText(const Clearing& i_rClearing) {
    return QStringLiteral("%1を別の名前にできません。%2\n"
                          "これを別のフォルダーに移してから、もう一度起動してください。")
        .arg(i_rClearing.Stuck, i_rClearing.Why);
}

// The same refusal without the instruction to move it, for a candidate's journal name.
QString CandidateStuckText(const Clearing& i_rClearing) {
    return QStringLiteral("%1を別の名前にできません。%2").arg(i_rClearing.Stuck, i_rClearing.Why);
}

// A journal lying in a folder other than i_rstBeside's folder is named with that folder. For
// example, with beside "/a/b.mdb" and journal "/c/b.mdb-journal", the entry names "/c" in native
// separators. With no beside there are no folder notes. Entries are joined with "と".
QString AtJournalNamesText(const QStringList& i_rstJournals, const QString& i_rstBeside) {
    const QString folder = i_rstBeside.isEmpty() ? QString() : QFileInfo(i_rstBeside).absolutePath();
    QStringList found;
    for (const QString& journal : i_rstJournals) {
        const QString journalFolder = QFileInfo(journal).absolutePath();
        found << DescribeAtJournalName(journal) + (folder.isEmpty() || journalFolder == folder
                                                       ? QString()
                                                       : QStringLiteral("（リンク先のフォルダー（%1）の中）")
                                                             .arg(QDir::toNativeSeparators(journalFolder)));
    }
    return QStringLiteral("%1があります").arg(found.join(QStringLiteral("と")));
}

// Nothing, Damaged and Untried each get their own ending, and only Untried appends i_rstWhy.
// Another, Unknown and any other value reach the default wording after the switch.
QString NotItsJournalText(const QString& i_rstJournal, JournalOwner i_enOwner, const QString& i_rstWhy) {
    const QString found = AtJournalNamesText({i_rstJournal});
    switch (i_enOwner) {
    case JournalOwner::Nothing:
        return found + QStringLiteral("が、このファイルを変えるものは何も記録されていません");
    case JournalOwner::Damaged:
        return found +
               QStringLiteral("が、このファイルは、それで保存の前の状態に戻しても戻さなくても壊れています");
    case JournalOwner::Untried:
        return found + QStringLiteral("が、このファイルのものかを確かめられません。") + i_rstWhy;
    default:
        break;
    }
    return found + QStringLiteral("が、このファイルのものではありません（このファイルに戻すと壊れます）");
}

// The checks run in order: a cut-short build first, then a new name, then a failed rename. So a
// cut-short build is reported as left alone even when KeptAs is set. Every non-empty result ends
// with "。", which DescribeList relies on.
QString KeptNote(const PassedOver& i_rPassed) {
    if (i_rPassed.CutShortBuild)
        return QStringLiteral("そのまま残しましたが、作成が途中で終わった入れ替え先のデータのため、"
                              "次のリストアまたは新規会計年度で消えます。");
    if (!i_rPassed.KeptAs.isEmpty())
        return QStringLiteral("「%1」という名前に変えて残しました。").arg(ShownName(i_rPassed.KeptAs));
    if (!i_rPassed.NotKept.isEmpty())
        return QStringLiteral("別の名前にできませんでした。%1"
                              "次のリストアまたは新規会計年度で消えるため、別の場所にコピーしてください。")
            .arg(i_rPassed.NotKept);
    return QString();
}

// The note starts with "\n" so it can be appended directly after the notice's earlier sentences.
QString PassedOverWorkFileNote(const PassedOver& i_rPassed) {
    return QStringLiteral("\n「%1」は%2。このファイルは使わず、%3")
        .arg(ShownName(i_rPassed.Path), i_rPassed.Why, KeptNote(i_rPassed));
}

QString MakeRoomText(qint64 i_inBytes) {
    // Always in megabytes, never rounded down: a figure rounded to the nearest gigabyte may
    // leave the user short of room.
    constexpr qint64 megabyte = 1024 * 1024;
    // The byte count is divided by a megabyte with ceiling rounding: 1 byte asks for 1 MB, and
    // 1048577 bytes asks for 2 MB.
    return QStringLiteral("%1 MB以上の空きを作ってから、もう一度起動してください。")
        .arg(QLocale(QLocale::Japanese).toString((i_inBytes + megabyte - 1) / megabyte));
}

// Only a reason equal to FileCommit's text for ENOSPC or EACCES gets the folder lead and an
// instruction. Any other reason, EPERM included, is returned unchanged.
QString NotPutInPlaceText(const QString& i_rstReason, const QString& i_rstDatabase, qint64 i_inRoom) {
    const QString cannot = QStringLiteral("フォルダー（%1）に会計ファイルを作れません。")
                               .arg(QDir::toNativeSeparators(QFileInfo(i_rstDatabase).absolutePath()));
    if (i_rstReason == FileCommit::ErrnoReason(ENOSPC)) return cannot + i_rstReason + MakeRoomText(i_inRoom);
    if (i_rstReason == FileCommit::ErrnoReason(EACCES))
        return cannot + i_rstReason + QStringLiteral("書き込めるようにしてから、もう一度起動してください。");
    return i_rstReason;
}

// EACCES and EPERM get the not-permitted wording. Any other errno is shown as its number.
QString UnlistedFolderText(const QString& i_rstDatabasePath, const QString& i_rstFolder, int i_inError) {
    const QString folder = QDir::toNativeSeparators(i_rstFolder);
    const QString why = i_inError == EACCES || i_inError == EPERM
                            ? QStringLiteral("読み取りが許可されていません")
                            : QStringLiteral("エラー番号 %1").arg(i_inError);
    return QStringLiteral("会計ファイル（%1）が見つかりません。\n"
                          "フォルダー（%2）の中を読めないため（%3）、以前のデータが残っているかを"
                          "確かめられません。起動を中止しました。ファイルはどれも変更していません。\n"
                          "フォルダー（%2）の中を読めるようにしてから、もう一度起動してください。")
        .arg(ShownName(i_rstDatabasePath), folder, why);
}

// Candidates are listed before the files passed over, and the cap of ten counts both together. For
// example, 13 lines keep the first 10 and add "ほか3個のファイル". chopped(1) drops the kept note's final
// "。" so the note ends inside the parentheses.
QString DescribeList(const BooksLook& i_rstLook) {
    QStringList lines;
    for (const BooksCandidate& books : i_rstLook.Candidates)
        lines << QStringLiteral("・") + describeFile(books);
    for (const PassedOver& passed : i_rstLook.Passed) {
        const QString kept = KeptNote(passed);
        lines << QStringLiteral("・「%1」（会計データとして開けません：%2%3）")
                     .arg(ShownName(passed.Path), passed.Why,
                          kept.isEmpty() ? QString() : QStringLiteral("。") + kept.chopped(1));
    }
    if (lines.size() > FilesNamedInAMessage) {
        const qsizetype more = lines.size() - FilesNamedInAMessage;
        lines.resize(FilesNamedInAMessage);
        lines << QStringLiteral("・ほか%1個のファイル").arg(more);
    }
    return lines.join(QLatin1Char('\n'));
}

// Only the first ten passed files are named, and the rest are counted in one sentence. An empty
// Passed list gives "". A file with no kept note is said to be left as it was.
QString PassedOverNote(const BooksLook& i_rstLook) {
    QString note;
    for (qsizetype i = 0; i < i_rstLook.Passed.size() && i < FilesNamedInAMessage; ++i) {
        const PassedOver& passed = i_rstLook.Passed[i];
        const QString kept = KeptNote(passed);
        note += QStringLiteral("\n「%1」は%2。このファイルは使わず、%3")
                    .arg(ShownName(passed.Path), passed.Why,
                         kept.isEmpty() ? QStringLiteral("そのまま残しました。") : kept);
    }
    if (const qsizetype more = i_rstLook.Passed.size() - FilesNamedInAMessage; more > 0)
        note +=
            QStringLiteral("\nほか%1個のファイルも会計データとして開けないため、使わずにそのまま残しました。")
                .arg(more);
    return note;
}

// An empty i_rstKept means the rename failed. i_rstWhy then says why, and the user is told to copy
// the file elsewhere.
QString UnchosenWorkFileNote(const QString& i_rstWork, const QString& i_rstKept, const QString& i_rstWhy) {
    if (i_rstKept.isEmpty())
        return QStringLiteral("\n選ばなかった入れ替え先のデータ「%1」は、別の名前にできませんでした。%2"
                              "次のリストアまたは新規会計年度で消えるため、別の場所にコピーしてください。")
            .arg(ShownName(i_rstWork), i_rstWhy);
    return QStringLiteral("\n選ばなかった入れ替え先のデータ「%1」は「%2」という名前で残しました。")
        .arg(ShownName(i_rstWork), ShownName(i_rstKept));
}

QString NotPutBackText(const QString& i_rstDatabasePath, const QString& i_rstSource) {
    return MissingDatabaseLead(i_rstDatabasePath) +
           QStringLiteral("「%1」を会計ファイルとして戻せませんでした。").arg(ShownName(i_rstSource));
}

QString ChangedSinceTheLookText(const QString& i_rstFailed, const QString& i_rstChanges) {
    return i_rstFailed + QStringLiteral("このファイルは、確認したあとに変更されています。") +
           ChangesOrNone(i_rstChanges);
}

// Three wordings are possible. For a played journal, both originals are said to remain unchanged.
// For the work file, there is no sentence about a file remaining under its old name. For any other
// kind, the file is said to remain under its original name as well.
QString PutBackText(const QString& i_rstDatabasePath, const BooksCandidate& i_rstCandidate,
                    const QString& i_rstChanges) {
    const QString source = ShownName(i_rstCandidate.Path);
    if (!i_rstCandidate.Journal.isEmpty())
        return MissingDatabaseLead(i_rstDatabasePath) +
               QStringLiteral("%1「%2」を、途中で終わった保存の記録「%3」で保存の前の状態に戻して、"
                              "会計ファイルとして開きます。「%2」と「%3」は、元のまま残っています。")
                   .arg(kindText(i_rstCandidate.What), source, ShownName(i_rstCandidate.Journal)) +
               i_rstChanges;
    return MissingDatabaseLead(i_rstDatabasePath) +
           (i_rstCandidate.What == BooksCandidate::Kind::WorkFile
                ? QStringLiteral("入れ替え先のデータ（%1）を会計ファイルとして開きます。").arg(source)
                : QStringLiteral("%1「%2」を会計ファイルとして開きます。"
                                 "このファイルは元の名前でも残っています。")
                      .arg(kindText(i_rstCandidate.What), source)) +
           i_rstChanges;
}

// The lead ends with "\n", so the note follows on its own line.
QString NewBooksText(const QString& i_rstDatabasePath, const QString& i_rstNote) {
    return QStringLiteral("会計ファイル（%1）が見つからないため、新しい空の会計ファイルを作成します。\n")
               .arg(ShownName(i_rstDatabasePath)) +
           i_rstNote;
}

// i_rstDone goes on its own line only when it is non-empty, so the text never ends in a stray
// newline.
QString NewBooksStoppedText(const QString& i_rstDatabasePath, const Clearing& i_rClearing,
                            const QString& i_rstDone) {
    return QStringLiteral("会計ファイル（%1）が見つかりません。\n").arg(ShownName(i_rstDatabasePath)) +
           QStringLiteral("新しい会計ファイルを作成できません。") + CannotSetAsideText(i_rClearing) +
           (i_rstDone.isEmpty() ? QString() : QLatin1Char('\n') + i_rstDone);
}

// When something stays in place, start-up cannot go on, and an empty i_rstDone turns into "no file
// was changed". When everything was cleared, the heading is followed by what was done and start-up
// continues.
QString BesideBooksText(const QString& i_rstDatabasePath, const Clearing& i_rClearing,
                        const QString& i_rstDone) {
    const QString books = ShownName(i_rstDatabasePath);
    if (!i_rClearing.cleared())
        return QStringLiteral("会計ファイル（%1）の横に、開いたり保存したりするのを妨げるものがあるため、"
                              "起動できません。")
                   .arg(books) +
               CannotSetAsideText(i_rClearing) +
               (i_rstDone.isEmpty() ? QStringLiteral("\nファイルはどれも変更していません。")
                                    : QLatin1Char('\n') + i_rstDone);
    return QStringLiteral("会計ファイル（%1）の横に、開いたり保存したりするのを妨げるものがありました。\n")
               .arg(books) +
           i_rstDone;
}

// For a played candidate, the description adds that the original file and its journal stay
// unchanged and that the played copy becomes the books.
QString DescribeCandidate(const BooksCandidate& i_rstCandidate) {
    if (i_rstCandidate.Journal.isEmpty()) return describeFile(i_rstCandidate);
    return describeFile(i_rstCandidate) +
           QStringLiteral("\n「%1」と「%2」は変えずに、戻したコピーを会計ファイルにします。")
               .arg(ShownName(i_rstCandidate.Path), ShownName(i_rstCandidate.Journal));
}

// The wording depends on the count: one candidate, two, or anything else (an empty list included)
// takes the third branch.
QString ChoiceQuestion(const QList<BooksCandidate>& i_rstCandidates) {
    QString question;
    if (i_rstCandidates.size() == 1)
        question = QStringLiteral("残っているのは%1だけです。これが会計データの最新のものかは、"
                                  "ファイルからは確かめられません。")
                       .arg(kindText(i_rstCandidates.first().What));
    else if (i_rstCandidates.size() == 2)
        question = QStringLiteral("どちらが新しい会計データかは、ファイルの日時からは確かめられません。");
    else
        question =
            QStringLiteral("どれが新しい会計データかは、ファイルの日時や名前の日付からは確かめられません。");
    return question + QStringLiteral("会計ファイルとして開くファイルを選んでください。\n"
                                     "選ばなかったファイルは、そのまま残ります。");
}

// The lead ends with "\n" and begins most texts that stop start-up or report the file taken.
QString MissingDatabaseLead(const QString& i_rstDatabasePath) {
    return QStringLiteral("会計ファイル（%1）が見つかりません。"
                          "会計ファイルの入れ替え（リストアまたは新規会計年度）が途中で終わった"
                          "おそれがあります。\n")
        .arg(ShownName(i_rstDatabasePath));
}

// An empty separator puts the "nothing changed" sentence right after the held-file sentence,
// before the instruction to close the other program.
QString HeldFileText(const QString& i_rstDatabasePath, const QString& i_rstHeldPath,
                     const QString& i_rstChanges) {
    return MissingDatabaseLead(i_rstDatabasePath) +
           QStringLiteral("代わりとなる「%1」を他のプログラムが使用しているため、起動できません。")
               .arg(ShownName(i_rstHeldPath)) +
           ChangesOrNone(i_rstChanges, QString()) +
           QStringLiteral("\nそのプログラムを終了してから、もう一度起動してください。");
}

// i_rstWhy comes first and is expected to end as a sentence; the wording does not add a "。" after
// it.
QString UnreadableFileText(const QString& i_rstDatabasePath, const QString& i_rstPath,
                           const QString& i_rstWhy, const QString& i_rstChanges) {
    return MissingDatabaseLead(i_rstDatabasePath) + i_rstWhy +
           QStringLiteral("このファイルが会計データの代わりとなるかもしれないため、起動を中止しました。") +
           ChangesOrNone(i_rstChanges, QString()) +
           QStringLiteral("\n「%1」を読めるようにしてから、もう一度起動してください。")
               .arg(ShownName(i_rstPath));
}

QString NoneUsableText(const QString& i_rstDatabasePath, const BooksLook& i_rstLook) {
    return MissingDatabaseLead(i_rstDatabasePath) +
           QStringLiteral("次のファイルは会計データとして開けないため、新しい空の会計ファイルを作成します。"
                          "これらのファイルは消さずに残します。\n") +
           DescribeList(i_rstLook);
}

// The folder shown is the Real path's folder, where the look listed the files. A link therefore
// names its target's folder, while the routes name the database by its own path.
QString NotChosenText(const Mdl_Misc::ResolvedPath& i_rDatabase, const BooksLook& i_rstLook,
                      const QString& i_rstChanges) {
    return MissingDatabaseLead(i_rDatabase.Path) +
           QStringLiteral("開くファイルが選ばれなかったため、起動を中止しました。") +
           ChangesOrNone(i_rstChanges, QString()) +
           QStringLiteral("\nフォルダー（%1）には次のファイルがあります。\n")
               .arg(QDir::toNativeSeparators(QFileInfo(i_rDatabase.Real).absolutePath())) +
           DescribeList(i_rstLook) + notChosenRoutesText(i_rDatabase.Path, i_rstLook.Candidates);
}

// At most ten files are named, and "。" is added only to reasons that lack one.
QString UnreadText(const QString& i_rstDatabasePath, const QList<PassedOver>& i_rstUnread,
                   const QString& i_rstChanges) {
    QStringList lines;
    for (qsizetype i = 0; i < i_rstUnread.size() && i < FilesNamedInAMessage; ++i)
        lines << QStringLiteral("・「%1」：%2%3")
                     .arg(ShownName(i_rstUnread[i].Path), i_rstUnread[i].Why,
                          i_rstUnread[i].Why.endsWith(QStringLiteral("。")) ? QString()
                                                                            : QStringLiteral("。"));
    if (const qsizetype more = i_rstUnread.size() - FilesNamedInAMessage; more > 0)
        lines << QStringLiteral("・ほか%1個のファイル").arg(more);
    // any is true when some unread file's Journal owner is among the given owners. Each route text
    // is added at most once, in the order Unknown, Damaged, then Another or Nothing. Untried gets
    // no route here, since its Why already says what to do.
    const auto any = [&](std::initializer_list<JournalOwner> i_rstOwners) {
        return std::any_of(i_rstUnread.begin(), i_rstUnread.end(), [&](const PassedOver& i_rPassed) {
            return std::find(i_rstOwners.begin(), i_rstOwners.end(), i_rPassed.Journal) != i_rstOwners.end();
        });
    };
    // One linked file is enough to add the link note to the Unknown route.
    const bool linked = std::any_of(i_rstUnread.begin(), i_rstUnread.end(), [](const PassedOver& i_rPassed) {
        return QFileInfo(i_rPassed.Path).isSymLink();
    });
    return MissingDatabaseLead(i_rstDatabasePath) +
           QStringLiteral("次のファイルは会計データかもしれませんが、横にあるもののため、"
                          "ファイルを変えずには開けません。起動を中止しました。\n") +
           lines.join(QLatin1Char('\n')) + ChangesOrNone(i_rstChanges) +
           (any({JournalOwner::Unknown}) ? unreadRoutesText(i_rstDatabasePath, linked) : QString()) +
           (any({JournalOwner::Damaged}) ? damagedRouteText() : QString()) +
           (any({JournalOwner::Another, JournalOwner::Nothing}) ? notItsJournalRouteText() : QString());
}

} // namespace Mdl_ImportExport
