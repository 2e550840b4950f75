/*
 * Checks how a finished save of a script file is noticed, first by polling SaveDetector directly
 * and then through FileWatch's thread, and how a script's name becomes a path. The files live in a
 * Sandbox and are changed by ordinary writes and renames. The path test also depends on the
 * process's current folder, which it sets itself.
 */
#include "script/file_watch.h"

#include "script/script_path.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

namespace fs = std::filesystem;

TEST(SaveDetector, ReportsEachFinishedSaveOnce) {
    Sandbox sandbox;
    const std::string path = sandbox.Write("a.lua", "one");
    SaveDetector detector(path);
    // A change is not reported by the first poll that meets it, so three are added up. A sum of 1
    // means that the save was seen and was not reported again.
    const auto reports = [&] { return detector.Poll() + detector.Poll() + detector.Poll(); };

    sandbox.Write("other.lua", "two");
    EXPECT_EQ(reports(), 0);

    sandbox.Write("a.lua", "");
    EXPECT_FALSE(detector.Poll()) << "caught halfway through the save";
    sandbox.Write("a.lua", "three");
    EXPECT_EQ(reports(), 1);

    // The time moves backwards and the content stays the same, so a check for a newer time would
    // miss this change.
    fs::last_write_time(path, fs::last_write_time(path) - std::chrono::hours(1));
    EXPECT_EQ(reports(), 1);

    // A missing file is no save, but another file renamed into its place is one.
    fs::rename(path, sandbox.Path("a.lua~"));
    EXPECT_EQ(reports(), 0);
    fs::rename(sandbox.Path("other.lua"), path);
    EXPECT_EQ(reports(), 1);
}

// Waits for the watching thread, which looks every tenth of a second.
bool Becomes(const std::atomic<int>& saves, int count) {
    // Gives up after 100 waits of 50 ms, about five seconds, and returns early once the count
    // fits.
    for (int wait = 0; wait < 100 && saves != count; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return saves == count;
}

TEST(FileWatch, CallsBackOnItsOwnThreadForTheFileItWatchesNow) {
    Sandbox sandbox;
    const std::string first = sandbox.Write("a.lua", "one");
    std::atomic<int> saves = 0;
    const std::thread::id caller = std::this_thread::get_id();
    // Starts true and is only ever and-ed, so a single call on the caller's thread leaves it
    // false. Like saves, it is declared before watch and so outlives the callback that refers to
    // it.
    std::atomic<bool> onOtherThread = true;
    FileWatch watch([&] {
        onOtherThread = onOtherThread && std::this_thread::get_id() != caller;
        ++saves;
    });
    watch.Watch(first);
    sandbox.Write("a.lua", "three");
    EXPECT_TRUE(Becomes(saves, 1));

    watch.Watch(sandbox.Write("b.lua", "two"));
    sandbox.Write("a.lua", "four");
    sandbox.Write("b.lua", "five!");
    EXPECT_TRUE(Becomes(saves, 2));
    // Long enough for about three more looks, in which a late report for a.lua would raise the
    // count to 3.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(saves, 2) << "the first file is no longer watched";
    EXPECT_TRUE(onOtherThread);
}

TEST(ScriptPath, TriesTheCurrentFolderThenTheBase) {
    Sandbox sandbox;
    fs::create_directory(sandbox.Path("base"));
    for (const char* name : {"both.lua", "base/both.lua", "base/x.lua"})
        sandbox.Write(name, "");
    fs::current_path(sandbox.Path(""));

    // A leading blank and "./" or ".\" are dropped before the search, and what follows "|" is
    // carried along without being part of the file's name. Names with "..", a root or a drive stay
    // as they are.
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"./x.lua", "base/x.lua"},
        {" .\\both.lua", "both.lua"},
        {"x.lua|tail", "base/x.lua|tail"},
        {"./none.lua", "none.lua"},
        {"../x.lua", "../x.lua"},
        {"/x.lua", "/x.lua"},
        {"C:x.lua", "C:x.lua"},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(ResolveScriptPath(name, "base/"), expected);

    EXPECT_TRUE(IsSameFile("base/../both.lua", sandbox.Path("both.lua")));
    EXPECT_FALSE(IsSameFile("both.lua", "base/both.lua"));
    // The current folder belongs to the whole process, so it must not stay inside this test's
    // sandbox.
    fs::current_path(fs::temp_directory_path());
}

} // namespace
