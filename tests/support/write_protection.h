#pragma once

#include <pwd.h>
#include <unistd.h>

#include <exception>
#include <filesystem>
#include <stdexcept>

// While it lives a folder cannot be written, as on a share that may only be read. The superuser,
// whom permissions do not bind, acts as nobody meanwhile.
class WriteProtection {
public:
    explicit WriteProtection(const std::filesystem::path& folder)
        : folder_(folder), permissions_(std::filesystem::status(folder).permissions()) {
        namespace fs = std::filesystem;
        fs::permissions(folder_,
                        fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
        if (superuser_ && seteuid(Nobody()) != 0)
            throw std::runtime_error("cannot act as nobody");
    }
    WriteProtection(const WriteProtection&) = delete;
    ~WriteProtection() {
        if (superuser_ && seteuid(0) != 0)
            std::terminate();
        std::filesystem::permissions(folder_, permissions_);
    }

private:
    static uid_t Nobody() {
        const passwd* nobody = getpwnam("nobody");
        return nobody ? nobody->pw_uid : 65534;
    }

    std::filesystem::path folder_;
    std::filesystem::perms permissions_;
    bool superuser_ = geteuid() == 0;
};
