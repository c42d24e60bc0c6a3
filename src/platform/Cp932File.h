#pragma once
// A text file in CP932 written as it is made: the caller puts bytes and texts onto a block
// that goes into the file through FileCommit::Writer whenever it fills, so that no copy of
// the whole text is held. The file appears, or replaces the one at the path, only on commit().
// A character without its CP932 form, and a failed write, are remembered (the first of each)
// and nothing more is written after either; the caller decides what to say.
// All functions are to be called from the main thread only.

#include "platform/FileCommit.h"
#include "platform/TextCodec.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <cstring>
#include <optional>
#include <string_view>

class Cp932File {
public:
    Cp932File(const QString& path, TextCodec::Fidelity fidelity);
    Cp932File(const Cp932File&) = delete;
    Cp932File& operator=(const Cp932File&) = delete;

    /// Room for n more bytes at the end of the block; the caller writes them and hands the end
    /// of what it wrote to used().
    char* room(qsizetype n) {
        if (m_limit - m_end < n) makeRoom(n);
        return m_end;
    }
    void used(char* end) { m_end = end; }
    /// Bytes that are the same in CP932 (ASCII).
    void putAscii(std::string_view bytes) {
        char* to = room(qsizetype(bytes.size()));
        std::memcpy(to, bytes.data(), bytes.size());
        m_end = to + bytes.size();
    }
    void putAscii(char byte) { *room(1) = byte, ++m_end; }
    /// The text's CP932 bytes; false, with the fault (its position within this text) when
    /// asked, at the first character refused by the fidelity. Nothing is written from then on.
    bool putText(QStringView text, TextCodec::Fault* fault = nullptr);

    /// The first character refused so far, if any.
    const std::optional<TextCodec::Fault>& refused() const { return m_refused; }
    /// True while the file is open and every write has succeeded.
    bool writing() const { return m_writing; }
    /// Why the file could not be made or written, for the user.
    QString reason() const { return m_file.reason(); }
    /// Writes the rest of the block and puts the file in place; false when a character was
    /// refused, a write failed, or the commit fails (reason() says why, but for a refusal).
    bool commit();

private:
    void makeRoom(qsizetype n);
    void flush();

    FileCommit::Writer m_file;
    TextCodec::Fidelity m_fidelity;
    QByteArray m_block;
    char* m_end = nullptr;
    char* m_limit = nullptr;
    bool m_writing = false;
    std::optional<TextCodec::Fault> m_refused;
};
