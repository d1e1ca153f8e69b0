/*
 * Hands out row-block memory by moving a pointer through regions taken from the system, each
 * request rounded up to 64 bytes; a request that does not fit starts a new region and leaves the
 * old one's rest unused.
 */
#include "data/RowMemory.h"

#include "data/Errors.h"

#include <QString>

#include <algorithm>
#include <cstdlib>

#include <sys/mman.h>

namespace tavun::data {

namespace {

constexpr size_t kHugePage = size_t(2) << 20;
constexpr size_t kFirstRegion = size_t(64) << 10;
constexpr size_t kLargestRegion = size_t(32) << 20;

} // namespace

void* takeRegion(size_t bytes)
{
    const bool huge = bytes >= kHugePage;
    const size_t align = huge ? kHugePage : 64;
    void* p = nullptr;
    // The size is rounded up to the alignment: 3 MB becomes 4 MB in 2 MB huge pages.
    if (posix_memalign(&p, align, (bytes + align - 1) / align * align) != 0)
        throw DataError(QStringLiteral("Недостаточно памяти для строк набора данных"));
#ifdef MADV_HUGEPAGE
    // advice only: where the system gives no huge pages, ordinary ones serve
    if (huge)
        madvise(p, bytes / kHugePage * kHugePage, MADV_HUGEPAGE);
#endif
    return p;
}

void RowMemory::Free::operator()(void* p) const
{
    std::free(p);
}

void* RowMemory::take(size_t bytes)
{
    bytes = (bytes + 63) & ~size_t(63);
    if (bytes > m_left) {
        // Region sizes double from 64 KB to at most 32 MB; a larger request gets a region of its
        // own size.
        m_regionBytes = m_regionBytes ? std::min(m_regionBytes * 2, kLargestRegion) : kFirstRegion;
        const size_t size = std::max(m_regionBytes, bytes);
        m_regions.emplace_back(takeRegion(size));
        m_next = static_cast<char*>(m_regions.back().get());
        m_left = size;
    }
    void* p = m_next;
    m_next += bytes;
    m_left -= bytes;
    return p;
}

} // namespace tavun::data
