// What every settings store promises, run against each store this system has: the INI file
// everywhere, and on Windows the registry key too.

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/settings_store.h"
#include "tests/support/temp_folder.h"
#ifdef _WIN32
#include <process.h>

#include "platform/windows/user_registry.h"
#endif

namespace keyloom {
namespace {

using test_support::TempFolder;
using test_support::WriteBytes;

// A store of one kind in a throw-away place, which the test can fill as a user or an older
// version could have left it.
class Place {
public:
    // A place outlives the stores made over it: Store builds a new store each call, so a test can
    // check that a fresh reader sees an earlier write.
    virtual ~Place() = default;
    virtual std::unique_ptr<SettingsStore> Store() const = 0;
    // Creates the store holding `text` as the language value.
    virtual void Put(const std::string& text) = 0;
    // Whether the store has been created, checked without going through a SettingsStore.
    virtual bool Exists() const = 0;
};

class FilePlace final : public Place {
public:
    std::unique_ptr<SettingsStore> Store() const override {
        return std::make_unique<SettingsFile>(file_);
    }
    // Writes the value under LCID in a [Settings] section with no trailing line end.
    void Put(const std::string& text) override { WriteBytes(file_, "[Settings]\nLCID=" + text); }
    bool Exists() const override { return std::filesystem::is_regular_file(file_); }

private:
    // folder_ is declared before file_ so that it is initialised first; file_'s initialiser uses
    // its path.
    TempFolder folder_{L"settings"};
    std::filesystem::path file_ = folder_.path() / "Varnel V21 Driver.ini";
};

#ifdef _WIN32
class RegistryPlace final : public Place {
public:
    RegistryPlace() {
        // The process id plus a counter gives every place its own key, so runs and places do not
        // share one.
        static std::atomic<int> counter{0};
        key_ = L"SOFTWARE\\Keyloom tests\\settings-" + std::to_wstring(::_getpid()) + L"-" +
               std::to_wstring(counter++);
        // Removes anything left under the key so every place starts with no store.
        DeleteUserRegistryKey(key_);
    }
    ~RegistryPlace() override { DeleteUserRegistryKey(key_); }
    // Copying is deleted because each copy's destructor would delete the same key.
    RegistryPlace(const RegistryPlace&) = delete;
    RegistryPlace& operator=(const RegistryPlace&) = delete;

    std::unique_ptr<SettingsStore> Store() const override {
        return std::make_unique<SettingsRegistryKey>(key_);
    }
    void Put(const std::string& text) override {
        // ASSERT in a void function returns from Put on failure, and the test case is marked
        // failed.
        ASSERT_EQ(CreateUserRegistryKey(key_), kRegistrySuccess);
        // Widens each byte to one wide character; the test texts are plain ASCII.
        ASSERT_EQ(WriteUserRegistryText(key_, L"LCID", std::wstring(text.begin(), text.end())),
                  kRegistrySuccess);
    }
    bool Exists() const override {
        return ReadUserRegistryText(key_, L"LCID", 16).key_status == kRegistrySuccess;
    }

private:
    std::wstring key_;
};
#endif

// A store kind: its name for failure messages and a factory for a fresh, empty place.
struct Kind {
    const char* name;
    std::function<std::unique_ptr<Place>()> make;
};

// The INI file is tested everywhere, the registry key only on Windows.
std::vector<Kind> Kinds() {
    std::vector<Kind> kinds{{"file", [] { return std::make_unique<FilePlace>(); }}};
#ifdef _WIN32
    kinds.push_back({"registry", [] { return std::make_unique<RegistryPlace>(); }});
#endif
    return kinds;
}

TEST(SettingsStoreContract, ReadsTheStoredLanguageAsALeadingNumber) {
    struct Case {
        const char* text;
        int expected;
    };
    for (const Kind& kind : Kinds()) {
        // The value is read as a leading number: " 1049x" gives 1049 with the space and trailing
        // text ignored, "-5" keeps its sign, and "abc" or an empty value give 0.
        for (const Case& c : {Case{"1036", 1036}, Case{"1031", 1031}, Case{"abc", 0}, Case{"", 0},
                              Case{" 1049x", 1049}, Case{"-5", -5}}) {
            // A new place per case, so no value carries over from the previous case.
            const auto place = kind.make();
            place->Put(c.text);
            EXPECT_EQ(place->Store()->ReadLanguage(), c.expected)
                << kind.name << ": \"" << c.text << '"';
        }
    }
}

TEST(SettingsStoreContract, FirstStartCreatesAnEmptyStoreThatThenKeepsTheLanguage) {
    for (const Kind& kind : Kinds()) {
        SCOPED_TRACE(kind.name);
        const auto place = kind.make();
        const auto store = place->Store();
        // Writing fails before the store exists; only a read creates it, as the two lines after
        // this check show.
        EXPECT_FALSE(store->WriteLanguage(1033)) << "nothing is written before the store exists";
        EXPECT_FALSE(place->Exists());

        EXPECT_EQ(store->ReadLanguage(), 0);
        EXPECT_TRUE(place->Exists());
        EXPECT_TRUE(store->WriteLanguage(1054));
        EXPECT_EQ(place->Store()->ReadLanguage(), 1054) << "a new reader sees the stored value";
        EXPECT_TRUE(store->WriteLanguage(2052));
        EXPECT_EQ(store->ReadLanguage(), 2052);
        EXPECT_FALSE(store->Where().empty());
    }
}

#ifdef _WIN32
// A key name of more than 255 characters cannot be created, so reading gives the unusable-store
// value and writing is refused.
TEST(SettingsRegistryKey, AKeyThatCannotBeMadeGives2052AndTakesNoWrite) {
    // Registry key names are limited to 255 characters.
    const SettingsRegistryKey store(L"SOFTWARE\\Keyloom tests\\" + std::wstring(300, L'k'));
    EXPECT_EQ(store.ReadLanguage(), SettingsStore::kUnusableStoreLcid);
    EXPECT_FALSE(store.WriteLanguage(1033));
}

TEST(SettingsRegistryKey, TheDefaultStoreIsTheNamedKeyUnderTheCurrentUser) {
    EXPECT_EQ(SettingsStore::Default()->Where(), "HKEY_CURRENT_USER\\SOFTWARE\\Varnel V21 Driver");
}
#endif

}  // namespace
}  // namespace keyloom
