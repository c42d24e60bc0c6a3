#include "platform/RollbackJournal.h"

#include "platform/DatedName.h"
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
    const QString aside = i_rstJournalPath + QStringLiteral(".stale-") +
                          QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));
    const QString taken = DatedName::TakeFirstFree(
        [&](int number) { return number < 2 ? aside : aside + QStringLiteral("-%1").arg(number); },
        [&](const QString& name) { return Mdl_Misc::RenameFile(i_rstJournalPath, name) == 0; });
    if (taken.isEmpty()) return std::nullopt;
    DiskSync::FolderOf(taken);
    return taken;
}

} // namespace RollbackJournal
