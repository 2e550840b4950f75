#include "script/script_host.h"

#include "kelmaron/paths.h"
#include "script/callbacks.h"
#include "script/libraries.h"
#include "script/library.h"
#include "script/persistence.h"
#include "script/script_context.h"

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace {

constexpr int kHookInterval = 4096;   // instructions
constexpr uint32_t kBusyLimit = 6000; // hook calls
constexpr size_t kMaxAbortText = 71;

// Shared, because a window can be destroyed while its script is somewhere up the call stack.
using ContextPointer = std::shared_ptr<ScriptContext>;

std::map<ScriptId, ContextPointer> g_scriptContexts;
std::vector<ScriptContext*> g_currentScripts; // innermost last

// Guards what AbortScript touches from other threads: the shape of the map and the abort texts.
std::mutex g_abortLock;

ContextPointer FindContext(ScriptId id) {
    const std::lock_guard lock(g_abortLock);
    const auto found = g_scriptContexts.find(id);
    return found == g_scriptContexts.end() ? nullptr : found->second;
}

// Scripts may open and close windows, so the walk finds its place anew after every visit.
template <typename Visit>
void ForEachContext(Visit visit) {
    for (auto next = g_scriptContexts.begin(); next != g_scriptContexts.end();) {
        const auto [id, script] = *next;
        visit(*script);
        next = g_scriptContexts.upper_bound(id);
    }
}

// For its lifetime the script is the current one, and counts as running.
class InsideScript {
public:
    explicit InsideScript(ScriptContext& script)
        : script_(script), wasRunning_(std::exchange(script.running, true)) {
        g_currentScripts.push_back(&script);
    }
    ~InsideScript() {
        g_currentScripts.pop_back();
        script_.running = wasRunning_;
    }
    InsideScript(const InsideScript&) = delete;
    InsideScript& operator=(const InsideScript&) = delete;

private:
    ScriptContext& script_;
    bool wasRunning_;
};

void ScriptInstructionHook(lua_State* L, lua_Debug*) {
    RaisePendingAbort(L);
    ScriptContext& script = CurrentScript();
    if (!script.busyWarned && ++script.busyCount > kBusyLimit) {
        script.busyWarned = true;
        script.window.busyFn(true);
    }
}

void SetHookInterval(lua_State* L, int instructions) {
    lua_sethook(L, ScriptInstructionHook, LUA_MASKCOUNT, instructions);
}

void ClearBusyState(ScriptContext& script) {
    script.busyCount = 0;
    if (std::exchange(script.busyWarned, false))
        script.window.busyFn(false);
}

void RequestAbort(ScriptContext& script, std::string_view text) {
    const std::lock_guard lock(g_abortLock);
    script.abortText = text;
    script.abortRequested.store(true, std::memory_order_release);
}

// On the script's own thread the hook can be made to fire at the very next instruction.
void AbortAtOnce(ScriptContext& script, std::string_view text) {
    RequestAbort(script, text);
    SetHookInterval(script.state, 1);
}

void Terminate(ScriptContext& script) {
    if (!script.state)
        return;
    std::string text;
    lua_Debug frame;
    if (lua_getstack(script.state, 0, &frame) && lua_getinfo(script.state, "Sl", &frame) &&
        frame.currentline > 0)
        text = std::string(frame.short_src) + ":" + std::to_string(frame.currentline) + ": ";
    AbortAtOnce(script, (text + "script terminated").substr(0, kMaxAbortText));
}

using ScriptError = std::optional<std::string>;

std::string PopError(lua_State* L) {
    std::string message =
        lua_isstring(L, -1) ? lua_tostring(L, -1)
                            : std::string("(error object is a ") + luaL_typename(L, -1) + " value)";
    lua_pop(L, 1);
    return message;
}

void ReportError(ScriptContext& script, const std::string& message) {
    script.crashed = true;
    script.window.printFn(message);
    script.window.printFn("\r\n");
}

ScriptError RunCallback(ScriptContext& script, ScriptCallbackKind kind) {
    if (!PushScriptCallback(script.state, kind))
        return {};
    const InsideScript inside(script);
    if (lua_pcall(script.state, 0, 0, 0) != 0)
        return PopError(script.state);
    return {};
}

void RunExitCallbacks(ScriptContext& script) {
    ClearBusyState(script);

    // The abort that is ending the script must not cut its exit function short as well.
    script.abortRequested = false;
    SetHookInterval(script.state, kHookInterval);
    const ScriptError error = RunCallback(script, ScriptCallbackKind::BeforeExit);
    {
        const InsideScript inside(script);
        WritePersistedData(script);
    }
    if (error)
        ReportError(script, *error);
}

void Stop(ScriptContext& script) {
    if (script.running)
        return Terminate(script);
    if (!script.state)
        return;

    RunExitCallbacks(script);
    {
        // Closing runs the finalizers, which are script code like any other.
        const InsideScript inside(script);
        lua_close(std::exchange(script.state, nullptr));
    }
    ClearBusyState(script);
    script.window.onStopFn(!script.crashed);
}

void FinishScriptIfIdle(ScriptContext& script, bool report) {
    script.callbacksChanged = false;
    if (!HasScriptCallbacks(script.state)) {
        script.window.printFn("script finished running\r\n");
        Stop(script);
    } else if (report) {
        script.window.printFn("script returned but is still running registered functions\r\n");
    }
}

void ResetScriptContext(ScriptContext& script) {
    static_cast<ScriptRun&>(script) = {};
    script.abortRequested = false;
}

ScriptError RunMainChunk(ScriptContext& script) {
    const InsideScript inside(script);
    script.window.onStartFn();
    if (luaL_loadfile(script.state, script.lastFile.c_str()) != 0 ||
        lua_pcall(script.state, 0, 0, 0) != 0)
        return PopError(script.state);
    return {};
}

void RunNextFile(ScriptContext& script) {
    ResetScriptContext(script);
    script.lastFile = script.nextFile;
    script.saveKey = script.loadKey = DataKey(GetFileBaseName(script.lastFile));
    std::error_code ignored;
    std::filesystem::current_path(GetFolder(script.lastFile), ignored);

    script.state = luaL_newstate();
    if (!script.state)
        return ReportError(script, "not enough memory");
    OpenScriptLibraries(script.state);
    SetHookInterval(script.state, kHookInterval);

    const ScriptError error = RunMainChunk(script);
    if (error) {
        ReportError(script, *error);
        Stop(script);
    } else {
        FinishScriptIfIdle(script, true);
    }
}

void Dispatch(ScriptContext& script, ScriptCallbackKind kind) {
    // A callback that waits in a message box must not be entered again by a repaint.
    auto inProgress = script.callbacksInProgress[static_cast<size_t>(kind)];
    if (!script.state || script.abortRequested || inProgress)
        return;

    inProgress = true;
    const ScriptError error = RunCallback(script, kind);
    inProgress = false;

    if (script.running) {
        // The script waits further up, in a message box. An error cannot be thrown through the
        // box's event loop, so it is raised when the script goes on.
        if (error)
            AbortAtOnce(script, *error);
    } else if (error) {
        ReportError(script, *error);
        Stop(script);
    } else if (script.callbacksChanged) {
        FinishScriptIfIdle(script, false);
    }
}

} // namespace

