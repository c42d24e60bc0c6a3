#include "reportoutput/ui/PrintJobRefusal.h"

#include <cups/cups.h>

namespace PrintJobRefusal {

QString RefusalText(int i_inIppStatus) {
    // Codes below 0x0100 are the successful ones (the job was created and its data taken).
    if (i_inIppStatus < 0x0100) return QString();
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

} // namespace PrintJobRefusal
