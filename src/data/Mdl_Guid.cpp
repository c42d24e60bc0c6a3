#include "data/Mdl_Guid.h"

#include "platform/ado/Ado.h"

#include <QUuid>

namespace Mdl_Guid {

namespace {
// The text NewGuid handed out last; "" until the first key is made.
QString& lastGuid() {
    static QString text;
    return text;
}

constexpr int MaxAttempts = 100001;
} // namespace

QString ZeroGuid() {
    return ado::ZeroGuid;
}

QString NewGuid() {
    QString candidate = ado::ZeroGuid;
    for (int attempt = 0; attempt < MaxAttempts; ++attempt) {
        const QUuid uuid = QUuid::createUuid();
        // A null UUID is what a failing generator gives; the caller then receives the
        // candidate of the attempt before (the zero GUID at the first).
        if (uuid.isNull()) return candidate;
        candidate = uuid.toString(QUuid::WithBraces).toUpper();
        if (candidate != lastGuid()) break;
    }
    lastGuid() = candidate;
    return candidate;
}

bool IsGuid(const QString& i_rstGuid) {
    return i_rstGuid.size() == 38;
}

bool IsZeroGuid(const Value& i_vrGuid) {
    return i_vrGuid.isString() && i_vrGuid.asString() == ado::ZeroGuid;
}

} // namespace Mdl_Guid
