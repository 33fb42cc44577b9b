#include "platform/data/PreferenceStore.h"

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <utility>

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Trace.h"
#include "platform/data/FileLimits.h"
#include "platform/data/JsonText.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr const char* kFileName = "prefs.json";

struct CurrentStore {
    PreferenceStore* store = nullptr;
};

PreferenceStore*& CurrentSlot() {
    return Runtime::Part<CurrentStore>().store;
}

std::string ErrnoText(int err) {
    return std::strerror(err);
}

// A key or path as it appears in a message: quoted and escaped, so odd keys stay readable.
std::string Quoted(std::string_view text) {
    return json(std::string(text)).dump(-1, ' ', false, json::error_handler_t::replace);
}

std::string QuotedPath(const fs::path& path) {
    return Quoted(path.string());
}

// JSON text must be UTF-8; a key that is not cannot be written and lives in memory only.
bool IsStorable(std::string_view key) {
    try {
        (void)json(std::string(key)).dump();
        return true;
    } catch (const json::type_error&) {
        return false;
    }
}

// Corrupt: the content is wrong (kept aside). Unreadable: opening or reading failed (left alone).
enum class ReadResult { Ok, Missing, Corrupt, Unreadable };

// A file over kMaxStoreFileBytes counts as corrupt: no store this game writes comes near it, and
// parsing one costs seconds and gigabytes. Running out of memory while reading says nothing about
// the content, so the file is left where it is.
ReadResult ReadFile(const fs::path& path, std::string& bytes, std::string& problem) {
    std::string why;
    FileRead read = FileRead::Unreadable;
    try {
        read = ReadBoundedFile(path, kMaxStoreFileBytes, bytes, why);
    } catch (const std::bad_alloc&) {
        bytes = {};
        problem = "memory ran out while reading it";
        return ReadResult::Unreadable;
    }
    switch (read) {
        case FileRead::Ok:
            return ReadResult::Ok;
        case FileRead::Missing:
            return ReadResult::Missing;
        case FileRead::Unreadable:
            problem = "it " + why;
            return ReadResult::Unreadable;
        case FileRead::NotAFile:
        case FileRead::TooLarge:
            problem = "it " + why;
            return ReadResult::Corrupt;
    }
    return ReadResult::Unreadable;
}

std::optional<int> ToInt32(const json& value) {
    if (value.is_number_unsigned()) {
        auto v = value.get<std::uint64_t>();
        if (v <= static_cast<std::uint64_t>(INT_MAX)) return static_cast<int>(v);
    } else if (value.is_number_integer()) {
        auto v = value.get<std::int64_t>();
        if (v >= INT_MIN && v <= INT_MAX) return static_cast<int>(v);
    }
    return std::nullopt;
}

// Fills `values` from the file's text; returns what is wrong, or an empty string.
std::string Parse(const std::string& bytes, std::map<std::string, int, std::less<>>& values) {
    std::string error;
    std::optional<json> parsed = ParseJsonText(bytes, error);
    if (!parsed) return error;
    const json& doc = *parsed;
    if (!doc.is_object())
        return std::string("expected an object of integers, found ") + doc.type_name();
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        std::optional<int> value = ToInt32(it.value());
        if (!value) return "value of key " + Quoted(it.key()) + " is not a 32-bit integer";
        values[it.key()] = *value;
    }
    return {};
}

