#include "platform/RollbackJournal.h"

#include "platform/DiskSync.h"
#include "platform/Mdl_Misc_Files.h"
#include "platform/Mdl_Misc_Links.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace RollbackJournal {

QString Of(const QString& i_rstDatabasePath) {
    return i_rstDatabasePath + QStringLiteral("-journal");
}

QStringList Waiting(const QString& i_rstDatabasePath) {
    QStringList journals{Of(i_rstDatabasePath)};
    const QString real = Mdl_Misc::RealFilePath(i_rstDatabasePath);
    if (!real.isEmpty() && Of(real) != journals.first()) journals << Of(real);
    QStringList waiting;
    for (const QString& journal : journals)
        if (QFileInfo(journal).isFile()) waiting << journal;
    return waiting;
}

bool IsHot(const QString& i_rstJournalPath) {
    QFile journal(i_rstJournalPath);
    char first = 0;
    return journal.open(QIODevice::ReadOnly) && journal.read(&first, 1) == 1 && first != 0;
}

std::optional<QString> SetAside(const QString& i_rstJournalPath) {
    // No one leaves a hundred journals within one second: the bound only keeps a folder whose
    // names are all taken from holding start-up up.
    constexpr int MaxNumber = 100;
    const QString aside = i_rstJournalPath + QStringLiteral(".stale-") +
                          QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));
    for (int number = 1; number <= MaxNumber; ++number) {
        const QString name = number < 2 ? aside : aside + QStringLiteral("-%1").arg(number);
        if (Mdl_Misc::RenameFile(i_rstJournalPath, name) == 0) {
            DiskSync::FolderOf(name);
            return name;
        }
        if (!QFileInfo::exists(name)) return std::nullopt; // refused for another reason
    }
    return std::nullopt;
}

} // namespace RollbackJournal
