#pragma once

#include "script/script_host.h"

#include <filesystem>
#include <string>
#include <vector>

// Stands in for a script window: it owns a context and records what a window would be told.
class ScriptConsole {
public:
    explicit ScriptConsole(ScriptId scriptId = 1) : id(scriptId) {
        CreateScriptContext(id, {.printFn =
                                     [this](const std::string& text) {
                                         output += text;
                                         onPrint(text);
                                     },
                                 .onStartFn = [this] { events += "start "; },
                                 .onStopFn = [this](bool ok) { events += ok ? "ok " : "failed "; },
                                 .busyFn = [this](bool on) { events += on ? "busy " : "calm "; },
                                 .popupFn =
                                     [this](const ScriptPopup& popup) {
                                         popups.push_back(popup);
                                         return answer;
                                     }});
    }
    ScriptConsole(const ScriptConsole&) = delete;
    ScriptConsole& operator=(const ScriptConsole&) = delete;
    ~ScriptConsole() {
        DestroyScriptContext(id);
        std::error_code ignored;
        std::filesystem::current_path(VORBEL_BUILD_DIR, ignored); // the script's may soon be gone
    }

    // Starts a file and gives what has been printed since.
    std::string Run(const std::string& path) {
        output.clear();
        StartScript(id, path);
        return output;
    }

    static inline const std::string kFinished = "script finished running\r\n";
    static inline const std::string kStillRunning =
        "script returned but is still running registered functions\r\n";

    const ScriptId id;
    std::string output;
    std::string events; // such as "start busy calm ok "
    std::vector<ScriptPopup> popups;
    PopupAnswer answer = PopupAnswer::Ok;
    // Lets a test act while the script is in the middle of a call.
    std::function<void(const std::string&)> onPrint = [](const std::string&) {};
};
