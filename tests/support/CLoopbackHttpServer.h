#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

/// A small HTTP server on the loopback interface, on a port of its own, serving fixed pages
/// and recording every request it receives. It answers on a thread of its own, one request
/// a connection.
class CLoopbackHttpServer
{
public:
    struct Request
    {
        std::string method;
        std::string target; ///< the path with its query, as sent
        std::string body;
    };

    CLoopbackHttpServer();
    ~CLoopbackHttpServer();

    CLoopbackHttpServer(const CLoopbackHttpServer&) = delete;
    CLoopbackHttpServer& operator=(const CLoopbackHttpServer&) = delete;

    /// Serves `html` at `path` (requests with a query are served by their path), after a
    /// wait of `delayMs`.
    void Serve(const std::string& path, const std::string& html, int delayMs = 0);
    /// Answers the POST requests to `path` with what `answer` makes of each (JSON, status
    /// 200), as a program such as AnkiConnect would; called on the server's thread.
    void AnswerPosts(const std::string& path, std::function<std::string(const Request&)> answer);

    /// "http://127.0.0.1:PORT" followed by `path`.
    std::string Url(const std::string& path = "") const;
    int Port() const { return m_port; }

    /// The requests received so far.
    std::vector<Request> Requests() const;
    /// The bodies of the POST requests to `path`.
    std::vector<std::string> Posted(const std::string& path) const;

    /// An address on the loopback interface where nothing answers.
    static std::string ClosedUrl();

private:
    void Run();
    void Answer(int connection);

    int m_listener = -1;
    int m_port = 0;
    int m_wake[2] = {-1, -1};
    std::thread m_thread;
    mutable std::mutex m_mutex;
    struct Page
    {
        std::string html;
        int delayMs;
    };
    std::map<std::string, Page> m_pages;
    std::map<std::string, std::function<std::string(const Request&)>> m_answers;
    std::vector<Request> m_requests;
};
