/*
 * Sets malloc thresholds so freed memory stays with the process for reuse.
 */
#include "data/FreedMemory.h"

#include <malloc.h>

namespace tavun::data {

void keepFreedMemoryForReuse()
{
    constexpr int MB = 1024 * 1024;
    mallopt(M_MMAP_THRESHOLD, 32 * MB);
    mallopt(M_TRIM_THRESHOLD, 64 * MB);
    mallopt(M_TOP_PAD, 16 * MB);
}

} // namespace tavun::data
