/*
 * Notices that a watched file has been saved by comparing its time and size at intervals, and then
 * calls back. FileWatch's thread polls a SaveDetector every 100 ms, and Watch swaps in a detector
 * for another file under the same mutex.
 */
#include "script/file_watch.h"

#include <chrono>
#include <condition_variable>
#include <utility>

namespace {

constexpr std::chrono::milliseconds kPollInterval{100};

} // namespace

SaveDetector::SaveDetector(std::string path)
    : path_(std::move(path)), reported_(ReadStamp()), previous_(reported_) {}

std::optional<SaveDetector::Stamp> SaveDetector::ReadStamp() const {
    std::error_code noTime, noSize;
    const Stamp stamp{std::filesystem::last_write_time(path_, noTime),
                      std::filesystem::file_size(path_, noSize)};
    // A file that can't be read has no stamp, and Poll returns false for it.
    if (noTime || noSize)
        return std::nullopt;
    return stamp;
}

bool SaveDetector::Poll() {
    const auto stamp = ReadStamp();
    // After a save, the first look differs from previous_ and isn't settled; the second matches it
    // but not reported_, and returns true; the third matches both.
    const bool settled = stamp == std::exchange(previous_, stamp);
    if (!stamp || !settled || stamp == reported_)
        return false;
    reported_ = stamp;
    return true;
}

FileWatch::FileWatch(std::function<void()> onSaved)
    : onSaved_(std::move(onSaved)), thread_([this](std::stop_token stop) { Run(stop); }) {}

void FileWatch::Watch(const std::string& path) {
    const std::lock_guard lock(mutex_);
    detector_ = SaveDetector(path);
}

void FileWatch::Run(std::stop_token stop) {
    std::condition_variable_any sleeper;
    std::unique_lock lock(mutex_);
    // The wait lets go of the mutex, but onSaved_ runs with it held: a Watch from another thread
    // blocks until the callback is done, and the callback itself must not call Watch.
    while (!sleeper.wait_for(lock, stop, kPollInterval, [&] { return stop.stop_requested(); })) {
        if (detector_.Poll())
            onSaved_();
    }
}
