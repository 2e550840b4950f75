// The Lua host as the rest of the program sees it: every script window owns one context, in which
// one script file at a time runs in a fresh interpreter.
//
// Everything here belongs to the user-interface thread, except AbortScript.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// Chosen by the window. Scripts take their turns in ascending order of their ids.
using ScriptId = uint32_t;

constexpr size_t kMaxScriptWindows = 16;

enum class PopupButtons { Ok, YesNo, YesNoCancel, OkCancel, AbortRetryIgnore };
enum class PopupIcon { Information, Question, Warning, Error };
enum class PopupAnswer { Ok, Cancel, Abort, Retry, Ignore, Yes, No };

struct ScriptPopup {
    std::string title;
    std::string text;
    PopupButtons buttons = PopupButtons::Ok;
    PopupIcon icon = PopupIcon::Information;
};

// What a context needs from the window that owns it.
struct ScriptWindowBindings {
    // Output for the console. Lines end with CR LF.
    std::function<void(const std::string& text)> printFn = [](const std::string&) {};
    // The interpreter is ready and the main chunk is about to run.
    std::function<void()> onStartFn = [] {};
    // The script has stopped. The context is still in use, so a window that wants to close must
    // post that to itself.
    std::function<void(bool ok)> onStopFn = [](bool) {};
    // The script has run for very long, or has stopped: see TitleWithBusyMarker.
    std::function<void(bool busy)> busyFn = [](bool) {};
    // Shows a modal message box. The script may be stopped or restarted meanwhile.
    std::function<PopupAnswer(const ScriptPopup&)> popupFn = [](const ScriptPopup&) {
        return PopupAnswer::Ok;
    };
};

// What emu.openscript needs from the script windows as a whole.
struct ScriptOpener {
    std::function<size_t()> openWindowCount = [] { return size_t{0}; };
    // The base folder ends with its separator, or is empty.
    std::function<void(const std::string& baseFolder, const std::string& name)> open =
        [](const std::string&, const std::string&) {};
};
inline ScriptOpener g_scriptOpener;

void CreateScriptContext(ScriptId id, ScriptWindowBindings window);
// Stops the script first. A script that is running is aborted, and freed once it has unwound.
void DestroyScriptContext(ScriptId id);

// Makes the file's folder the current one and runs its main chunk. A script that is loaded is
// stopped first; one that is running is aborted, and the file is loaded once its main chunk has
// unwound (a script caught inside a callback only stops).
void StartScript(ScriptId id, const std::string& path);
// Ends an idle script, or aborts a running one.
void StopScript(ScriptId id);
// Makes the script raise `text` as an error until it has unwound. May be called from any thread,
// provided that there is a text: without one the message names the line that was running.
void AbortScript(ScriptId id, std::string_view text = {});
void StopAllScripts();

enum class ScriptCallbackKind {
    BeforeEmulation,
    AfterEmulation,
    AfterEmulationGui,
    BeforeExit,
    BeforeSave,
    AfterLoad,
    OnStart,
    Hotkey1,
    Hotkey16 = Hotkey1 + 15,
};

// Calls every script's function of one of the first three kinds. An error stops that script only.
void DispatchScriptCallbacks(ScriptCallbackKind kind);

// A window title with its "<BUSY>" marker put in or taken out.
std::string TitleWithBusyMarker(std::string title, bool busy);
