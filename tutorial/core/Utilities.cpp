/*
 * Builds short keys from independent draws, so a character can repeat and two calls can return the
 * same key.
 */
#include "tutorial/core/Utilities.h"

#include "platform/core/Random.h"

namespace dockyard {

std::string Utilities::GetRandomKey() {
    std::string key;
    for (int i = 0; i < 8; ++i)
        key += keys[static_cast<std::size_t>(
            platform::Random::Range(0, static_cast<int>(keys.size())))];
    return key;
}

}  // namespace dockyard
