// The music page in the real program: a loud tone played into the test's own sound server
// lights the virtual keyboard with 0xDD frames whose colours are the ones the page's picture
// shows, and leaving the page gives the keyboard its settings frame back.

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/keyloom_app.h"
#include "tests/support/temp_folder.h"

extern char** environ;  // NOLINT(readability-redundant-declaration)

namespace keyloom::e2e {
namespace {

constexpr unsigned kPicture = 64;
constexpr int kMusicTab = 3;

// Keys of three rows of the picture: where their outline's top edge is (key table rectangle
// plus the key offset), their matrix index, and the colour the default visualiser (Rainbow
// bands) gives a fully lit key of that row.
struct KeyProbe {
    const char* name;
    int outline_x;
    int outline_y;
    std::size_t matrix_index;
    std::uint32_t rgb;
};
constexpr KeyProbe kProbes[] = {
    {"Esc", 15 + 0 + 21, 16 + 0, 0, 0xFE00FE},          // grid row 0: magenta
    {"A", 15 + 80 + 21, 16 + 147, 9, 0x00FE00},         // grid row 3: green
    {"Space", 15 + 171 + 138, 16 + 237, 35, 0xFE0000},  // grid row 5: red
};

// Two seconds of a 440 Hz tone at half scale, 48 kHz stereo 16-bit, for a player to loop.
void WriteTone(const std::filesystem::path& file) {
    constexpr std::uint32_t kRate = 48000;
    constexpr std::uint32_t kFrames = 2 * kRate;
    std::vector<std::int16_t> samples;
    samples.reserve(std::size_t{2} * kFrames);
    for (std::uint32_t n = 0; n < kFrames; ++n) {
        const double v = 0.5 * std::sin(2.0 * std::numbers::pi * 440.0 * n / kRate);
        const auto s = static_cast<std::int16_t>(std::lround(v * 32767.0));
        samples.push_back(s);
        samples.push_back(s);
    }
    const std::uint32_t data_bytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::ofstream out(file, std::ios::binary);
    auto put32 = [&out](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto put16 = [&out](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    put32(36 + data_bytes);
    out.write("WAVEfmt ", 8);
    put32(16);
    put16(1);  // PCM
    put16(2);
    put32(kRate);
    put32(kRate * 4);
    put16(4);
    put16(16);
    out.write("data", 4);
    put32(data_bytes);
    out.write(reinterpret_cast<const char*>(samples.data()), data_bytes);
}

bool Near(std::uint32_t a, std::uint32_t b) {
    for (int shift : {0, 8, 16}) {
        const int x = static_cast<int>((a >> shift) & 0xFF);
        const int y = static_cast<int>((b >> shift) & 0xFF);
        if (std::abs(x - y) > 24) {
            return false;
        }
    }
    return true;
}

class MusicE2E : public KeyloomE2E {
protected:
    void SetUp() override {
        // Read before any thread of the test starts.
        if (std::getenv("PULSE_SERVER") == nullptr) {  // NOLINT(concurrency-mt-unsafe)
            GTEST_SKIP() << "no private sound server (PULSE_SERVER is not set)";
        }
        const std::filesystem::path tone = folder_.path() / "tone.wav";
        WriteTone(tone);
        // The shell loops the two-second file for as long as the test runs.
        const std::string loop = "while paplay '" + tone.string() + "'; do :; done";
        const char* argv[] = {"sh", "-c", loop.c_str(), nullptr};
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        posix_spawnattr_setpgroup(&attributes, 0);  // its own group: ended with the player
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        const int failed = posix_spawnp(&player_, "sh", nullptr, &attributes,
                                        const_cast<char* const*>(argv), environ);
        posix_spawnattr_destroy(&attributes);
        ASSERT_EQ(failed, 0) << "cannot start the tone player";
        KeyloomE2E::SetUp();
    }
    void TearDown() override {
        if (player_ > 0) {
            kill(-player_, SIGTERM);
            waitpid(player_, nullptr, 0);
        }
        KeyloomE2E::TearDown();
    }

    // The key's colour as the keyboard shows it, 0xRRGGBB.
    static std::uint32_t Shown(const std::vector<std::uint8_t>& shown, std::size_t index) {
        return (std::uint32_t{shown.at(3 * index)} << 16) |
               (std::uint32_t{shown.at(3 * index + 1)} << 8) | shown.at(3 * index + 2);
    }

    bool AllProbesLit() {
        const std::vector<std::uint8_t> shown = App().KeyboardTable("shown");
        for (const KeyProbe& probe : kProbes) {
            if (shown.size() < 384 || Shown(shown, probe.matrix_index) != probe.rgb) {
                return false;
            }
        }
        return true;
    }

    test_support::TempFolder folder_{L"music_e2e"};
    pid_t player_ = 0;
};

TEST_F(MusicE2E, ATonePlayedLightsTheKeyboardAsThePictureAndLeavingRestoresTheLighting) {
    KeyloomApp& app = App();
    const std::vector<std::uint8_t> dark = app.KeyboardTable("shown");
    ASSERT_TRUE(app.ClickTab(kMusicTab));
    ASSERT_TRUE(app.WaitForState("page", "43"));

    ASSERT_TRUE(KeyloomApp::WaitUntil([&] { return AllProbesLit(); }, std::chrono::seconds(15)))
        << "the keyboard was not shown the lit frame; it shows "
        << (app.KeyboardTable("shown") == dark ? "nothing new" : "another frame");

    // The picture shows the same colours on the keys' outlines.
    const auto picture = app.ControlRect(KeyloomApp::kMusicPage, kPicture);
    ASSERT_TRUE(picture.has_value());
    for (const KeyProbe& probe : kProbes) {
        const ScreenRect strip{picture->left + probe.outline_x, picture->top + probe.outline_y - 2,
                               picture->left + probe.outline_x + 1,
                               picture->top + probe.outline_y + 3};
        bool found = false;
        ASSERT_TRUE(KeyloomApp::WaitUntil(
            [&] {
                for (std::uint32_t pixel : app.Display().Pixels(strip)) {
                    found = found || Near(pixel, probe.rgb);
                }
                return found;
            },
            std::chrono::seconds(5)))
            << probe.name;
    }
    app.Screenshot("music_tone");

    // Leaving: the analysis stops and job 6 writes the settings frame again.
    const int posted = app.JobsPosted();
    ASSERT_TRUE(app.ClickTab(0));
    ASSERT_TRUE(app.WaitForState("page", "40"));
    ASSERT_TRUE(app.WaitForJobs(posted));
    EXPECT_GT(app.JobsPosted(), posted);
    const auto shown_after = app.KeyboardTable("shown");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(app.KeyboardTable("shown"), shown_after);  // no frame follows the page out
}

}  // namespace
}  // namespace keyloom::e2e
