/*
 * A second thread reads from the RegisterFileReader into a ring of three 256-row blocks, and the
 * caller takes the blocks in the same order. A block's full flag is guarded by the mutex and
 * signalled on m_changed. The flag hands each block from the reader to the caller and back.
 * Outside the lock, only the side that owns a block touches it. The thread ends after a block
 * marked last, or when the destructor sets m_stop.
 */
#include "db/import/RegisterReadAhead.h"

namespace tavun::db::import {

RegisterReadAhead::RegisterReadAhead(RegisterFileReader& file)
    : m_file(file)
    , m_position(file.position())
    , m_thread([this] { read(); })
{
}

RegisterReadAhead::~RegisterReadAhead()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

void RegisterReadAhead::read()
{
    for (std::size_t b = 0;; b = (b + 1) % blockCount) {
        Block& block = m_blocks[b];
        {
            std::unique_lock lock(m_mutex);
            // Waits until the caller has given this block back; the stop flag wakes it too.
            m_changed.wait(lock, [&] { return m_stop || !block.full; });
            if (m_stop)
                return;
        }
        block.count = 0;
        try {
            while (block.count < blockRows) {
                const std::size_t i = std::size_t(block.count);
                if (!m_file.next(block.rows[i], &block.refusals[i])) {
                    block.last = true;
                    break;
                }
                block.positions[i] = m_file.position();
                ++block.count;
            }
        } catch (...) {
            block.failure = std::current_exception();
            block.last = true;
        }
        // Deleted records skipped after the block's last row count here, so the end position can
        // exceed the last row's position.
        block.endPosition = m_file.position();
        {
            std::lock_guard lock(m_mutex);
            block.full = true;
        }
        m_changed.notify_all();
        if (block.last)
            return;
    }
}

const RegisterRow* RegisterReadAhead::next(QString* refusal)
{
    for (;;) {
        Block& block = m_blocks[m_taken];
        if (!m_holding) {
            std::unique_lock lock(m_mutex);
            // Waits for the thread to fill the block.
            m_changed.wait(lock, [&] { return block.full; });
            m_holding = true;
            m_at = 0;
        }
        if (m_at < block.count) {
            const std::size_t i = std::size_t(m_at++);
            *refusal = block.refusals[i];
            m_position = block.positions[i];
            return &block.rows[i];
        }
        // A failure is rethrown only after every row read before it has been returned.
        m_position = block.endPosition;
        if (block.failure)
            std::rethrow_exception(block.failure);
        if (block.last)
            return nullptr;
        {
            // Hands the block back to the thread and moves the caller to the next one in the ring.
            std::lock_guard lock(m_mutex);
            block.full = false;
        }
        m_changed.notify_all();
        m_holding = false;
        m_taken = (m_taken + 1) % blockCount;
    }
}

} // namespace tavun::db::import
