/*
 * Caches the decoded QString for up to eight recent UTF-8 texts of at most 64 bytes each. A hit
 * returns the shared string; a miss decodes and overwrites the slots in turn, round-robin.
 */
#include "data/RecentTexts.h"

#include <cstring>

namespace tavun::data {

QString RecentTexts::text(QByteArrayView utf8)
{
    if (m_off || utf8.isEmpty() || utf8.size() > kMaxBytes)
        return QString::fromUtf8(utf8);
    for (const Slot& slot : m_slots) {
        if (slot.size == utf8.size()
            && std::memcmp(slot.bytes, utf8.data(), size_t(slot.size)) == 0) {
            ++m_hits;
            ++m_looked;
            return slot.text;
        }
    }
    QString decoded = QString::fromUtf8(utf8);
    Slot& slot = m_slots[m_next];
    m_next = (m_next + 1) % kSlots;
    slot.size = utf8.size();
    std::memcpy(slot.bytes, utf8.data(), size_t(utf8.size()));
    slot.text = decoded;
    // Fewer than one text in four found again: looking costs more than it saves.
    if (++m_looked == kTrial && m_hits * 4 < kTrial) {
        m_off = true;
        for (Slot& kept : m_slots)
            kept.text = QString();
    }
    return decoded;
}

} // namespace tavun::data
