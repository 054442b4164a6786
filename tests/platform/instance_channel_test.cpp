// The running instance's channel: one per data folder, at the system's place for it.

#include "platform/instance_channel.h"

#include <gtest/gtest.h>

#include "tests/support/scoped_environment.h"

namespace keyloom {
namespace {

TEST(InstanceChannel, OneChannelPerDataFolderAtTheSystemsPlace) {
    const std::string a = InstanceChannelPath(L"/home/u/Documents/Ostrel X9 Driver Files/");
    const std::string b = InstanceChannelPath(L"/home/u/Documents/Ostrel X9 Driver Files 2/");
    EXPECT_EQ(a, InstanceChannelPath(L"/home/u/Documents/Ostrel X9 Driver Files/"));
    EXPECT_NE(a, b);
    // The hash is fixed, so a second start of another build finds the first.
    EXPECT_EQ(InstanceChannelLeaf(L""), "keyloom-cbf29ce484222325");
#ifdef _WIN32
    EXPECT_EQ(a.rfind("\\\\.\\pipe\\", 0), 0U) << a;
#else
    {
        const test_support::ScopedEnvironment runtime("XDG_RUNTIME_DIR", "/run/user/1000");
        EXPECT_EQ(InstanceChannelPath(L"/d/"),
                  "/run/user/1000/" + InstanceChannelLeaf(L"/d/") + ".activate");
    }
    const test_support::ScopedEnvironment no_runtime("XDG_RUNTIME_DIR", std::nullopt);
    EXPECT_EQ(InstanceChannelPath(L"/d/").rfind("/tmp/keyloom-", 0), 0U);
#endif
}

}  // namespace
}  // namespace keyloom
