/*
 * Wraps a QLockFile to take the single-instance lock in one attempt, without waiting.
 */
#include "platform/forms/InstanceLock.h"

#include <QLockFile>

InstanceLock::InstanceLock(const QString& i_rstPath)
    : m_path(i_rstPath), m_lock(std::make_unique<QLockFile>(i_rstPath)) {
    m_lock->setStaleLockTime(0); // stale only when its owner no longer runs
}

InstanceLock::~InstanceLock() = default;

InstanceLock::Result InstanceLock::TryLock() {
    if (m_lock->isLocked() || m_lock->tryLock(0)) return Taken;
    // Only LockFailedError means another process holds it; every other failure reads as Unusable.
    return m_lock->error() == QLockFile::LockFailedError ? HeldElsewhere : Unusable;
}

bool InstanceLock::IsHeld() const {
    return m_lock->isLocked();
}