// Moves `file` to file.corrupt, or .corrupt-2, -3, ... if taken. Never replaces a file kept
// aside earlier. Returns the new name, or nullopt with `error` set.
std::optional<fs::path> KeepAside(const fs::path& file, std::string& error) {
    for (int n = 1; n < 1000; ++n) {
        fs::path target = file;
        target += n == 1 ? std::string(".corrupt") : ".corrupt-" + std::to_string(n);
#ifdef RENAME_NOREPLACE
        // RENAME_NOREPLACE checks and moves in one step, so no earlier file can be lost.
        if (::renameat2(AT_FDCWD, file.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
            return target;
        if (errno == EEXIST) continue;
#else
        errno = ENOSYS;  // no such call here (the browser's C library)
#endif
        if (errno == EINVAL || errno == ENOSYS) {
            // The file system cannot do it in one step: check, then move.
            std::error_code ec;
            if (fs::exists(fs::symlink_status(target, ec))) continue;
            if (::rename(file.c_str(), target.c_str()) == 0) return target;
        }
        error = ErrnoText(errno);
        return std::nullopt;
    }
    error = "too many files kept aside already";
    return std::nullopt;
}

constexpr std::string_view kTempMark = ".tmp-";

// prefs.json.tmp-<pid>-<sequence>-<random>: the process id lets a later start tell a file left
// by a killed writer from one being written right now.
fs::path TemporaryName(const fs::path& file) {
    static std::uint64_t sequence = 0;
    static std::mt19937_64 random(std::random_device{}());
    fs::path temp = file;
    temp += std::string(kTempMark) + std::to_string(::getpid()) + "-" + std::to_string(++sequence) +
            "-" + std::to_string(random() % 1000000000);
    return temp;
}

// Removes temporary files whose writer no longer runs (killed mid-write); a live writer's file
// is left alone.
void RemoveAbandonedTemporaries(const fs::path& folder, const fs::path& file) {
    const std::string prefix = file.filename().string() + std::string(kTempMark);
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        long pid = std::strtol(name.c_str() + prefix.size(), nullptr, 10);
        if (pid <= 0 || pid > INT_MAX) continue;
        if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
        ::unlink(it->path().c_str());
    }
}

// Replaces `file` with `text` so that at every moment the file on disk is either the old or the
// new one. Returns what failed, or an empty string.
std::string WriteAtomically(const fs::path& folder, const fs::path& file, const std::string& text) {
    // The folder may have been removed while running; bring it back rather than fail forever.
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return "cannot create the folder: " + ec.message();

    // Each write has its own temporary file: two processes sharing the folder (two windows, a
    // test run) would otherwise truncate each other's half-written file and publish it.
    // O_EXCL | O_NOFOLLOW: never write through a link or into a file someone else made.
    fs::path temp;
    int fd = -1;
    for (int attempt = 0; fd < 0; ++attempt) {
        temp = TemporaryName(file);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0 && (errno != EEXIST || attempt == 100))
            return "cannot create " + QuotedPath(temp) + ": " + ErrnoText(errno);
    }
    auto fail = [&](const char* step) {
        std::string message = std::string(step) + " " + QuotedPath(temp) + ": " + ErrnoText(errno);
        if (fd >= 0) ::close(fd);
        ::unlink(temp.c_str());
        return message;
    };
    for (size_t done = 0; done < text.size();) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail("cannot write");
        }
        done += static_cast<size_t>(n);
    }
    // The data must be on disk before the rename publishes it; otherwise a power cut could leave
    // the store's name pointing at an empty file.
    if (::fsync(fd) != 0) return fail("cannot flush");
    int closed = ::close(fd);
    fd = -1;
    if (closed != 0) return fail("cannot close");
    if (::rename(temp.c_str(), file.c_str()) != 0) return fail("cannot rename");

    // The rename is a change to the folder, not to the file; until the folder is synced too, a
    // power cut can bring back the old store.
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return "cannot open the folder to flush it: " + ErrnoText(errno);
    int synced = ::fsync(dir);
    int err = errno;
    ::close(dir);
    if (synced != 0) return "cannot flush the folder: " + ErrnoText(err);
    return {};
}

// An advisory lock on the folder itself (no lock file to leave behind), held for one
// read-merge-write. The system drops it when its holder dies, so a killed writer cannot block
// the next. Where the file system has no such locks, saves go on unlocked.
class FolderLock {
public:
    explicit FolderLock(const fs::path& folder) {
        fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd_ < 0) return;
        while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
    ~FolderLock() {
        if (fd_ >= 0) ::close(fd_);  // closing releases the lock
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    int fd_ = -1;
};

}  // namespace

PreferenceStore::PreferenceStore(fs::path folder)
    : folder_(std::move(folder)), file_(folder_ / kFileName) {
    Load();
}

PreferenceStore::~PreferenceStore() {
    if (CurrentSlot() == this) CurrentSlot() = nullptr;
}

fs::path PreferenceStore::DefaultFolder() {
    // The base-directory rules say a relative XDG_DATA_HOME is invalid and must be ignored.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg && fs::path(xdg).is_absolute()) return fs::path(xdg) / "dockyard";
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
        const passwd* entry = ::getpwuid(::getuid());
        home = entry ? entry->pw_dir : nullptr;
    }
    if (home && *home) return fs::path(home) / ".local" / "share" / "dockyard";
    return fs::path("dockyard");
}

int PreferenceStore::GetInt(std::string_view key, int defaultValue) const {
    auto it = values_.find(key);
    return it == values_.end() ? defaultValue : it->second;
}

void PreferenceStore::SetInt(std::string_view key, int value) {
    auto it = values_.find(key);
    bool unchanged = it != values_.end() && it->second == value;
    if (it == values_.end()) {
        if (!IsStorable(key))
            Log::Error("Preference key " + Quoted(key) +
                       " is not valid UTF-8 and cannot be saved; it is kept in memory only");
        values_.emplace(std::string(key), value);
    } else {
        it->second = value;
    }
    Trace::Event("pref", {{"key", key}, {"value", value}});
    // Writing back a value already held (the balances on every load) would cost a temporary
    // file, two flushes and a rename for nothing.
    if (unchanged) return;
    pending_.insert_or_assign(std::string(key), value);
    Save();
}

