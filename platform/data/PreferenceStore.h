// The preference store: 32-bit integers by string key, kept in one JSON file per user
// (`prefs.json`, an object of key -> integer). Every change is written to disk at once and
// atomically, so a crash or a kill leaves either the old or the new file, never a broken one.
// A file whose content is broken, or that is larger than kMaxStoreFileBytes (1 MB, refused before
// it is read), is kept aside (prefs.json.corrupt, .corrupt-2, ...), reported once on the log, and
// replaced by an empty store. A file that cannot be opened or read (its permissions, the system,
// memory running out) is reported and left in place; its values are not known, so nothing is
// written over it and this run's values live in memory only. When the folder cannot be
// written, the values live on in memory and one error is logged.
//
// Several processes may share a folder (two windows, a window and a test run). Each save is a
// read-merge-write under an advisory lock on the folder: the file is read again, this process's
// own changes since its last save (values set, keys deleted) are applied on top, and the result
// is written through a temporary file of its own. So a key another process wrote is never lost,
// and a save that would change nothing on disk is skipped. A store object is not meant to be
// shared between threads.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class PreferenceStore {
public:
    // Creates `folder` (with parents) if missing and loads `folder`/prefs.json at once.
    explicit PreferenceStore(std::filesystem::path folder);
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    // $XDG_DATA_HOME/dockyard, else $HOME/.local/share/dockyard.
    static std::filesystem::path DefaultFolder();

    int GetInt(std::string_view key, int defaultValue = 0) const;
    // Saved to disk before returning, unless the store already holds that value.
    void SetInt(std::string_view key, int value);
    bool HasKey(std::string_view key) const;
    // Also written to disk before returning.
    void DeleteKey(std::string_view key);

    const std::filesystem::path& File() const { return file_; }
    // Called after each write that reached the file, for a front end whose file system needs
    // one more step to make it last (the browser's storage).
    std::function<void()> onSaved;
    // Every stored key with its value, in key order.
    const std::map<std::string, int, std::less<>>& Values() const { return values_; }
    // How many times this store has replaced its file (skipped saves do not count).
    int WriteCount() const { return writeCount_; }

    // The store game code uses; nullptr when none is set. A store clears itself from here when
    // it is destroyed.
    static PreferenceStore* Current();
    static void SetCurrent(PreferenceStore* store);
    // The current store's value, or `defaultValue` when no store is set.
    static int GetCurrentInt(std::string_view key, int defaultValue = 0);
    // Writes to the current store; nothing happens when no store is set.
    static void SetCurrentInt(std::string_view key, int value);

private:
    void Load();
    void Save();
    void WriteMerged();

    std::filesystem::path folder_;
    std::filesystem::path file_;
    std::map<std::string, int, std::less<>> values_;
    // This process's changes not yet on disk: a value, or nullopt for a deleted key.
    std::map<std::string, std::optional<int>, std::less<>> pending_;
    int writeCount_ = 0;
    // False when the file on disk could not be read and stays: writing would destroy it.
    bool diskEnabled_ = true;
    // A failing folder is reported once, not on every write; a successful write re-arms it.
    bool writeErrorReported_ = false;
};

}  // namespace platform
