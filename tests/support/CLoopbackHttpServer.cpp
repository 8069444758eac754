/*
 * One background thread accepts connections and answers them in turn, so a delayed page also holds
 * up the requests behind it. Run waits on the listening socket and on a pipe; Answer reads one
 * request, records it and replies. Pages, answers and the record are shared with the calling
 * threads under one mutex, so they can be changed or read while the server runs. The destructor
 * writes to the pipe to end the loop.
 */
#include "CLoopbackHttpServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>

namespace
{
int ListenOnLoopback(int& port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free one, which is read back below; servers running side by
    // side do not collide.
    address.sin_port = 0;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd, 16) != 0)
        throw std::runtime_error("no loopback socket");
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    return fd;
}

void SendAll(int fd, const std::string& bytes)
{
    std::size_t sent = 0;
    while (sent < bytes.size())
    {
        // A send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a client that
        // has hung up into an error here instead of a SIGPIPE that would end the process.
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return;
        sent += static_cast<std::size_t>(n);
    }
}
} // namespace

CLoopbackHttpServer::CLoopbackHttpServer()
{
    m_listener = ListenOnLoopback(m_port);
    if (::pipe2(m_wake, O_CLOEXEC) != 0)
        throw std::runtime_error("no pipe");
    // Started last, because Run uses the listener and the pipe at once.
    m_thread = std::thread([this] { Run(); });
}

CLoopbackHttpServer::~CLoopbackHttpServer()
{
    (void)!::write(m_wake[1], "x", 1);
    // The descriptors may be closed only after this, as the thread still polls them. A reply under
    // way is finished first, its delay included.
    m_thread.join();
    ::close(m_listener);
    ::close(m_wake[0]);
    ::close(m_wake[1]);
}

void CLoopbackHttpServer::Serve(const std::string& path, const std::string& html, int delayMs)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_pages[path] = {html, delayMs};
}

void CLoopbackHttpServer::AnswerPosts(const std::string& path,
                                      std::function<std::string(const Request&)> answer)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_answers[path] = std::move(answer);
}

std::string CLoopbackHttpServer::Url(const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

std::vector<CLoopbackHttpServer::Request> CLoopbackHttpServer::Requests() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
}

std::vector<std::string> CLoopbackHttpServer::Posted(const std::string& path) const
{
    std::vector<std::string> bodies;
    // Requests() locks the mutex and returns a copy. Holding the lock here as well would deadlock.
    // The target is compared with its query.
    for (const Request& request : Requests())
        if (request.method == "POST" && request.target == path)
            bodies.push_back(request.body);
    return bodies;
}

std::string CLoopbackHttpServer::ClosedUrl()
{
    int port = 0;
    // The port was free a moment ago and is closed again, so a connection to it is refused.
    const int fd = ListenOnLoopback(port);
    ::close(fd);
    return "http://127.0.0.1:" + std::to_string(port) + "/";
}

void CLoopbackHttpServer::Run()
{
    for (;;)
    {
        pollfd fds[2] = {{m_listener, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0)
            continue;
        // Looked at before the listener, so stopping wins over connections still waiting.
        if (fds[1].revents)
            return;
        const int connection = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            continue;
        Answer(connection);
        ::close(connection);
    }
}

void CLoopbackHttpServer::Answer(int connection)
{
    std::string data;
    std::size_t headerEnd = std::string::npos;
    std::size_t length = 0;
    char buffer[8192];
    for (;;)
    {
        pollfd fd = {connection, POLLIN, 0};
        // A client silent for five seconds is dropped without an answer or a record.
        if (::poll(&fd, 1, 5000) <= 0)
            return;
        const ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
        if (n <= 0)
            return;
        data.append(buffer, static_cast<std::size_t>(n));
        if (headerEnd == std::string::npos)
        {
            // The whole of the data is searched, since the blank line may be split between two
            // reads.
            headerEnd = data.find("\r\n\r\n");
            if (headerEnd == std::string::npos)
                continue;
            const std::string head = data.substr(0, headerEnd);
            // The line break in front ties the match to the start of a header line. Without such a
            // header the length stays 0 and the request ends with its blank line.
            for (const char* name : {"\r\nContent-Length:", "\r\ncontent-length:"})
            {
                const auto at = head.find(name);
                if (at != std::string::npos)
                    length =
                        std::strtoul(head.c_str() + at + std::string(name).size(), nullptr, 10);
            }
        }
        // With the header ending at 100 and a body of 20, the request is complete at 124 bytes.
        if (data.size() >= headerEnd + 4 + length)
            break;
    }

    Request request;
    const auto methodEnd = data.find(' ');
    const auto targetEnd = data.find(' ', methodEnd + 1);
    request.method = data.substr(0, methodEnd);
    // For "GET /a?b HTTP/1.1" the spaces are at 3 and 8, which gives the 4 characters "/a?b".
    request.target = data.substr(methodEnd + 1, targetEnd - methodEnd - 1);
    request.body = data.substr(headerEnd + 4, length);

    std::string page;
    bool found = false;
    int delayMs = 0;
    std::function<std::string(const Request&)> answer;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Recorded before the reply and its delay, so a test can see a request whose page is still
        // waiting.
        m_requests.push_back(request);
        const auto answers = m_answers.find(request.target);
        if (request.method == "POST" && answers != m_answers.end())
            answer = answers->second;
        // Pages are found by the path before the "?", answers above by the whole target.
        const auto it = m_pages.find(request.target.substr(0, request.target.find('?')));
        if (it != m_pages.end())
        {
            page = it->second.html;
            delayMs = it->second.delayMs;
            found = true;
        }
    }
    if (answer)
    {
        // Called without the lock, so the answer may itself use the server's methods.
        const std::string json = answer(request);
        SendAll(connection, "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: "
                            "close\r\nContent-Length: " +
                                std::to_string(json.size()) + "\r\n\r\n" + json);
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    const std::string status =
        found ? "200 OK" : (request.method == "POST" ? "204 No Content" : "404 Not Found");
    SendAll(connection, "HTTP/1.1 " + status +
                            "\r\nContent-Type: text/html; charset=utf-8\r\nCache-Control: "
                            "no-store\r\nConnection: close\r\nContent-Length: " +
                            std::to_string(page.size()) + "\r\n\r\n" + page);
}