bool PreferenceStore::HasKey(std::string_view key) const {
    return values_.contains(key);
}

void PreferenceStore::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    pending_.insert_or_assign(std::string(key), std::nullopt);
    Save();
}

PreferenceStore* PreferenceStore::Current() {
    return CurrentSlot();
}
void PreferenceStore::SetCurrent(PreferenceStore* store) {
    CurrentSlot() = store;
}

int PreferenceStore::GetCurrentInt(std::string_view key, int defaultValue) {
    PreferenceStore* current = CurrentSlot();
    return current ? current->GetInt(key, defaultValue) : defaultValue;
}

void PreferenceStore::SetCurrentInt(std::string_view key, int value) {
    if (PreferenceStore* current = CurrentSlot()) current->SetInt(key, value);
}

void PreferenceStore::Load() {
    std::error_code ec;
    fs::create_directories(folder_, ec);
    if (ec) {
        Log::Error("Preference store: cannot create the folder " + QuotedPath(folder_) + " (" +
                   ec.message() + "); preferences are kept in memory only");
        writeErrorReported_ = true;
        return;
    }

    RemoveAbandonedTemporaries(folder_, file_);

    std::string bytes;
    std::string problem;
    ReadResult read = ReadFile(file_, bytes, problem);
    std::map<std::string, int, std::less<>> loaded;
    if (read == ReadResult::Ok) {
        try {
            problem = Parse(bytes, loaded);
        } catch (const std::bad_alloc&) {
            read = ReadResult::Unreadable;
            problem = "memory ran out while reading it";
        }
    }
    if (read == ReadResult::Missing) return;
    if (read == ReadResult::Unreadable) {
        // Permissions or the system, not the file's content: the next run may read it, so it
        // stays where it is and nothing is written over it.
        diskEnabled_ = false;
        Log::Error("Preference store " + QuotedPath(file_) + " cannot be read (" + problem +
                   "); it is left in place and preferences are kept in memory only");
        return;
    }
    if (read == ReadResult::Ok && problem.empty()) {
        values_ = std::move(loaded);
        return;
    }

    std::string moveError;
    std::optional<fs::path> keptAs = KeepAside(file_, moveError);
    if (!keptAs) {
        diskEnabled_ = false;
        Log::Error("Preference store " + QuotedPath(file_) + " cannot be read (" + problem +
                   ") and cannot be kept aside (" + moveError +
                   "); it is left untouched and preferences are kept in memory only");
        return;
    }
    Log::Error("Preference store " + QuotedPath(file_) + " cannot be read (" + problem +
               "); kept aside as " + QuotedPath(*keptAs) + ", starting empty");
    WriteMerged();
}

void PreferenceStore::Save() {
    if (!diskEnabled_) return;
    if (pending_.empty()) return;
    WriteMerged();
}

// Under the folder's lock: what is on disk now (another process may have written since this one
// loaded), with this process's pending changes on top.
void PreferenceStore::WriteMerged() {
    std::error_code ec;
    fs::create_directories(folder_, ec);
    FolderLock lock(folder_);
    std::map<std::string, int, std::less<>> merged;
    std::string bytes;
    std::string problem;
    ReadResult read = ReadFile(file_, bytes, problem);
    std::string error;
    if (read == ReadResult::Unreadable) {
        // Writing now would replace values this process cannot see.
        error = "cannot read it before merging: " + problem;
    } else {
        bool parsed = false;
        try {
            parsed = read == ReadResult::Ok && Parse(bytes, merged).empty();
        } catch (const std::bad_alloc&) {
            error = "memory ran out while reading it before merging";
        }
        // Missing, or broken since the start: what this process knows takes its place.
        if (!parsed) merged = values_;
    }
    for (const auto& [key, value] : pending_) {
        if (value)
            merged[key] = *value;
        else
            merged.erase(key);
    }

    json doc = json::object();
    for (const auto& [key, value] : merged)
        if (IsStorable(key)) doc[key] = value;
    std::string text = doc.dump(2) + "\n";
    bool same = read == ReadResult::Ok && text == bytes;
    if (error.empty() && !same) error = WriteAtomically(folder_, file_, text);
    if (error.empty()) {
        if (!same) ++writeCount_;
        // Keys only this process holds (not storable as text) stay in memory.
        for (const auto& [key, value] : values_)
            if (!IsStorable(key)) merged[key] = value;
        values_ = std::move(merged);
        pending_.clear();
        writeErrorReported_ = false;
        if (onSaved) onSaved();
        return;
    }
    if (writeErrorReported_) return;
    writeErrorReported_ = true;
    Log::Error("Preference store " + QuotedPath(file_) + " cannot be written (" + error +
               "); changes are kept in memory only until a write succeeds");
}

}  // namespace platform
