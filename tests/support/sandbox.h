#pragma once

#include "kelmaron/messages.h"
#include "kelmaron/settings.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

// The image built from tests/cartridges/<name>.s or .c; "demo" is the demo cartridge.
inline std::string CartridgePath(const std::string& name) {
    return VORBEL_BUILD_DIR "/cartridges/" + name + ".pce";
}

// The whole file, or "" when there is none.
inline std::string FileText(const std::string& path) {
    std::ostringstream text;
    text << std::ifstream(path, std::ios::binary).rdbuf();
    return text.str();
}

// While it lives, an empty temporary folder is the program's folder and messages are recorded.
class Sandbox {
public:
    Sandbox() {
        do
            folder_ = std::filesystem::temp_directory_path() /
                      ("vorbel-" + std::to_string(std::random_device()()));
        while (!std::filesystem::create_directory(folder_));
        SetProgramFolder(folder_.string());
        BuildIniPath();
        g_messageSink.log = [this](std::string_view text) { log += text; };
        g_messageSink.show = [this](const std::string& text) { shown.push_back(text); };
    }
    Sandbox(const Sandbox&) = delete;
    Sandbox& operator=(const Sandbox&) = delete;
    ~Sandbox() {
        g_messageSink = outerSink_;
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    std::string Path(const std::string& name) const { return (folder_ / name).string(); }

    // Writes a file and gives its path.
    std::string Write(const std::string& name, std::string_view bytes) const {
        std::ofstream(Path(name), std::ios::binary) << bytes;
        return Path(name);
    }
    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) const {
        return Write(name, {reinterpret_cast<const char*>(bytes.data()), bytes.size()});
    }

    std::string log;                // what went to standard output
    std::vector<std::string> shown; // what the user was shown

private:
    std::filesystem::path folder_;
    MessageSink outerSink_ = g_messageSink;
};
