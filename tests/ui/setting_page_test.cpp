// The SETTING page: the game boxes store their values and reach the keyboard as the flag byte,
// and Restore Factory asks before it wipes anything.

#include "ui/pages/setting_page.h"

#include <gtest/gtest.h>

#include "lighting/light_modes.h"
#include "localization/load_text.h"
#include "tessera/controls/button.h"
#include "tessera/controls/check_buttons.h"
#include "tests/ui/key_keyboard_rig.h"
#include "tests/ui/page_fixture.h"

namespace keyloom {
namespace {

constexpr const wchar_t* kKeys[3] = {L"disable_win", L"disable_alttab", L"disable_altf4"};

class SettingPageTest : public ui_test::PageFixture<SettingPage> {
protected:
    std::wstring Stored(const wchar_t* key) {
        std::wstring value;
        return host_->database.GetConfigValue(key, value) ? value : L"(missing)";
    }
    void ClickBox(int index) { ClickControl(*page_->GameBox(index)); }
    std::uint8_t FlagByte() { return rig_.keyboard->Tables().settings[25]; }

    ui_test::VirtualKeyboardRig rig_{host_->database};
};

TEST_F(SettingPageTest, BoxesStoreTheirValuesAndTheKeyboardGetsTheFlagByte) {
    host_->database.InsertDefaultConfig();
    page_->Fill();
    for (int i = 0; i < 3; ++i) {
        ClickBox(i);
    }
    for (const wchar_t* key : kKeys) {
        EXPECT_EQ(Stored(key), L"1") << key;
    }
    EXPECT_EQ(host_->jobs, std::vector<WorkerTask>(3, WorkerTask::kWriteSettings));
    ASSERT_TRUE(rig_.Run(host_->jobs, host_->session));
    EXPECT_EQ(FlagByte(), 0x07);

    ClickBox(0);
    ClickBox(1);
    EXPECT_EQ(Stored(L"disable_win"), L"0");
    ASSERT_TRUE(rig_.Run(host_->jobs, host_->session));
    EXPECT_EQ(FlagByte(), 0x04);
}

TEST_F(SettingPageTest, AMissingSettingIsAddedSoTheBoxAndTheStoreAgree) {
    ASSERT_EQ(Stored(L"disable_win"), L"(missing)");
    ClickBox(0);
    EXPECT_EQ(page_->GameBox(0)->GetCheck(), 1);
    EXPECT_EQ(Stored(L"disable_win"), L"1");
    ASSERT_TRUE(rig_.Run(host_->jobs, host_->session));
    EXPECT_EQ(FlagByte(), 0x01);
}

TEST_F(SettingPageTest, FillChecksABoxOnlyForTheExactValueOne) {
    host_->database.InsertDefaultConfig();
    host_->database.SetConfigValue(L"disable_win", L"1");
    host_->database.SetConfigValue(L"disable_alttab", L"01");
    host_->database.SetConfigValue(L"disable_altf4", L"true");
    page_->Fill();
    EXPECT_EQ(page_->GameBox(0)->GetCheck(), 1);
    EXPECT_EQ(page_->GameBox(1)->GetCheck(), 0);
    EXPECT_EQ(page_->GameBox(2)->GetCheck(), 0);
}

TEST_F(SettingPageTest, RestoreFactoryChangesNothingWhenDeclinedAndRestoresWhenAccepted) {
    host_->database.InsertDefaultConfig();
    host_->database.SetConfigValue(L"disable_win", L"1");
    ProfileInfo profile;
    profile.name = L"Mine";
    ASSERT_GT(host_->database.AddProfile(profile), 0);

    host_->message_answers = {kMessageResultNo};
    ClickControl(*page_->RestoreButton());
    ASSERT_EQ(host_->messages.size(), 1u);
    EXPECT_EQ(host_->messages[0].style, kMessageYesNo);
    std::vector<ProfileInfo> profiles;
    EXPECT_EQ(host_->database.ListProfiles(profiles), 1);
    EXPECT_EQ(Stored(L"disable_win"), L"1");
    EXPECT_TRUE(host_->jobs.empty());
    EXPECT_EQ(host_->macro_page_resets, 0);

    host_->message_answers = {kMessageResultOk};
    ClickControl(*page_->RestoreButton());
    // The store is the factory one at once, before the keyboard is reached: were the keyboard
    // away, or the folder read-only when it comes back, it must not stay empty.
    ASSERT_EQ(host_->database.ListProfiles(profiles), 3);
    EXPECT_NE(profiles[0].name, L"Mine");
    EXPECT_EQ(host_->database.GetCurrentProfile(), 1);
    EXPECT_EQ(Stored(L"disable_win"), L"0");
    EXPECT_EQ(host_->database.GetActiveLightMode(), kFirstActiveLightMode);
    EXPECT_EQ(host_->database.CountLightSettings(), static_cast<int>(DefaultLightModes().size()));
    EXPECT_EQ(host_->macro_page_resets, 1);
    EXPECT_EQ(host_->jobs, std::vector<WorkerTask>{WorkerTask::kFactoryReset});
    // The user waits for it, and is told.
    ASSERT_EQ(host_->waited.size(), 1u);
    EXPECT_EQ(host_->waited[0].working, LoadText(542));
    EXPECT_EQ(host_->waited[0].done, LoadText(543));
    EXPECT_FALSE(page_->RestoreButton()->IsEnabled());
    EXPECT_FALSE(page_->GameBox(0)->IsEnabled());
    host_->waited_done[0]();
    EXPECT_TRUE(page_->RestoreButton()->IsEnabled());
    EXPECT_TRUE(page_->GameBox(2)->IsEnabled());
    ASSERT_TRUE(rig_.Run(host_->jobs, host_->session));
    EXPECT_EQ(rig_.keyboard->FirmwareCounts().factory_resets, 1u);
}

// A database that takes no writes (a read-only folder, a full disk): the page says so, and
// neither the boxes nor the keyboard move away from what is stored.
TEST_F(SettingPageTest, AStoreThatRefusesWritesChangesNeitherTheBoxNorTheKeyboard) {
    host_->database.InsertDefaultConfig();
    ProfileInfo profile;
    profile.name = L"Mine";
    ASSERT_GT(host_->database.AddProfile(profile), 0);
    page_->Fill();
    ASSERT_EQ(host_->database.Execute("PRAGMA query_only = ON"), 0);

    ClickBox(1);
    EXPECT_EQ(page_->GameBox(1)->GetCheck(), 0);
    EXPECT_EQ(Stored(L"disable_alttab"), L"0");

    host_->message_answers = {kMessageResultOk};
    ClickControl(*page_->RestoreButton());
    std::vector<ProfileInfo> profiles;
    EXPECT_EQ(host_->database.ListProfiles(profiles), 1);
    EXPECT_EQ(host_->macro_page_resets, 0);
    EXPECT_TRUE(host_->jobs.empty());
    // One message for the box, the question, one message for the restore.
    ASSERT_EQ(host_->messages.size(), 3u);
    EXPECT_EQ(host_->messages[0].style, kMessageOk);
    EXPECT_EQ(host_->messages[2].style, kMessageOk);
}

}  // namespace
}  // namespace keyloom
