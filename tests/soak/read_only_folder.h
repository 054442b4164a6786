#pragma once
// Makes a folder and the files in it unwritable for a while, and writable again. As root
// the permission bits stop nobody, so there the immutable attribute is used, where the file
// system and the process's capabilities allow it.

#include <filesystem>
#include <string>
#include <vector>

namespace keyloom::soak {

class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(std::filesystem::path folder) : folder_(std::move(folder)) {}
    // Makes it writable again when still locked.
    ~ReadOnlyFolder();
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    // False, with the reason in `why`, when this machine cannot make it read-only.
    bool Lock(std::string& why);
    void Unlock();
    bool Locked() const { return !locked_.empty(); }

private:
    std::filesystem::path folder_;
    std::vector<std::filesystem::path> locked_;  // what was changed, the folder last
    bool immutable_ = false;                     // the attribute was used, not the bits
};

}  // namespace keyloom::soak
