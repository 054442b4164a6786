// The test control channel: requests reach the target on the UI thread, answers come back
// over the socket, and a UI thread that does not get to a request never hangs the client.

#include "app/control_channel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <thread>

#include "platform/line_socket_server.h"
#include "tessera/platform/null/null_platform.h"
#include "tests/support/temp_folder.h"

namespace keyloom {
namespace {

using namespace std::chrono_literals;

class FakeTarget final : public ControlTarget {
public:
    std::string State() override {
        ui_thread_calls += std::this_thread::get_id() == ui_thread ? 1 : 0;
        return "page=41 connected=1";
    }
    std::optional<Tessera::CRect> ControlRect(unsigned page, unsigned control) override {
        if (page == 41 && control == 60) {
            return Tessera::CRect(700, 155, 860, 195);
        }
        return std::nullopt;
    }
    Tessera::CRect WindowRect() override { return {200, 100, 1400, 900}; }
    bool Unplug() override {
        ++unplugs;
        return virtual_keyboard;
    }
    bool Replug() override { return virtual_keyboard; }
    std::vector<std::uint8_t> KeyboardTable(const std::string& name) override {
        if (name == "settings") {
            return {0x00, 0x0F, 0xA5, 0xFF};
        }
        return {};
    }
    std::string DatabasePath() override { return "/home/u/Documents/kb data.db"; }
    void QueueFileAnswer(const std::wstring& path) override { file_answers.push_back(path); }
    void QueueMessageAnswer(int result) override { message_answers.push_back(result); }
    std::vector<std::wstring> MessagesShown() override { return messages; }
    bool Idle() override { return true; }
    void WatchTextFit(bool on) override { watching = on; }
    std::vector<CutText> CutTexts() override {
        return {{L"Combi", true, false, {0, 0, 60, 20}}, {L"É", false, true, {0, 0, 8, 20}}};
    }

    std::thread::id ui_thread = std::this_thread::get_id();
    int ui_thread_calls = 0;
    int unplugs = 0;
    bool virtual_keyboard = true;
    std::vector<std::wstring> file_answers;
    std::vector<int> message_answers;
    bool watching = false;
    std::vector<std::wstring> messages{L"Please connect the device!", L"两行\ntext"};
};

TEST(ControlChannelAnswer, EachCommandMapsOntoTheTarget) {
    FakeTarget target;
    const struct {
        const char* request;
        const char* reply;
    } cases[] = {
        {"ping", "ok pong"},
        {"state", "ok page=41 connected=1"},
        {"window", "ok 200 100 1400 900"},
        {"rect 41 60", "ok 700 155 860 195"},
        {"rect 41 61", "error no visible control 61 on page 41"},
        {"rect 41", "error usage: rect <page> <control>"},
        {"rect x 60", "error usage: rect <page> <control>"},
        {"rect -1 60", "error usage: rect <page> <control>"},
        {"table settings", "ok 000fa5ff"},
        {"table nothing", "error no table \"nothing\""},
        {"database", "ok /home/u/Documents/kb data.db"},
        {"message-answer 2", "ok"},
        {"message-answer 3", "error usage: message-answer <1|2>"},
        {"message-answer", "error usage: message-answer <1|2>"},
        // UTF-8 of both texts as hex, one word each; the line feed stays inside its word.
        {"messages",
         "ok 506c6561736520636f6e6e656374207468652064657669636521 e4b8a4e8a18c0a74657874"},
        {"idle", "ok 1"},
        {"text-fit on", "ok"},
        {"text-fit", "ok 436f6d6269:cut:60x20 c389:over:8x20"},
        {"text-fit maybe", "error usage: text-fit [on|off]"},
        {"unplug", "ok"},
        {"fly away", "error unknown command \"fly\""},
        {"", "error unknown command \"\""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ControlChannel::Answer(target, c.request), c.reply) << c.request;
    }
    EXPECT_EQ(target.message_answers, std::vector<int>{2});
    EXPECT_TRUE(target.watching);
}

TEST(ControlChannelAnswer, FileAnswerTakesTheRestOfTheLineAndEmptyMeansCancel) {
    FakeTarget target;
    EXPECT_EQ(ControlChannel::Answer(target, "file-answer /tmp/my profiles/été.xml"), "ok");
    EXPECT_EQ(ControlChannel::Answer(target, "file-answer"), "ok");
    EXPECT_EQ(target.file_answers, (std::vector<std::wstring>{L"/tmp/my profiles/été.xml", L""}));
}

TEST(ControlChannelAnswer, PlugCommandsFailOnARealKeyboard) {
    FakeTarget target;
    target.virtual_keyboard = false;
    EXPECT_EQ(ControlChannel::Answer(target, "unplug"),
              "error not running on the virtual keyboard");
    EXPECT_EQ(ControlChannel::Answer(target, "replug"),
              "error not running on the virtual keyboard");
}

// The test thread plays the UI thread: it pumps the null backend's queue while a client
// thread talks to the socket.
class ControlChannelSocket : public ::testing::Test {
protected:
    ControlChannelSocket() {
        auto platform = std::make_unique<Tessera::NullPlatform>();
        platform_ = platform.get();
        Tessera::UsePlatform(std::move(platform));
    }

    std::string SocketPath() const { return (folder_.path() / "control").string(); }

    std::unique_ptr<LineSocketClient> Connect() {
        std::string error;
        auto client = ConnectLineSocket(SocketPath(), error);
        EXPECT_NE(client, nullptr) << error;
        return client;
    }

