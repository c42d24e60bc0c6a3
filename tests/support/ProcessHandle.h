#pragma once
// A process named by a descriptor (pidfd) instead of its number: once a process has ended and
// been waited for, its number may be given to another process, while the descriptor goes on
// naming the one it was opened for. For tests that end or watch processes they do not wait
// for themselves. The calls go to the kernel directly: this system's C library declares its
// wrappers without C linkage for C++.
// To be used from one thread; Signal and WaitForEnd are safe in a forked child.

#include <poll.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

class ProcessHandle {
public:
    ProcessHandle() = default;
    ~ProcessHandle() { Close(); }
    ProcessHandle(const ProcessHandle&) = delete;
    ProcessHandle& operator=(const ProcessHandle&) = delete;

    /// Names the process of that number from now on; false when none has it. Only the
    /// process's parent, before it waits for it, knows the number is still that process's.
    bool Open(pid_t i_pid) {
        Close();
        m_fd = i_pid > 0 ? int(::syscall(SYS_pidfd_open, i_pid, 0)) : -1;
        return m_fd >= 0;
    }
    void Close() {
        if (m_fd >= 0) ::close(m_fd);
        m_fd = -1;
    }
    bool isOpen() const { return m_fd >= 0; }
    /// The descriptor (closed on exec), -1 when none is open.
    int fd() const { return m_fd; }
    /// True once the process has ended, whether or not it was waited for.
    bool hasEnded() const { return WaitForEnd(m_fd, 0); }

    /// Sends the signal to the process the descriptor names; false when it could not.
    static bool Signal(int i_fd, int i_signal) {
        return ::syscall(SYS_pidfd_send_signal, i_fd, i_signal, nullptr, 0) == 0;
    }
    /// Waits up to i_ms for the process the descriptor names to end; true when it has.
    static bool WaitForEnd(int i_fd, int i_ms) {
        pollfd ended{i_fd, POLLIN, 0};
        return i_fd >= 0 && ::poll(&ended, 1, i_ms) == 1 && (ended.revents & POLLIN) != 0;
    }

private:
    int m_fd = -1;
};
