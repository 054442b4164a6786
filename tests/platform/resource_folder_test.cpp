// Finding config.ini and images/ beside the program or in the installed share folder.

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/fs_path.h"
#include "platform/resource_folder.h"
#include "tests/support/temp_folder.h"

namespace keyloom {
namespace {

using test_support::TempFolder;
using test_support::WriteBytes;

std::wstring Folder(const std::filesystem::path& path) {
    return FromFsPath(path) + L"/";
}

TEST(ResourceFolderTest, BesideTheProgramFirstThenTheInstalledShareFolder) {
    const TempFolder prefix(L"usr");
    const std::filesystem::path bin = prefix.File("bin");
    const std::filesystem::path share = prefix.File("share/keyloom");
    std::filesystem::create_directories(bin);

    // Nothing anywhere: the program's own folder, where a message will say it looked.
    EXPECT_EQ(ResourceFolderFor(Folder(bin)), Folder(bin));

    // Installed: <prefix>/bin/keyloom with <prefix>/share/keyloom/.
    std::filesystem::create_directories(share / "images");
    WriteBytes(share / "config.ini", "[TEXT]\n");
    EXPECT_EQ(ResourceFolderFor(Folder(bin)), Folder(share));

    // A build tree or a copied folder: what lies beside the program wins.
    for (const char* beside : {"config.ini", "images"}) {
        const std::filesystem::path item = bin / beside;
        if (std::string(beside) == "images") {
            std::filesystem::create_directories(item);
        } else {
            WriteBytes(item, "[TEXT]\n");
        }
        EXPECT_EQ(ResourceFolderFor(Folder(bin)), Folder(bin)) << beside;
        std::filesystem::remove(item);
    }
    EXPECT_FALSE(GetResourceFolder().empty());
}

}  // namespace
}  // namespace keyloom