    // Sends on another thread and pumps the UI queue until the reply is there.
    std::optional<std::string> RequestPumping(LineSocketClient& client, const std::string& line) {
        auto reply = std::async(std::launch::async, [&] { return client.Request(line, 10s); });
        while (reply.wait_for(1ms) != std::future_status::ready) {
            platform_->ProcessPending();
        }
        return reply.get();
    }

    test_support::TempFolder folder_{L"channel"};
    Tessera::NullPlatform* platform_ = nullptr;
    FakeTarget target_;
};

TEST_F(ControlChannelSocket, RequestsAreAnsweredOnTheUiThreadInOrder) {
    ControlChannel channel(SocketPath(), target_);
    ASSERT_TRUE(channel.Start()) << channel.Error();
    auto client = Connect();
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(RequestPumping(*client, "ping"), "ok pong");
    EXPECT_EQ(RequestPumping(*client, "state"), "ok page=41 connected=1");
    EXPECT_EQ(RequestPumping(*client, "rect 41 60\r"), "ok 700 155 860 195");
    EXPECT_EQ(target_.ui_thread_calls, 1);

    // A second client is served beside the first.
    auto second = Connect();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(RequestPumping(*second, "idle"), "ok 1");
    EXPECT_EQ(RequestPumping(*client, "ping"), "ok pong");
    channel.Stop();
    EXPECT_FALSE(std::filesystem::exists(SocketPath()));
}

TEST_F(ControlChannelSocket, AnOverlongRequestDropsOnlyItsOwnClient) {
    ControlChannel channel(SocketPath(), target_);
    ASSERT_TRUE(channel.Start()) << channel.Error();
    auto flooding = Connect();
    auto polite = Connect();
    ASSERT_NE(flooding, nullptr);
    ASSERT_NE(polite, nullptr);
    // No line end within the limit: the server closes that connection without an answer.
    const std::string endless(LineSocketServer::kMaxRequestBytes + 4096, 'x');
    EXPECT_FALSE(flooding->Request(endless, 5s).has_value());
    EXPECT_EQ(RequestPumping(*polite, "ping"), "ok pong");
}

TEST_F(ControlChannelSocket, BusyUiThreadGetsABoundedErrorAndTheRequestIsNeverCarriedOut) {
    ControlChannel channel(SocketPath(), target_, 150ms);
    ASSERT_TRUE(channel.Start()) << channel.Error();
    auto client = Connect();
    ASSERT_NE(client, nullptr);

    // Nothing pumps the UI queue: the reply must still come, as an error, within its bound.
    const auto start = std::chrono::steady_clock::now();
    const std::optional<std::string> reply = client->Request("unplug", 5s);
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(reply->rfind("error busy", 0), 0u) << *reply;
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);

    // When the UI thread gets free, the abandoned request does nothing, and new ones work.
    platform_->ProcessPending();
    EXPECT_EQ(target_.unplugs, 0);
    EXPECT_EQ(RequestPumping(*client, "unplug"), "ok");
    EXPECT_EQ(target_.unplugs, 1);
}

TEST_F(ControlChannelSocket, StopDoesNotWaitOutARequestAndLaterPostsDoNothing) {
    ControlChannel channel(SocketPath(), target_, 60s);
    ASSERT_TRUE(channel.Start()) << channel.Error();
    auto client = Connect();
    ASSERT_NE(client, nullptr);
    auto reply = std::async(std::launch::async, [&] { return client->Request("unplug", 60s); });
    std::this_thread::sleep_for(200ms);  // lets the request reach the socket thread

    // Stop on the UI thread while the socket thread waits for that same thread: without the
    // wake-up it would sit out the whole reply time-out.
    const auto start = std::chrono::steady_clock::now();
    channel.Stop();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 30s);
    ASSERT_EQ(reply.wait_for(10s), std::future_status::ready);
    const std::optional<std::string> answer = reply.get();
    // Answered when the request had been read before Stop, closed when not.
    if (answer) {
        EXPECT_EQ(*answer, "error stopped");
    }
    platform_->ProcessPending();
    EXPECT_EQ(target_.unplugs, 0);
}

TEST_F(ControlChannelSocket, ASocketThatCannotBeMadeIsReportedAndNothingElseIsReplaced) {
    ControlChannel missing_folder((folder_.path() / "no such folder" / "control").string(),
                                  target_);
    EXPECT_FALSE(missing_folder.Start());
    EXPECT_NE(missing_folder.Error().find("No such file"), std::string::npos)
        << missing_folder.Error();

    test_support::WriteBytes(SocketPath(), "precious");
    ControlChannel over_a_file(SocketPath(), target_);
    EXPECT_FALSE(over_a_file.Start());
    EXPECT_EQ(test_support::ReadBytes(SocketPath()), "precious");

    ControlChannel unset("", target_);
    EXPECT_TRUE(unset.Start());
    EXPECT_FALSE(unset.IsListening());
}

TEST_F(ControlChannelSocket, ASocketLeftAtThePathIsReplaced) {
    FakeTarget earlier_target;
    earlier_target.virtual_keyboard = false;
    ControlChannel earlier(SocketPath(), earlier_target);
    ASSERT_TRUE(earlier.Start()) << earlier.Error();
    ControlChannel later(SocketPath(), target_);
    ASSERT_TRUE(later.Start()) << later.Error();
    auto client = Connect();
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(RequestPumping(*client, "replug"), "ok");  // the later target answers
}

}  // namespace
}  // namespace keyloom
