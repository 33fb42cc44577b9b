/*
 * Non-template helpers behind Callback: type names, the lost-target warning and identities.
 */
#include "platform/core/Action.h"

#include <cxxabi.h>

#include <cstdlib>

#include "platform/core/Log.h"

namespace platform::detail {

std::string TypeName(const std::type_info& type) {
    int status = 0;
    char* readable = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && readable ? readable : type.name();
    // The demangler allocates with malloc; free also accepts the null of a failure.
    std::free(readable);
    return name;
}

void WarnDestroyedTarget(const std::type_info& targetType) {
    Log::Warning("callback skipped: its target (" + TypeName(targetType) + ") was destroyed");
}

std::uint64_t NextCallbackId() {
    static std::uint64_t next = 0;
    // Ids start at 1, so none equals the default 0.
    return ++next;
}

}  // namespace platform::detail
