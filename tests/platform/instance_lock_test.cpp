/*
 * Tests InstanceLock in three forms: a name inside a lock folder, a lock file path, and on Windows
 * a bare name backed by the session's named mutex. Each test takes a first lock and checks that a
 * second one with the same key reports AlreadyExists. Releasing the first through
 * unique_ptr::reset then lets a new lock on that key reach kHeld. The named form is also shown to
 * keep a name with slashes as a single entry in its folder, and to report kUnavailable without
 * AlreadyExists when the folder is missing.
 */
#include "platform/instance_lock.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#ifdef _WIN32
#include <process.h>
#endif

#include "tests/support/temp_folder.h"

namespace keyloom {
namespace {

using test_support::ReadBytes;
using test_support::TempFolder;

TEST(InstanceLock, SecondHolderLearnsThatItExists) {
    const TempFolder temp;
    const std::wstring name = L"Ostrel X9 Driver";
    auto first = std::make_unique<InstanceLock>(name, temp.path());
    ASSERT_EQ(first->GetState(), InstanceLock::State::kHeld);
    EXPECT_FALSE(first->AlreadyExists());

    // A second lock on the same name and folder while the first is alive reports that the lock
    // already exists.
    const InstanceLock second(name, temp.path());
    EXPECT_TRUE(second.AlreadyExists());
    const InstanceLock other(name + L" other", temp.path());
    EXPECT_EQ(other.GetState(), InstanceLock::State::kHeld) << "names are separate locks";

    // Destroying the first lock releases it, so the next lock on the same name is held again.
    first.reset();
    const InstanceLock after_release(name, temp.path());
    EXPECT_EQ(after_release.GetState(), InstanceLock::State::kHeld);
}

// The lock file beside the database, as the program takes it: a second holder is told the
// lock exists until the first lets go.
TEST(InstanceLock, LockFileHasOneHolder) {
    const TempFolder temp;
    const auto file = temp.path() / "kb_data.lock";
    auto first = std::make_unique<InstanceLock>(file);
    ASSERT_EQ(first->GetState(), InstanceLock::State::kHeld);
    EXPECT_EQ(first->LockFile(), file);
    EXPECT_TRUE(InstanceLock(file).AlreadyExists());
    first.reset();
    EXPECT_EQ(InstanceLock(file).GetState(), InstanceLock::State::kHeld);
}

#ifdef _WIN32
// Without a data folder the session's named mutex stands in.
TEST(InstanceLock, NamedMutexHasOneHolder) {
    // The process id makes the mutex name unique to this run, so parallel test runs on the same
    // session do not block each other.
    const std::wstring name = L"Keyloom test lock " + std::to_wstring(::_getpid());
    auto first = std::make_unique<InstanceLock>(name);
    ASSERT_EQ(first->GetState(), InstanceLock::State::kHeld);
    EXPECT_TRUE(InstanceLock(name).AlreadyExists());
    first.reset();
    EXPECT_EQ(InstanceLock(name).GetState(), InstanceLock::State::kHeld);
}
#endif

TEST(InstanceLock, NameWithSlashesStaysInTheLockFolder) {
    const TempFolder temp;
    const InstanceLock lock(L"../x/Ostrel X9 Driver", temp.path());
    EXPECT_EQ(lock.GetState(), InstanceLock::State::kHeld);
    // After taking the lock, the temporary folder holds exactly one entry.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temp.path()),
                            std::filesystem::directory_iterator()),
              1);
}

TEST(InstanceLock, MissingFolderLeavesTheProgramUnprotected) {
    const TempFolder temp;
    const InstanceLock lock(L"Ostrel X9 Driver", temp.path() / "missing");
    // With no folder the state is kUnavailable and AlreadyExists stays false, so the caller does
    // not mistake the failure for a running instance.
    EXPECT_EQ(lock.GetState(), InstanceLock::State::kUnavailable);
    EXPECT_FALSE(lock.AlreadyExists());
}

}  // namespace
}  // namespace keyloom
