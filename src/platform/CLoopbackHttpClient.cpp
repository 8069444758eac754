#include "CLoopbackHttpClient.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace
{
using Clock = std::chrono::steady_clock;
/// How often a wait looks at the cancel flag.
constexpr int kSliceMs = 50;

/// Closes the socket when it goes.
struct Socket
{
    int fd = -1;
    ~Socket()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

/// Waits until `fd` is ready for `events`, the deadline passes (false, `timedOut`) or
/// `cancel` is set (false).
bool WaitFor(int fd, short events, Clock::time_point deadline, const std::atomic<bool>& cancel,
             bool& timedOut)
{
    timedOut = false;
    for (;;)
    {
        // Looked at again after each poll of at most kSliceMs, so a cancel takes effect soon even
        // while the server stays silent.
        if (cancel)
            return false;
        // Rounded up: 0.4 ms left counts as 1 and is still waited for, where cutting it to 0 would
        // time out early.
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
        {
            timedOut = true;
            return false;
        }
        pollfd p = {fd, events, 0};
        const int n = ::poll(&p, 1, int(std::min<long long>(left, kSliceMs)));
        if (n < 0 && errno != EINTR)
            return false;
        // An error or hang-up also counts as ready, since poll() reports both unasked; the
        // caller's next getsockopt, send or recv tells what happened.
        if (n > 0)
            return true;
    }
}

/// The value of header `name` (lower case, with its colon) in `head`, lower-cased keys.
std::string HeaderValue(const std::string& head, const std::string& name)
{
    // Lower-casing keeps the length, so a position found in `lower` also holds in `head`, from
    // which the value is cut with its case intact.
    std::string lower = head;
    for (char& c : lower)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    // The line break before the name ties the match to the start of a line: "X-Content-Length:" is
    // not taken for "content-length:".
    const auto at = lower.find("\r\n" + name);
    if (at == std::string::npos)
        return "";
    const auto from = at + 2 + name.size();
    const auto end = head.find("\r\n", from);
    std::string value =
        head.substr(from, end == std::string::npos ? std::string::npos : end - from);
    // A value of blanks alone becomes empty: nothing is found, and erase() up to npos removes it
    // all.
    value.erase(0, value.find_first_not_of(" \t"));
    return value;
}
} // namespace

CLoopbackHttpClient::CLoopbackHttpClient(int port, std::chrono::milliseconds connectTimeout,
                                         std::chrono::milliseconds answerTimeout)
    : m_port(port), m_connectTimeout(connectTimeout), m_answerTimeout(answerTimeout)
{
}

IHttpClient::Answer CLoopbackHttpClient::Post(const std::string& path, const std::string& body,
                                              const std::atomic<bool>& cancel)
{
    Answer answer;
    Socket socket;
    socket.fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (socket.fd < 0)
    {
        answer.error = std::strerror(errno);
        return answer;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(m_port));
    bool timedOut = false;
    if (::connect(socket.fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
    {
        if (errno != EINPROGRESS)
        {
            answer.error = std::strerror(errno);
            return answer;
        }
        // The socket does not block, so connect() usually returns with EINPROGRESS, and becoming
        // writable marks the end of the attempt, good or bad.
        if (!WaitFor(socket.fd, POLLOUT, Clock::now() + m_connectTimeout, cancel, timedOut))
        {
            answer.error = timedOut ? "连接超时" : "已取消";
            return answer;
        }
        // SO_ERROR tells how the attempt ended; a port nobody listens on shows up here as a
        // refused connection.
        int problem = 0;
        socklen_t length = sizeof problem;
        ::getsockopt(socket.fd, SOL_SOCKET, SO_ERROR, &problem, &length);
        if (problem != 0)
        {
            answer.error = std::strerror(problem);
            return answer;
        }
    }

    // The whole exchange, sending included, has the answer's time.
    const Clock::time_point deadline = Clock::now() + m_answerTimeout;
    const std::string request =
        "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(m_port) +
        "\r\nContent-Type: application/json; charset=utf-8\r\n"
        "Content-Length: " +
        std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    std::size_t sent = 0;
    while (sent < request.size())
    {
        if (!WaitFor(socket.fd, POLLOUT, deadline, cancel, timedOut))
        {
            answer.error = timedOut ? "没有回答" : "已取消";
            return answer;
        }
        // May take only part of the request, hence the loop over `sent`. MSG_NOSIGNAL turns a
        // connection closed by the server into an error here, where SIGPIPE would end the program.
        const ssize_t n =
            ::send(socket.fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        if (n <= 0)
        {
            answer.error = std::strerror(errno);
            return answer;
        }
        sent += static_cast<std::size_t>(n);
    }

    std::string data;
    std::size_t headerEnd = std::string::npos;
    bool lengthKnown = false;
    std::size_t length = 0;
    char buffer[16384];
    for (;;)
    {
        // The 4 is the blank line after the head: with headerEnd 100 and length 20, the answer is
        // whole at 124 bytes. Checked before waiting, so a whole answer does not wait for the
        // close.
        if (headerEnd != std::string::npos && lengthKnown && data.size() >= headerEnd + 4 + length)
            break;
        if (!WaitFor(socket.fd, POLLIN, deadline, cancel, timedOut))
        {
            answer.error = timedOut ? "没有回答" : "已取消";
            return answer;
        }
        const ssize_t n = ::recv(socket.fd, buffer, sizeof buffer, 0);
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        if (n < 0)
        {
            answer.error = std::strerror(errno);
            return answer;
        }
        if (n == 0)
        {
            // Closed: the answer ends here, when its head has come and it is not cut short.
            if (headerEnd == std::string::npos ||
                (lengthKnown && data.size() < headerEnd + 4 + length))
            {
                answer.error = "回答不完整";
                return answer;
            }
            break;
        }
        data.append(buffer, static_cast<std::size_t>(n));
        if (headerEnd == std::string::npos)
        {
            // Searches all the data so far, because the blank line may be split between two reads.
            headerEnd = data.find("\r\n\r\n");
            if (headerEnd != std::string::npos)
            {
                const std::string value =
                    HeaderValue(data.substr(0, headerEnd + 2), "content-length:");
                lengthKnown = !value.empty();
                length = lengthKnown ? std::strtoul(value.c_str(), nullptr, 10) : 0;
            }
        }
    }

    // "HTTP/1.1 200 OK"
    const auto space = data.find(' ');
    // Reads the digits after the first space, so "HTTP/1.1 404 Not Found" gives 404. Any status
    // but 0 counts as answered, errors of the server included.
    answer.status = space == std::string::npos ? 0 : std::atoi(data.c_str() + space + 1);
    if (answer.status == 0)
    {
        answer.error = "回答无法读取";
        return answer;
    }
    answer.answered = true;
    // Bytes past the announced length are dropped; without a length, everything up to the close is
    // the body.
    answer.body = data.substr(headerEnd + 4, lengthKnown ? length : std::string::npos);
    return answer;
}
