#pragma once

// Memory for a row store's blocks, taken from the system in regions that grow with the store and
// handed out in order; nothing is given back before the whole store goes. A small dataset keeps a
// small region; a large one gets regions in huge pages, so that filling a million rows does not
// stop at a page fault for every four kilobytes.

#include <cstddef>
#include <memory>
#include <vector>

namespace tavun::data {

// Memory of at least `bytes`, 64-byte aligned, in huge pages when the size allows; freed with
// std::free. Throws DataError when the system has none.
void* takeRegion(size_t bytes);

class RowMemory
{
public:
    // Uninitialized memory, 64-byte aligned, valid while the RowMemory lives.
    void* take(size_t bytes);

private:
    struct Free
    {
        void operator()(void* p) const;
    };

    std::vector<std::unique_ptr<void, Free>> m_regions;
    char* m_next = nullptr;
    size_t m_left = 0;
    size_t m_regionBytes = 0;
};

} // namespace tavun::data
