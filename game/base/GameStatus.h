// The game's status. Only Null, Playing, Win and GameOver are ever entered; Finish and Pause
// are declared for stored data and tools that name them.
#pragma once

#include <utility>

#include "platform/core/EnumNames.h"

namespace dockyard {
enum class GameStatus { Null = 0, Playing = 1, Win = 2, Finish = 3, GameOver = 4, Pause = 5 };
}  // namespace dockyard

template <>
struct platform::EnumNames<dockyard::GameStatus> {
    static constexpr std::pair<const char*, int> values[] = {
        {"Null", 0}, {"Playing", 1}, {"Win", 2}, {"Finish", 3}, {"GameOver", 4}, {"Pause", 5}};
};

namespace dockyard {

inline const char* GameStatusName(GameStatus status) {
    const char* name = platform::EnumName(status);
    return name ? name : "Unknown";
}

}  // namespace dockyard
