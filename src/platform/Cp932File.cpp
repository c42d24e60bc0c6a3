#include "platform/Cp932File.h"

namespace {
// Large enough that the writes cost little, small enough to stay in the processor's cache.
constexpr qsizetype BlockSize = 1 << 18;
} // namespace

Cp932File::Cp932File(const QString& path, TextCodec::Fidelity fidelity)
    : m_file(path), m_fidelity(fidelity), m_block(BlockSize, Qt::Uninitialized), m_end(m_block.data()),
      m_limit(m_block.data() + m_block.size()), m_writing(m_file.isOpen()) {
}

bool Cp932File::putText(QStringView text, TextCodec::Fault* fault) {
    TextCodec::Fault found;
    char* end = TextCodec::encodeCp932Into(room(text.size() * 2), text, m_fidelity, &found);
    if (end) {
        m_end = end;
        return true;
    }
    if (fault) *fault = found;
    if (!m_refused) m_refused = found;
    m_writing = false;
    return false;
}

void Cp932File::makeRoom(qsizetype n) {
    flush();
    if (m_limit - m_end >= n) return;
    // A text longer than a block: the block grows to hold it.
    m_block.resize(n);
    m_end = m_block.data();
    m_limit = m_end + m_block.size();
}

void Cp932File::flush() {
    char* begin = m_block.data();
    if (m_writing && m_end > begin) m_writing = m_file.write(QByteArrayView(begin, m_end - begin));
    m_end = begin;
}

bool Cp932File::commit() {
    flush();
    return m_writing && m_file.commit();
}
