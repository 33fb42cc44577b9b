#include "app/headless/TempFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace dockyard {
namespace {

namespace fs = std::filesystem;

constexpr int kSlots = 8;
constexpr int kMaxDepth = 4;
constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// Written by the main thread before a slot is marked live, read by the handler: fixed storage,
// no allocation.
char slotPaths[kSlots][PATH_MAX];
std::atomic<bool> slotLive[kSlots];

// The kernel's directory entry, as getdents64 fills it.
struct DirEntry {
    ino64_t inode;
    off64_t offset;
    unsigned short length;
    unsigned char type;
    char name[1];
};

// Empties the folder open on `dir` and closes it; only calls that are safe in a signal
// handler.
void EmptyFolder(int dir, int depth) {
    alignas(DirEntry) char buffer[4096];
    for (;;) {
        const long got = ::syscall(SYS_getdents64, dir, buffer, sizeof buffer);
        if (got <= 0) break;
        for (long at = 0; at < got;) {
            const auto* entry = reinterpret_cast<const DirEntry*>(buffer + at);
            at += entry->length;
            const char* name = entry->name;
            if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
            bool isDir = entry->type == DT_DIR;
            if (entry->type == DT_UNKNOWN) {
                struct stat info {};
                isDir =
                    ::fstatat(dir, name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(info.st_mode);
            }
            if (isDir && depth < kMaxDepth) {
                const int child =
                    ::openat(dir, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
                if (child >= 0) EmptyFolder(child, depth + 1);
                ::unlinkat(dir, name, AT_REMOVEDIR);
            } else {
                ::unlinkat(dir, name, 0);
            }
        }
    }
    ::close(dir);
}

void RemoveLiveFolders() {
    for (int i = 0; i < kSlots; ++i) {
        if (!slotLive[i].exchange(false)) continue;
        const int dir = ::open(slotPaths[i], O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (dir >= 0) EmptyFolder(dir, 1);
        ::rmdir(slotPaths[i]);
    }
}

void OnSignal(int signal) {
    RemoveLiveFolders();
    // Ended by the same signal, so that the caller sees what stopped us.
    struct sigaction plain {};
    plain.sa_handler = SIG_DFL;
    sigemptyset(&plain.sa_mask);
    ::sigaction(signal, &plain, nullptr);
    ::raise(signal);
}

// Once per process, and only for signals nobody else has taken (an ignored SIGHUP stays
// ignored).
void InstallHandlers() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    for (int signal : kSignals) {
        struct sigaction current {};
        if (::sigaction(signal, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) continue;
        struct sigaction handler {};
        handler.sa_handler = OnSignal;
        sigemptyset(&handler.sa_mask);
        for (int other : kSignals) sigaddset(&handler.sa_mask, other);
        ::sigaction(signal, &handler, nullptr);
    }
}

}  // namespace

TempFolder::TempFolder(const std::string& prefix) {
    std::error_code ec;
    fs::path base = fs::temp_directory_path(ec);
    if (ec) return;
    std::string pattern = (base / (prefix + "XXXXXX")).string();
    if (!::mkdtemp(pattern.data())) return;
    path_ = pattern;
    if (pattern.size() >= PATH_MAX) return;  // removed by its owner only
    for (int i = 0; i < kSlots; ++i) {
        if (slotLive[i].load()) continue;
        std::memcpy(slotPaths[i], pattern.c_str(), pattern.size() + 1);
        InstallHandlers();
        slotLive[i].store(true);
        slot_ = i;
        break;
    }
}

TempFolder::~TempFolder() {
    if (slot_ >= 0) slotLive[slot_].store(false);
    std::error_code ignored;
    if (!path_.empty()) fs::remove_all(path_, ignored);
}

}  // namespace dockyard
