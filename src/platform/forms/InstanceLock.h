#pragma once
// The lock that keeps one running instance of the program: a lock file holding the
// owner's process id. A lock left by a program that has ended is taken over; a lock
// of a running program is never considered stale, however old it is.

#include <QString>

#include <memory>

class QLockFile;

class InstanceLock {
public:
    enum Result {
        Taken,         ///< this object now holds the lock
        HeldElsewhere, ///< another running program holds it
        Unusable,      ///< the lock file cannot be made there (no right, no folder)
    };

    explicit InstanceLock(const QString& i_rstPath);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    /// Tries once, without waiting. Taking it again while held answers Taken.
    Result TryLock();
    bool IsHeld() const;
    QString Path() const { return m_path; }

private:
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
};
