#include "kelmaron/ini_file.h"

#include "kelmaron/files.h"
#include "kelmaron/messages.h"
#include "kelmaron/settings.h"

#define SI_NO_CONVERSION
#include <SimpleIni.h>

#include <cstdlib>
#include <utility>

namespace {

// The file as the outermost batch read it. Reading it afresh for each batch keeps what the user
// edited by hand while the program ran.
struct OpenIni {
    CSimpleIniA values;
    bool changed = false;
};
std::unique_ptr<OpenIni> g_ini;
int g_batchDepth = 0;

} // namespace

IniBatch::IniBatch() {
    if (g_batchDepth++ > 0)
        return;
    g_ini = std::make_unique<OpenIni>();
    g_ini->values.SetSpaces(false);
    if (const auto file = KLRN_ReadFile(IniFilePath))
        g_ini->values.LoadData(std::string(AsText(*file)));
}

IniBatch::~IniBatch() {
    if (--g_batchDepth > 0)
        return;
    const auto ini = std::exchange(g_ini, nullptr);
    if (!ini->changed)
        return;
    std::string text;
    ini->values.Save(text);
    if (!KLRN_WriteFile(IniFilePath, text))
        KLRN_ShowMessage("Settings not saved. %s", KLRN_TakeLastError().c_str());
}

std::string ReadIniString(const std::string& section, const std::string& key,
                          const std::string& fallback) {
    const IniBatch batch;
    return g_ini->values.GetValue(section.c_str(), key.c_str(), fallback.c_str());
}

int ReadIniInt(const std::string& section, const std::string& key, int fallback) {
    const IniBatch batch;
    const char* text = g_ini->values.GetValue(section.c_str(), key.c_str(), nullptr);
    return text ? int(std::strtoll(text, nullptr, 10)) : fallback;
}

void WriteIniString(const std::string& section, const std::string& key, const std::string& value) {
    const IniBatch batch;
    // A line break in a file's name would otherwise begin a setting of its own.
    const std::string line = value.substr(0, value.find_first_of("\r\n"));
    g_ini->values.SetValue(section.c_str(), key.c_str(), line.c_str());
    g_ini->changed = true;
}

void WriteIniInt(const std::string& section, const std::string& key, int value) {
    WriteIniString(section, key, std::to_string(value));
}

void WriteIniBool(const std::string& section, const std::string& key, bool value) {
    WriteIniInt(section, key, value);
}
