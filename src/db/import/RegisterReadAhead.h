#pragma once

#include "db/import/RegisterFileReader.h"

#include <array>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace tavun::db::import {

// Reads a register file in a thread of its own, some hundreds of rows ahead of the caller: the
// next rows are read and decoded while the caller stores the ones before. Rows, refusals and a
// read failure reach the caller in the file's order. Going away stops the thread.
class RegisterReadAhead
{
public:
    // The reader is used by the thread alone until this goes.
    explicit RegisterReadAhead(RegisterFileReader& file);
    ~RegisterReadAhead();
    RegisterReadAhead(const RegisterReadAhead&) = delete;
    RegisterReadAhead& operator=(const RegisterReadAhead&) = delete;

    // As RegisterFileReader::next, the row kept until the next call; nullptr at the end. A read
    // failure throws here, after the rows read before it.
    const RegisterRow* next(QString* refusal);
    // As RegisterFileReader::position, for the rows returned so far.
    qint64 position() const { return m_position; }

private:
    static constexpr int blockRows = 256;
    static constexpr std::size_t blockCount = 3;
    struct Block
    {
        std::vector<RegisterRow> rows = std::vector<RegisterRow>(blockRows);
        std::vector<QString> refusals = std::vector<QString>(blockRows);
        std::vector<qint64> positions = std::vector<qint64>(blockRows);
        int count = 0;
        bool last = false; // the file ends, or failed, after these rows
        qint64 endPosition = 0;
        std::exception_ptr failure;
        bool full = false; // read, and not yet given back by the caller
    };
    void read();

    RegisterFileReader& m_file;
    std::array<Block, blockCount> m_blocks;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_stop = false;
    std::size_t m_taken = 0; // the caller's block
    bool m_holding = false; // the caller is going through it
    int m_at = 0;
    qint64 m_position = 0;
    std::thread m_thread; // last: starts once the rest is there
};

} // namespace tavun::db::import
