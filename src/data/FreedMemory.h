#pragma once

namespace tavun::data {

// A search or an open makes thousands of rows and frees them again at the next one. By default
// the C library hands the freed top of the heap, and every block over 128 KB, back to the system
// at once, and the next list faults the same pages in again: that was most of the program's own
// time over a search of ten thousand rows. Keeps up to 64 MB of freed memory for reuse (blocks
// over 32 MB, a large dataset's, still go back). Call at the start of a program.
void keepFreedMemoryForReuse();

} // namespace tavun::data
