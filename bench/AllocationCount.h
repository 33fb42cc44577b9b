// Heap allocations made by the whole benchmark program so far (the global operator new is
// replaced in AllocationCount.cpp), for counters such as allocations per frame.
#pragma once

#include <cstdint>

namespace bench {

std::uint64_t Allocations();

}  // namespace bench
