#include "data/Mdl_FailureText.h"

#include "data/Mdl_ColumnCaptions.h"
#include "data/Mdl_Main.h"
#include "platform/ado/Ado.h"
#include "platform/Mdl_Misc_Files.h"
#include "platform/Mdl_Misc_Links.h"
#include "platform/RollbackJournal.h"

#include <QFileInfo>

#include <cerrno>
#include <new>
#include <stdexcept>

namespace Mdl_FailureText {

namespace {
const QString kHeld = QStringLiteral("データベースファイルを他のプログラムが使用しています。");

// SQLite reports a hot journal it cannot open for reading and writing as a file it cannot open
// (SQLITE_CANTOPEN), which reads as write-protected books: where the books' journal is what
// stops it, the journal is named and why, then what to do (i_rstThen, its %1 the journal's
// name). "" otherwise.
QString booksJournalReason(const QString& i_rstThen) {
    const QString database = Mdl_Main::DatabasePath();
    if (database.isEmpty()) return QString();
    const QString journal = RollbackJournal::Of(Mdl_Misc::RealFilePath(database));
    const int error = RollbackJournal::PlaybackError(journal);
    if (error == 0) return QString();
    const QString name = QFileInfo(journal).fileName();
    return QStringLiteral(
               "会計ファイルの横に途中で終わった保存の記録「%1」があり、これを会計ファイルに戻せません。")
               .arg(name) +
           JournalFailureReason(journal, error) + i_rstThen.arg(name);
}
// What keeps the books from being written, named: their journal (booksJournalReason), the
// books themselves, or their folder, where SQLite keeps and removes the journal. "" when none
// of them does.
QString booksAccessReason(const QString& i_rstJournalThen) {
    if (const QString journal = booksJournalReason(i_rstJournalThen); !journal.isEmpty()) return journal;
    const QString database = Mdl_Main::DatabasePath();
    if (database.isEmpty()) return QString();
    return Mdl_Misc::NotWritableReason(Mdl_Misc::RealFilePath(database));
}

// FailureReason, the books' journal followed by i_rstJournalThen where it is what stops them.
QString failureReason(const std::exception& i_rException, const QString& i_rstJournalThen) {
    if (const auto* stored = dynamic_cast<const ado::StoredValueError*>(&i_rException)) {
        // Named as the windows name them, with the stored names for whoever mends the file
        // with another tool.
        const QString column =
            stored->table().isEmpty()
                ? QStringLiteral("列「%1」").arg(stored->column())
                : QStringLiteral("%1（%2）")
                      .arg(Mdl_ColumnCaptions::ColumnCaption(stored->table(), stored->column(), false),
                           stored->column());
        const QString where =
            stored->table().isEmpty()
                ? column
                : QStringLiteral("%1（%2）の%3")
                      .arg(Mdl_ColumnCaptions::TableCaption(stored->table()), stored->table(), column);
        return QStringLiteral("データベースファイルの%1に、その列の形式ではない値「%2」があります。")
            .arg(where, stored->value());
    }
    if (const auto* error = dynamic_cast<const ado::Error*>(&i_rException)) {
        switch (error->cause()) {
        case ado::ErrorCause::Busy:
            return kHeld + QStringLiteral("しばらくしてからもう一度お試しください。");
        case ado::ErrorCause::ReadOnly:
            if (const QString books = booksAccessReason(i_rstJournalThen); !books.isEmpty()) return books;
            return QStringLiteral("データベースファイルに書き込めません（読み取り専用です）。");
        case ado::ErrorCause::DiskFull:
            return QStringLiteral("ディスクの空き容量が足りません。");
        case ado::ErrorCause::Changed:
            return QStringLiteral("このデータは他のプログラムによって変更または削除されています。"
                                  "画面を閉じて開き直してください。");
        case ado::ErrorCause::Io:
            if (const QString books = booksAccessReason(i_rstJournalThen); !books.isEmpty()) return books;
            return QStringLiteral("ファイルの読み書きに失敗しました。");
        case ado::ErrorCause::Corrupt:
            return QStringLiteral("データベースファイルが壊れています。");
        case ado::ErrorCause::Other:
            break;
        }
        return QStringLiteral("データベースがこの操作を受け付けませんでした。（%1）")
            .arg(QString::fromUtf8(error->what()));
    }
    if (dynamic_cast<const std::overflow_error*>(&i_rException))
        return QStringLiteral("金額の合計が扱える範囲を超えました。");
    if (dynamic_cast<const std::bad_alloc*>(&i_rException)) return QStringLiteral("メモリが足りません。");
    return QStringLiteral("予期しないエラーが発生しました。（%1）")
        .arg(QString::fromUtf8(i_rException.what()));
}

} // namespace

QString FailureReason(const std::exception& i_rException) {
    return failureReason(i_rException,
                         QStringLiteral("「%1」を読み書きできるようにしてから、やり直してください。"));
}

QString BooksNotReadReason(const std::exception& i_rException) {
    // Nothing in the running program reads the books again: they come back at the next start,
    // which plays the journal back once it can.
    return failureReason(i_rException,
                         QStringLiteral("「%1」を読み書きできるようにしてから、プログラムを終了して、"
                                        "もう一度起動してください。"
                                        "起動するときに、保存の前の状態に戻します。"));
}

QString StartupFailureReason(const std::exception& i_rException) {
    return failureReason(i_rException,
                         QStringLiteral("「%1」を読み書きできるようにしてから、もう一度起動してください。"));
}

QString JournalFailureReason(const QString& i_rstJournalPath, int i_inErrno) {
    const QString name = QFileInfo(i_rstJournalPath).fileName();
    switch (i_inErrno) {
    case EACCES:
    case EPERM:
    case EROFS:
        return QStringLiteral("「%1」を読み書きできません（読み取り専用か、読み書きが許可されていません）。")
            .arg(name);
    default:
        return QStringLiteral("「%1」を開けません。").arg(name);
    }
}

QString UnknownFailureReason() {
    return QStringLiteral("予期しないエラーが発生しました。");
}

bool IsHeldByAnotherProgram(const std::exception& i_rException) {
    const auto* error = dynamic_cast<const ado::Error*>(&i_rException);
    return error != nullptr && error->cause() == ado::ErrorCause::Busy;
}

QString HeldBooksReadAgainReason() {
    return kHeld + QStringLiteral("そのプログラムがファイルを使い終わると、出納帳を自動的に読み込み直します。"
                                  "それまで出納帳は操作できません。");
}

QString ItemTreeFailureReason() {
    return QStringLiteral("データベースファイルに最上位の科目がないため、科目の一覧を作れません。");
}

QString MemberTreeFailureReason() {
    return QStringLiteral("データベースファイルに最上位のグループがないため、会員の一覧を作れません。");
}

QString AccountListFailureReason() {
    return QStringLiteral("データベースファイルから出納帳の一覧を作れません。");
}

} // namespace Mdl_FailureText
