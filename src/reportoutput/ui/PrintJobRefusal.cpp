/*
 * Turns the print system's answers into the Japanese messages the user is shown, with an empty
 * string wherever there is nothing to tell. AnswerText picks its wording by the answer's outcome,
 * adds the queue's own state message where one was given, and borrows RefusalText for the reason
 * line and UnmadeText for a job whose file could not be read.
 */
#include "reportoutput/ui/PrintJobRefusal.h"

#include "platform/FileCommit.h"

#include <cups/cups.h>

#include <cerrno>

namespace PrintJobRefusal {

// Any success code gives "", whether 0x0000 or 0x00FF.
QString RefusalText(int i_inIppStatus) {
    // The job was created and its data taken.
    if (IsSuccess(i_inIppStatus)) return QString();
    // Error codes without a case of their own, such as 0x0400 (bad request), take the general
    // wording under default.
    switch (ipp_status_t(i_inIppStatus)) {
    case IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS:
        return QStringLiteral("プリンターが印刷を受け付けない設定になっています。");
    case IPP_STATUS_ERROR_NOT_FOUND:
        return QStringLiteral("プリンターが見つかりません。");
    case IPP_STATUS_ERROR_FORBIDDEN:
    case IPP_STATUS_ERROR_NOT_AUTHORIZED:
    case IPP_STATUS_ERROR_NOT_AUTHENTICATED:
        return QStringLiteral("このプリンターで印刷する許可がありません。");
    case IPP_STATUS_ERROR_SERVICE_UNAVAILABLE:
    case IPP_STATUS_ERROR_INTERNAL:
        return QStringLiteral("印刷システムに接続できませんでした。");
    default:
        return QStringLiteral("印刷システムが印刷を受け付けませんでした。");
    }
}

QString UnmadeText(const QString& i_rstReport, const QString& i_rstPrinter, const QString& i_rstReason) {
    return QStringLiteral("「%1」の印刷データを作れなかったため、プリンター「%2」に送りませんでした。\n%3")
        .arg(i_rstReport, i_rstPrinter, i_rstReason);
}

QString AnswerText(const PrintQueue::Answer& i_rAnswer, const QString& i_rstReport,
                   const QString& i_rstPrinter) {
    using Outcome = PrintQueue::Answer::Outcome;
    switch (i_rAnswer.Result) {
    case Outcome::Printing:
        return QString();
    case Outcome::Waiting: {
        QString text = QStringLiteral("「%1」をプリンター「%2」に送りましたが、プリンターが停止しているため、"
                                      "まだ印刷されません。プリンターが再開されると印刷されます。")
                           .arg(i_rstReport, i_rstPrinter);
        if (!i_rAnswer.StateMessage.isEmpty())
            text += QStringLiteral("\nプリンターの状態：") + i_rAnswer.StateMessage;
        return text;
    }
    case Outcome::NotFound:
        return QStringLiteral("「%1」を印刷できませんでした。\nプリンター「%2」が見つかりません。")
            .arg(i_rstReport, i_rstPrinter);
    case Outcome::NoPrintSystem:
        // The print system not answering is told with the same reason as a refusal with the
        // service-unavailable status.
        return QStringLiteral("「%1」を印刷できませんでした。\n").arg(i_rstReport) +
               RefusalText(IPP_STATUS_ERROR_SERVICE_UNAVAILABLE);
    case Outcome::Refused: {
        QString text = QStringLiteral("「%1」の印刷はプリンター「%2」に受け付けられませんでした。\n%3")
                           .arg(i_rstReport, i_rstPrinter, RefusalText(i_rAnswer.Status));
        if (!i_rAnswer.StateMessage.isEmpty())
            text += QStringLiteral("\nプリンターの状態：") + i_rAnswer.StateMessage;
        return text;
    }
    case Outcome::NotRead:
        // NotRead carries no error number of its own, so EIO stands in as the reason for the read
        // that failed.
        return UnmadeText(i_rstReport, i_rstPrinter, FileCommit::ErrnoReason(EIO));
    }
    // Reached only for a value outside the enumerators.
    return QString();
}

} // namespace PrintJobRefusal
