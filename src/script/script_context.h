// The record of one script, shared by the host and the libraries.
#pragma once

#include "script/data_blocks.h"
#include "script/script_host.h"

#include <lua.hpp>

#include <atomic>
#include <bitset>
#include <string>
#include <vector>

constexpr int kScriptCallbackKinds = static_cast<int>(ScriptCallbackKind::Hotkey16) + 1;

// Everything that a new start of the script forgets.
struct ScriptRun {
    bool running = false; // the host is inside a call into this script
    bool crashed = false;
    bool restartRequested = false;
    bool callbacksChanged = false; // since the host last looked whether any is left
    std::bitset<kScriptCallbackKinds> callbacksInProgress;

    uint32_t busyCount = 0;
    bool busyWarned = false;

    uint32_t saveKey = 0;
    uint32_t loadKey = 0;
    bool keysFromScript = false;
    std::vector<std::string> persistedNames;
    ScriptDataBlocks defaultBlocks;

    bool rerecordCountingOff = false;
};

struct ScriptContext : ScriptRun {
    ScriptWindowBindings window;
    lua_State* state = nullptr;
    std::string lastFile; // absolute, so that it outlives a change of the current folder
    std::string nextFile;

    // These two are also written by other threads; the text is under the host's lock.
    std::atomic<bool> abortRequested = false;
    std::string abortText;
};

// The script whose code the host is running. There always is one inside a script function.
ScriptContext& CurrentScript();

// Raises the abort error if one is due. For functions that take far longer than an instruction.
void RaisePendingAbort(lua_State* L);
