// The line socket of the control channel, on each system's transport: a socket file on Linux,
// a TCP port on 127.0.0.1 on Windows.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "platform/line_socket_server.h"
#include "tests/support/temp_folder.h"
#ifdef _WIN32
#include <process.h>
#endif

namespace keyloom {
namespace {

using namespace std::chrono_literals;

// On Windows each case runs on both transports: the TCP port and the named pipe.
class LineSocketTest : public ::testing::TestWithParam<bool> {
protected:
    // Starts the echoing server on a free place; fails the test when there is none.
    void StartServer() {
#ifdef _WIN32
        if (GetParam()) {
            path_ = "\\\\.\\pipe\\keyloom-test-" + std::to_string(::_getpid()) + "-" +
                    std::to_string(counter_++);
            server_ = StartLineSocketServer(path_, Echo, error_);
            ASSERT_NE(server_, nullptr) << error_;
            return;
        }
        // A port of the test's own: tried upwards from one its process id picks.
        for (int attempt = 0; attempt < 50 && !server_; ++attempt) {
            path_ = std::to_string(20000 + (::_getpid() * 7 + attempt) % 40000);
            server_ = StartLineSocketServer(path_, Echo, error_);
        }
#else
        path_ = (temp_.path() / "control.sock").string();
        server_ = StartLineSocketServer(path_, Echo, error_);
#endif
        ASSERT_NE(server_, nullptr) << error_;
    }

    static std::string Echo(const std::string& request) {
        return "got " + request;
    }

#ifdef _WIN32
    static inline int counter_ = 0;  // names each test's pipe
#endif
    test_support::TempFolder temp_{L"line_socket"};
    std::string path_;
    std::string error_;
    std::unique_ptr<LineSocketServer> server_;
};

TEST_P(LineSocketTest, EachLineGetsItsAnswerInOrder) {
    StartServer();
    std::string error;
    {
        auto first = ConnectLineSocket(path_, error);
        ASSERT_NE(first, nullptr) << error;
        EXPECT_EQ(first->Request("ping", 5s), "got ping");
        EXPECT_EQ(first->Request("", 5s), "got ");
        EXPECT_EQ(first->Request(std::string(10000, 'x'), 5s), "got " + std::string(10000, 'x'));
    }
    // The next client after the first has gone (the instance channel's pattern).
    auto second = ConnectLineSocket(path_, error);
    ASSERT_NE(second, nullptr) << error;
    EXPECT_EQ(second->Request("one\r", 5s), "got one") << "a CR before the line end is dropped";
}

TEST_P(LineSocketTest, AnOverlongRequestClosesThatClient) {
    StartServer();
    std::string error;
    {
        auto greedy = ConnectLineSocket(path_, error);
        ASSERT_NE(greedy, nullptr) << error;
        // No line end: the server drops the client once the request passes the limit.
        EXPECT_EQ(greedy->Request(std::string(LineSocketServer::kMaxRequestBytes * 2, 'y'), 5s),
                  std::nullopt);
    }
    auto polite = ConnectLineSocket(path_, error);
    ASSERT_NE(polite, nullptr) << error;
    EXPECT_EQ(polite->Request("still here", 5s), "got still here");
}

TEST_P(LineSocketTest, AfterStopNobodyAnswers) {
    StartServer();
    server_->Stop();
    server_->Stop();
    std::string error;
    auto client = ConnectLineSocket(path_, error);
    if (client != nullptr) {
        EXPECT_EQ(client->Request("hello", 2s), std::nullopt);
    } else {
        EXPECT_FALSE(error.empty());
    }
}

TEST_P(LineSocketTest, AnUnusablePlaceIsRefusedWithAReason) {
#ifdef _WIN32
    const char* places[] = {"", "port", "0", "65536", "80x"};
#else
    const std::string too_long = "/tmp/" + std::string(200, 's');
    const char* places[] = {"", too_long.c_str(), "/no/such/folder/control.sock"};
#endif
    for (const char* place : places) {
        std::string error;
        EXPECT_EQ(StartLineSocketServer(place, Echo, error), nullptr) << place;
        EXPECT_FALSE(error.empty()) << place;
        error.clear();
        EXPECT_EQ(ConnectLineSocket(place, error), nullptr) << place;
        EXPECT_FALSE(error.empty()) << place;
    }
}

#ifdef _WIN32
INSTANTIATE_TEST_SUITE_P(Transports, LineSocketTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "NamedPipe" : "Tcp";
                         });
#else
INSTANTIATE_TEST_SUITE_P(Transports, LineSocketTest, ::testing::Values(false),
                         [](const ::testing::TestParamInfo<bool>&) { return "UnixSocket"; });
#endif

}  // namespace
}  // namespace keyloom
