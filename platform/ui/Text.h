// A UI text label.
#pragma once

#include <string>
#include <utility>

#include "platform/core/EnumNames.h"
#include "platform/ui/Graphic.h"

namespace platform {

// Where the text sits in its rectangle.
enum class TextAlignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

// Names for scene files (EnumNames is the field reader's).
template <>
struct EnumNames<TextAlignment> {
    static constexpr std::pair<const char*, int> values[] = {
        {"UpperLeft", 0},  {"UpperCenter", 1},  {"UpperRight", 2},
        {"MiddleLeft", 3}, {"MiddleCenter", 4}, {"MiddleRight", 5},
        {"LowerLeft", 6},  {"LowerCenter", 7},  {"LowerRight", 8},
    };
};

class Text : public Graphic {
public:
    std::string text;
    int fontSize = 14;  // pixels of the reference screen
    TextAlignment alignment = TextAlignment::UpperLeft;

    static void Describe(ClassBuilder<Text>& c);
};

}  // namespace platform
