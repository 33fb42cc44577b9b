// How much of a file is read before its content is looked at. Every text file the engine parses
// (scenes, templates and levels, the preference store, the small data files) is read through
// ReadBoundedFile, which refuses a file over its kind's limit from its size alone, before a byte
// is read: a 100 MB level would otherwise take more than a gigabyte and seconds to parse.
// The limits stand far above anything authored (the Game scene is about 130 KB, the largest
// level about 125 KB, a player's store under 1 KB).
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>

namespace platform {

inline constexpr std::size_t kMaxSceneFileBytes = 8u << 20;     // a scene file
inline constexpr std::size_t kMaxTemplateFileBytes = 4u << 20;  // a level or another template
inline constexpr std::size_t kMaxStoreFileBytes = 1u << 20;     // the preference store
// Materials, sprite files, animation clips, the project settings.
inline constexpr std::size_t kMaxDataFileBytes = 1u << 20;

enum class FileRead {
    Ok,
    Missing,     // no such file
    Unreadable,  // opening or reading failed (permissions, the system)
    NotAFile,    // a folder, a pipe, a device
    TooLarge,    // over the limit; nothing was read
};

// Reads the whole of `file` into `bytes` unless it holds more than `limit` bytes. Otherwise
// `problem` says what is wrong, without the file's name ("is 4194305 bytes, over the limit of
// 4194304 bytes (4 MB) for this kind of file"). A file that grows past the limit while being
// read is refused too. Allocation failure is not caught here: it reaches the loader, which
// refuses the file it was loading.
FileRead ReadBoundedFile(const std::filesystem::path& file, std::size_t limit, std::string& bytes,
                         std::string& problem);

// "4 MB", "512 KB" or "100 bytes", for messages that state a limit.
std::string SizeText(std::size_t bytes);

// For tests: called with each file's path once its size has been checked and before its bytes
// are read; a hook that throws std::bad_alloc stands for memory running out while loading.
// Empty by default; cleared by Runtime::Reset.
void SetBeforeReadHook(std::function<void(const std::filesystem::path&)> hook);

}  // namespace platform
