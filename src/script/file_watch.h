#pragma once

#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

// Tells when a file has been saved. It looks at the name rather than at an open file, so a save
// that renames a new file into place counts like any other.
class SaveDetector {
public:
    explicit SaveDetector(std::string path = "");

    // True once for each change, and only after two looks have found the same: an editor may be
    // halfway through writing, or have moved the old file away.
    bool Poll();

private:
    struct Stamp {
        std::filesystem::file_time_type written;
        uintmax_t size;

        bool operator==(const Stamp&) const = default;
    };

    std::optional<Stamp> ReadStamp() const;

    std::string path_;
    std::optional<Stamp> reported_;
    std::optional<Stamp> previous_;
};

// Polls a file on a thread of its own, which is what lets a save break into a script that never
// returns to the event loop.
class FileWatch {
public:
    // `onSaved` is called on the watching thread, and never after the destructor has returned.
    explicit FileWatch(std::function<void()> onSaved);

    // Turns to another file, taken as it is now.
    void Watch(const std::string& path);

private:
    void Run(std::stop_token stop);

    std::function<void()> onSaved_;
    std::mutex mutex_; // guards detector_
    SaveDetector detector_;
    std::jthread thread_; // last, so that it ends before the rest
};
