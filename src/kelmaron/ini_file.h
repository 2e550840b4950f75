#pragma once

#include <string>

// The one configuration file, at IniFilePath. Sections and keys are matched without regard to case.

// A value that is no number reads as its leading number, or 0, an empty one too. Only a missing
// key gives the fallback.
int ReadIniInt(const std::string& section, const std::string& key, int fallback);
std::string ReadIniString(const std::string& section, const std::string& key,
                          const std::string& fallback = {});

// Each write replaces the file at once unless an IniBatch is open. A failure is shown to the user.
void WriteIniString(const std::string& section, const std::string& key, const std::string& value);
void WriteIniInt(const std::string& section, const std::string& key, int value);
void WriteIniBool(const std::string& section, const std::string& key, bool value);

// While one lives the file is read once, and written once at the end if anything was set.
struct IniBatch {
    IniBatch();
    IniBatch(const IniBatch&) = delete;
    ~IniBatch();
};
