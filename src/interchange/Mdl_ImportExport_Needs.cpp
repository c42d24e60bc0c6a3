// Whether a database file has what the program needs to run on it (Mdl_ImportExport.h): asked
// by the replacement before a file takes the books' place, and by start-up's look for the books
// (Mdl_ImportExport_RecoverySteps.h).
#include "interchange/Mdl_ImportExport.h"
#include "interchange/Mdl_ImportExport_RecoverySteps.h"

#include "platform/ado/Connection.h"
#include "platform/ado/Statement.h"
#include "platform/Mdl_Misc_Files.h"

namespace Mdl_ImportExport {

// What the program needs to run on a file: the cash book window needs a cash book; every tree
// of items or members (科目設定, 会員設定, the entry dialogs, the fiscal-year cache's
// congregation name) is built from its root, the row whose ParentGuid is the zero key. Both
// parameters are the zero key.
const char* NeedsQuery() {
    return "SELECT EXISTS (SELECT 1 FROM \"AccountTable\"), "
           "EXISTS (SELECT 1 FROM \"ItemTable\" WHERE \"ParentGuid\" = ?), "
           "EXISTS (SELECT 1 FROM \"PersonTable\" WHERE \"ParentGuid\" = ?)";
}

std::optional<QStringList> MissingForProgram(const QString& i_rstPath) {
    if (!Mdl_Misc::IsFileExist(i_rstPath) || Mdl_Misc::IsFileLocked(i_rstPath)) return std::nullopt;
    try {
        ado::Connection connection;
        connection.setConnectionString(QStringLiteral("Data Source=") + i_rstPath);
        connection.open();
        ado::Statement found(connection, QString::fromUtf8(NeedsQuery()));
        found.bind({Value(ado::ZeroGuid), Value(ado::ZeroGuid)});
        if (!found.next()) return std::nullopt;
        QStringList missing;
        if (found.integer(0) == 0) missing << QStringLiteral("出納帳（口座）");
        if (found.integer(1) == 0) missing << QStringLiteral("科目の最上位（親のない科目）");
        if (found.integer(2) == 0) missing << QStringLiteral("会員の最上位のグループ（親のないグループ）");
        return missing;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

bool IsCompleteDatabase(const QString& i_rstPath) {
    const std::optional<QStringList> missing = MissingForProgram(i_rstPath);
    return missing && missing->isEmpty();
}

} // namespace Mdl_ImportExport