ScriptContext& CurrentScript() {
    return *g_currentScripts.back();
}

const ScriptWindowBindings& CurrentScriptWindow() {
    return CurrentScript().window;
}

void RaisePendingAbort(lua_State* L) {
    ScriptContext& script = CurrentScript();
    if (!script.abortRequested.load(std::memory_order_acquire))
        return;

    // From here on every instruction fails, so a loop around pcall cannot hold out.
    SetHookInterval(L, 1);
    if (script.state)
        SetHookInterval(script.state, 1);

    std::unique_lock lock(g_abortLock);
    const std::string text = script.abortText;
    lock.unlock();
    lua_pushlstring(L, text.data(), text.size());
    lua_error(L);
}

void CreateScriptContext(ScriptId id, ScriptWindowBindings window) {
    DestroyScriptContext(id);
    auto script = std::make_shared<ScriptContext>();
    script->window = std::move(window);
    const std::lock_guard lock(g_abortLock);
    g_scriptContexts[id] = std::move(script);
}

void DestroyScriptContext(ScriptId id) {
    const ContextPointer script = FindContext(id);
    if (!script)
        return;
    Stop(*script);

    // A script that has yet to unwind does so without its window.
    script->restartRequested = false;
    script->window = {};
    const std::lock_guard lock(g_abortLock);
    g_scriptContexts.erase(id);
}

void StartScript(ScriptId id, const std::string& path) {
    const ContextPointer script = FindContext(id);
    if (!script)
        return;
    std::error_code error;
    const std::string absolute = std::filesystem::absolute(path, error).string();

    Stop(*script);
    script->nextFile = error ? path : absolute;
    if (script->running) {
        script->restartRequested = true;
        return;
    }
    do {
        Stop(*script);
        RunNextFile(*script);
    } while (script->restartRequested);
}

void StopScript(ScriptId id) {
    if (const ContextPointer script = FindContext(id))
        Stop(*script);
}

void StopAllScripts() {
    ForEachContext(Stop);
}

void AbortScript(ScriptId id, std::string_view text) {
    const ContextPointer script = FindContext(id);
    if (!script)
        return;
    if (text.empty())
        Terminate(*script);
    else
        RequestAbort(*script, text.substr(0, kMaxAbortText));
}

void DispatchScriptCallbacks(ScriptCallbackKind kind) {
    ForEachContext([kind](ScriptContext& script) { Dispatch(script, kind); });
}

std::string TitleWithBusyMarker(std::string title, bool busy) {
    constexpr std::string_view kMarker = " <BUSY>";
    if (title.ends_with(kMarker))
        title.resize(title.size() - kMarker.size());
    if (busy)
        title += kMarker;
    return title;
}
