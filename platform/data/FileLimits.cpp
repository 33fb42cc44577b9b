/*
 * Reads one whole file into memory under a byte limit and words each refusal as a phrase to follow
 * the file's name. The file is opened first and its type and size are then asked of the open
 * descriptor, so the checks apply to the very file that is read. The limit is tested against the
 * reported size and again against the running total while reading. A hook kept in the Runtime runs
 * between those two stages.
 */
#include "platform/data/FileLimits.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/core/Runtime.h"

namespace platform {
namespace {

struct ReadHooks {
    std::function<void(const std::filesystem::path&)> beforeRead;
};

std::string OverLimit(std::size_t size, std::size_t limit) {
    return "is " + std::to_string(size) + " bytes, over the limit of " + std::to_string(limit) +
           " bytes (" + SizeText(limit) + ") for this kind of file";
}

class FdCloser {
public:
    explicit FdCloser(int fd) : fd_(fd) {}
    ~FdCloser() { ::close(fd_); }
    FdCloser(const FdCloser&) = delete;
    FdCloser& operator=(const FdCloser&) = delete;

private:
    int fd_;
};

}  // namespace

std::string SizeText(std::size_t bytes) {
    // A larger unit is used only when it divides the size exactly, so no figure is rounded:
    // 4194304 gives "4 MB", 1536 gives "1536 bytes".
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MB";
    if (bytes >= 1024 && bytes % 1024 == 0) return std::to_string(bytes >> 10) + " KB";
    return std::to_string(bytes) + " bytes";
}

void SetBeforeReadHook(std::function<void(const std::filesystem::path&)> hook) {
    Runtime::Part<ReadHooks>().beforeRead = std::move(hook);
}

FileRead ReadBoundedFile(const std::filesystem::path& file, std::size_t limit, std::string& bytes,
                         std::string& problem) {
    bytes.clear();
    // O_NONBLOCK: a pipe in the file's place must not hang the start.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return FileRead::Missing;
        problem = std::string("cannot be opened: ") + std::strerror(errno);
        return FileRead::Unreadable;
    }
    // From here on, each return closes the descriptor, and so does an exception from the hook or
    // from growing `bytes`.
    FdCloser closer(fd);
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        problem = std::string("cannot be read: ") + std::strerror(errno);
        return FileRead::Unreadable;
    }
    if (!S_ISREG(info.st_mode)) {
        problem = "is not a regular file";
        return FileRead::NotAFile;
    }
    if (static_cast<std::uintmax_t>(info.st_size) > limit) {
        problem = OverLimit(static_cast<std::size_t>(info.st_size), limit);
        return FileRead::TooLarge;
    }
    if (const auto& hook = Runtime::Part<ReadHooks>().beforeRead) hook(file);
    bytes.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[16384];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            problem = std::string("cannot be read: ") + std::strerror(errno);
            bytes.clear();
            return FileRead::Unreadable;
        }
        // Tested before appending, so `bytes` never holds more than the limit: with a limit of 10
        // and 8 bytes held, a read of 3 is refused as 11.
        if (bytes.size() + static_cast<std::size_t>(n) > limit) {
            problem = OverLimit(bytes.size() + static_cast<std::size_t>(n), limit) +
                      " (it grew while being read)";
            bytes.clear();
            return FileRead::TooLarge;
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    return FileRead::Ok;
}

}  // namespace platform
