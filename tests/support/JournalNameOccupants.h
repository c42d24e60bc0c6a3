#pragma once
// What can stand at a journal's name ("<database>-journal") besides a hot journal, and how a
// test puts each there: a journal SQLite would not play (its header all zeros, as a save killed
// while it still wrote the journal leaves it), an empty file, a folder with a file inside, a
// link that leads nowhere, a link to such a journal, a link to a folder. A link leads to
// "<journal>.target" beside it. Tests pick the kinds they need by name.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <initializer_list>
#include <vector>

namespace JournalNameOccupants {

enum class Kind {
    UnplayedJournal,
    EmptyFile,
    Folder,
    LinkNowhere,
    LinkToUnplayedJournal,
    LinkToFolder,
};

struct Occupant {
    const char* name;
    Kind kind;
};

inline constexpr Occupant kAll[] = {
    {"a journal SQLite would not play", Kind::UnplayedJournal},
    {"an empty file", Kind::EmptyFile},
    {"a folder", Kind::Folder},
    {"a link that leads nowhere", Kind::LinkNowhere},
    {"a link to a journal SQLite would not play", Kind::LinkToUnplayedJournal},
    {"a link to a folder", Kind::LinkToFolder},
};

/// The occupants of the given kinds, in the order given.
inline std::vector<Occupant> Only(std::initializer_list<Kind> i_kinds) {
    std::vector<Occupant> picked;
    for (const Kind kind : i_kinds)
        for (const Occupant& occupant : kAll)
            if (occupant.kind == kind) picked.push_back(occupant);
    return picked;
}

/// Where a link at the journal's name leads.
inline QString TargetOf(const QString& i_journal) {
    return i_journal + QStringLiteral(".target");
}

/// The file inside a folder at the journal's name, and what it holds.
inline QString InsideOf(const QString& i_folder) {
    return i_folder + QStringLiteral("/inside");
}
inline const QByteArray kInside = QByteArrayLiteral("kept");

namespace Detail {

inline bool writeFile(const QString& i_path, const QByteArray& i_bytes) {
    QFile file(i_path);
    return file.open(QIODevice::WriteOnly) && file.write(i_bytes) == i_bytes.size();
}

inline bool makeFolder(const QString& i_path) {
    return QDir().mkpath(i_path) && writeFile(InsideOf(i_path), kInside);
}

} // namespace Detail

/// Puts the kind at the journal's path (nothing may stand there yet); true when done.
inline bool Put(Kind i_kind, const QString& i_journal) {
    const QByteArray unplayed = QByteArray(512, '\0') + "pages of another file";
    switch (i_kind) {
    case Kind::UnplayedJournal:
        return Detail::writeFile(i_journal, unplayed);
    case Kind::EmptyFile:
        return Detail::writeFile(i_journal, QByteArray());
    case Kind::Folder:
        return Detail::makeFolder(i_journal);
    case Kind::LinkNowhere:
        return QFile::link(TargetOf(i_journal) + QStringLiteral("/gone"), i_journal);
    case Kind::LinkToUnplayedJournal:
        return Detail::writeFile(TargetOf(i_journal), unplayed) &&
               QFile::link(TargetOf(i_journal), i_journal);
    case Kind::LinkToFolder:
        return Detail::makeFolder(TargetOf(i_journal)) && QFile::link(TargetOf(i_journal), i_journal);
    }
    return false;
}

/// Removes whatever stands at the path (a link itself, a folder with what it holds).
inline void RemoveAt(const QString& i_path) {
    if (QFileInfo(i_path).isDir() && !QFileInfo(i_path).isSymLink())
        QDir(i_path).removeRecursively();
    else
        QFile::remove(i_path);
}

/// Removes what Put made: the occupant at the journal's name and where a link led.
inline void Clear(const QString& i_journal) {
    RemoveAt(i_journal);
    RemoveAt(TargetOf(i_journal));
}

} // namespace JournalNameOccupants
