// The client that talks to a program on this computer's loopback address: a POST arrives
// whole, its answer comes back whole, and no listener or an answer that does not come in
// time counts as nothing answering, without waiting past the time allowed.
#include "CLoopbackHttpClient.h"
#include "CLoopbackHttpServer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace
{
using Clock = std::chrono::steady_clock;

long MsSince(Clock::time_point start)
{
    return long(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}
} // namespace

TEST(LoopbackHttpClientTest, APostArrivesWholeAndItsAnswerComesBack)
{
    CLoopbackHttpServer server;
    // A large body (a clip in base64) and text beyond ASCII come through unchanged.
    std::string body = "{\"action\":\"storeMediaFile\",\"name\":\"句子 1\",\"data\":\"";
    for (int i = 0; i < 300000; ++i)
        body += char('A' + i % 26);
    body += "\"}";
    const std::string reply = "{\"result\":\"卡片\",\"error\":null}";
    server.AnswerPosts("/", [&](const CLoopbackHttpServer::Request&) { return reply; });
    std::atomic<bool> cancel{false};
    const IHttpClient::Answer answer = CLoopbackHttpClient(server.Port()).Post("/", body, cancel);
    ASSERT_TRUE(answer.answered) << answer.error;
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.body, reply);
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].target, "/");
    EXPECT_EQ(requests[0].body, body);

    // An answer without a body of its own length is read to the connection's end.
    server.Serve("/page", "<p>text</p>");
    const IHttpClient::Answer page = CLoopbackHttpClient(server.Port()).Post("/page", "{}", cancel);
    ASSERT_TRUE(page.answered) << page.error;
    EXPECT_EQ(page.body, "<p>text</p>");
}

TEST(LoopbackHttpClientTest, NothingListeningOrNoAnswerInTimeIsNoAnswer)
{
    std::atomic<bool> cancel{false};
    const int closedPort = std::stoi(CLoopbackHttpServer::ClosedUrl().substr(17));
    auto start = Clock::now();
    const IHttpClient::Answer refused = CLoopbackHttpClient(closedPort).Post("/", "{}", cancel);
    EXPECT_FALSE(refused.answered);
    EXPECT_FALSE(refused.error.empty());
    EXPECT_LT(MsSince(start), 1000);

    CLoopbackHttpServer server;
    server.Serve("/slow", "late", 1500);
    start = Clock::now();
    const IHttpClient::Answer late =
        CLoopbackHttpClient(server.Port(), std::chrono::seconds(1), std::chrono::milliseconds(300))
            .Post("/slow", "{}", cancel);
    EXPECT_FALSE(late.answered);
    EXPECT_FALSE(late.error.empty());
    const long waited = MsSince(start);
    EXPECT_GE(waited, 300);
    EXPECT_LT(waited, 1200);

    // A cancel ends the wait at once.
    std::thread canceller(
        [&]
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            cancel = true;
        });
    start = Clock::now();
    const IHttpClient::Answer cancelled =
        CLoopbackHttpClient(server.Port()).Post("/slow", "{}", cancel);
    canceller.join();
    EXPECT_FALSE(cancelled.answered);
    EXPECT_LT(MsSince(start), 1000);
}
