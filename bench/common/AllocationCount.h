#pragma once

#include <cstdint>

// Counts the heap allocations of the process: every malloc, calloc, realloc
// and aligned allocation, whoever calls it. Qt's string and list data are
// allocated with malloc, not operator new, so counting operator new alone
// would miss most of what a load allocates. Link AllocationCount.cpp into one
// bench program only: it defines malloc and its siblings for the whole
// process, forwarding to the C library's own allocator.
namespace AllocationCount {

// Allocations since the process started; safe from any thread.
std::uint64_t allocations();

} // namespace AllocationCount
