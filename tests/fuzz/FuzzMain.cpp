// One libFuzzer target; DOCKYARD_FUZZ_TARGET names its entry (see FuzzEntries.h).
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "tests/fuzz/FuzzEntries.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzz::Entry entry = fuzz::Find(DOCKYARD_FUZZ_TARGET);
    if (!entry) std::abort();
    entry(data, size);
    return 0;
}
