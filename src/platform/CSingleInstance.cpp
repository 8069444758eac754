#include "CSingleInstance.h"

#include "StableHash.h"

#include <glib-unix.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace
{
const char kMagic[] = "vocarell-open-1";
const char kTaken[] = "ok\n";
const char kClosing[] = "closing\n";
const char kRefused[] = "refused\n";
const std::size_t kMaxPath = 4096;
const std::size_t kMaxToken = 256;
/// How long a start waits for the running program to answer, or to end when it closes.
const int kAnswerSeconds = 30;
/// How long the running program waits for a start to finish its message.
const unsigned kSlowClientSeconds = 5;
const int kBacklog = 16;
const std::size_t kMaxConnections = 8;

std::string SystemError(const std::string& what, int error)
{
    return what + ": " + std::strerror(error);
}

std::string CanonicalFolder(const std::string& folder)
{
    fs::path path(folder);
    if (!path.has_filename())
        path = path.parent_path();
    std::error_code error;
    const fs::path canonical = fs::weakly_canonical(path, error);
    return (error ? path.lexically_normal() : canonical).string();
}

/// The user's private folder for the socket; "" with `problem` set when there is none
/// that only the user can enter.
std::string PrivateFolder(std::string& problem)
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::string folder = runtime && *runtime == '/'
                                   ? std::string(runtime) + "/vocarell"
                                   : "/tmp/vocarell-" + std::to_string(geteuid());
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
    {
        problem = SystemError(folder, errno);
        return "";
    }
    // A folder someone else made, or could enter, is not used: its socket could be theirs.
    struct stat status = {};
    if (lstat(folder.c_str(), &status) != 0)
    {
        problem = SystemError(folder, errno);
        return "";
    }
    if (!S_ISDIR(status.st_mode) || status.st_uid != geteuid() || (status.st_mode & 077) != 0)
    {
        problem = folder + " is not a folder of this user's alone";
        return "";
    }
    return folder;
}

bool IsToken(const std::string& token)
{
    if (token.size() > kMaxToken)
        return false;
    for (unsigned char c : token)
        if (c < 0x21 || c > 0x7e)
            return false;
    return true;
}

sockaddr_un SocketAddress(const std::string& path)
{
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return address;
}

/// The user id of the process at the other end of a connected socket.
bool PeerCredentials(int fd, ucred& credentials)
{
    socklen_t size = sizeof credentials;
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 &&
           size == sizeof credentials;
}

/// Held while a start looks for the running program and, finding none, takes its place,
/// and while a program gives its place up: two starts at once never both take it, and a
/// program that ends never removes the socket of the one after it.
class CFolderLock
{
public:
    explicit CFolderLock(const std::string& path)
        : m_fd(open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600))
    {
        while (m_fd >= 0 && flock(m_fd, LOCK_EX) != 0)
        {
            if (errno != EINTR)
            {
                close(m_fd);
                m_fd = -1;
            }
        }
    }
    ~CFolderLock()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    CFolderLock(const CFolderLock&) = delete;
    CFolderLock& operator=(const CFolderLock&) = delete;

    bool Held() const { return m_fd >= 0; }

private:
    int m_fd;
};

/// Waits until process `pid` has ended; false when it is still there after the wait.
bool WaitForEnd(pid_t pid, int pidfd)
{
    if (pidfd >= 0)
    {
        pollfd ended = {pidfd, POLLIN, 0};
        int result;
        while ((result = poll(&ended, 1, kAnswerSeconds * 1000)) < 0 && errno == EINTR)
        {
        }
        return result > 0;
    }
    // Without a process descriptor (an old kernel) the process is looked for now and then.
    for (int i = 0; i < kAnswerSeconds * 20; ++i)
    {
        if (kill(pid, 0) != 0 && errno == ESRCH)
            return true;
        usleep(50 * 1000);
    }
    return false;
}
} // namespace

struct CSingleInstance::Connection
{
    CSingleInstance* owner = nullptr;
    int fd = -1;
    std::string received;
    unsigned readSource = 0;
    unsigned timeoutSource = 0;
};

struct SingleInstanceCallbacks
{
    static gboolean OnConnection(gint, GIOCondition, gpointer self)
    {
        static_cast<CSingleInstance*>(self)->AcceptAll();
        return G_SOURCE_CONTINUE;
    }

    static gboolean OnReadable(gint, GIOCondition, gpointer data)
    {
        auto* connection = static_cast<CSingleInstance::Connection*>(data);
        connection->owner->Read(connection);
        // Read() removes this source itself once the connection is done.
        return G_SOURCE_CONTINUE;
    }

    static gboolean OnSlowClient(gpointer data)
    {
        auto* connection = static_cast<CSingleInstance::Connection*>(data);
        connection->timeoutSource = 0;
        connection->owner->Drop(connection);
        return G_SOURCE_REMOVE;
    }
};

CSingleInstance::CSingleInstance(const std::string& configFolder)
{
    const std::string folder = PrivateFolder(m_problem);
    if (folder.empty())
        return;
    const std::string name = folder + "/" + StableHash(CanonicalFolder(configFolder));
    if (name.size() + sizeof ".socket" > sizeof(sockaddr_un::sun_path))
    {
        m_problem = folder + " is too long a path for a socket";
        return;
    }
    m_socketPath = name + ".socket";
    m_lockPath = name + ".lock";
}

CSingleInstance::~CSingleInstance()
{
    Release();
}

CSingleInstance::Claim CSingleInstance::ClaimOrHandOver(const Request& request)
{
    if (m_socketPath.empty())
        return Claim::Unavailable;
    Request sent = request;
    // An odd startup id from the environment costs the window's raise, not the request.
    if (!IsToken(sent.activationToken))
        sent.activationToken.clear();
    const sockaddr_un address = SocketAddress(m_socketPath);
    // A program that is closing is waited for once or twice; then this start runs.
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        int fd = -1;
        {
            CFolderLock lock(m_lockPath);
            if (!lock.Held())
            {
                m_problem = SystemError(m_lockPath, errno);
                return Claim::Unavailable;
            }
            fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            if (fd < 0)
            {
                m_problem = SystemError("socket", errno);
                return Claim::Unavailable;
            }
            const timeval timeout = {kAnswerSeconds, 0};
            setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
            setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
            int result;
            while ((result = connect(fd, reinterpret_cast<const sockaddr*>(&address),
                                     sizeof address)) != 0 &&
                   errno == EINTR)
            {
            }
            if (result != 0)
            {
                const int error = errno;
                if (error == EAGAIN)
                {
                    // Its queue of starts stays full.
                    close(fd);
                    m_problem = "the running Vocarell does not answer";
                    return Claim::Failed;
                }
                if (error != ENOENT && error != ECONNREFUSED)
                {
                    close(fd);
                    m_problem = SystemError(m_socketPath, error);
                    return Claim::Unavailable;
                }
                // Nobody listens: the socket, if any, is a killed program's, and this
                // start takes its place.
                unlink(m_socketPath.c_str());
                struct stat status = {};
                if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
                    listen(fd, kBacklog) != 0 || stat(m_socketPath.c_str(), &status) != 0)
                {
                    m_problem = SystemError(m_socketPath, errno);
                    close(fd);
                    return Claim::Unavailable;
                }
                fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
                m_listenFd = fd;
                m_socketInode = status.st_ino;
                return Claim::First;
            }
        }
        bool retry = false;
        const Claim claim = HandOver(fd, sent, retry);
        close(fd);
        if (!retry)
            return claim;
    }
    m_problem = "Vocarell is closing and does not end";
    return Claim::Failed;
}

CSingleInstance::Claim CSingleInstance::HandOver(int fd, const Request& request, bool& retry)
{
    ucred peer = {};
    if (!PeerCredentials(fd, peer) || peer.uid != geteuid())
    {
        m_problem = m_socketPath + " belongs to another user";
        return Claim::Failed;
    }
    // Opened while the connection holds the program, so the id is still its own.
    const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, peer.pid, 0));
    const std::string message = Encode(request);
    bool sent = true;
    for (std::size_t at = 0; sent && at < message.size();)
    {
        const ssize_t n = send(fd, message.data() + at, message.size() - at, MSG_NOSIGNAL);
        if (n > 0)
            at += static_cast<std::size_t>(n);
        else if (n < 0 && errno != EINTR)
            sent = false;
    }
    std::string answer;
    int error = 0;
    if (sent)
    {
        shutdown(fd, SHUT_WR);
        char buffer[16];
        while (answer.size() < sizeof buffer)
        {
            const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
            if (n > 0)
                answer.append(buffer, static_cast<std::size_t>(n));
            else if (n == 0)
                break;
            else if (errno != EINTR)
            {
                error = errno;
                break;
            }
        }
    }
    Claim claim = Claim::Failed;
    if (answer == kTaken)
        claim = Claim::HandedOver;
    else if (answer == kRefused)
        m_problem = "the running Vocarell refused the request";
    else if (error == EAGAIN || error == EWOULDBLOCK)
        m_problem = "the running Vocarell does not answer";
    else if (WaitForEnd(peer.pid, pidfd))
        // It was closing (or ended without a word): this start takes its place.
        retry = true;
    else
        m_problem = "the running Vocarell is closing and does not end";
    if (pidfd >= 0)
        close(pidfd);
    return claim;
}

void CSingleInstance::Listen(std::function<bool(const Request&)> onRequest)
{
    m_onRequest = std::move(onRequest);
    if (m_listenFd >= 0 && m_listenSource == 0)
        m_listenSource =
            g_unix_fd_add(m_listenFd, G_IO_IN, &SingleInstanceCallbacks::OnConnection, this);
}

void CSingleInstance::AcceptAll()
{
    for (;;)
    {
        const int fd = accept4(m_listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0)
        {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            return;
        }
        // Only the user's own processes are heard; and only a few at a time.
        ucred peer = {};
        if (!PeerCredentials(fd, peer) || peer.uid != geteuid() ||
            m_connections.size() >= kMaxConnections)
        {
            close(fd);
            continue;
        }
        auto* connection = new Connection;
        connection->owner = this;
        connection->fd = fd;
        connection->readSource =
            g_unix_fd_add(fd, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR),
                          &SingleInstanceCallbacks::OnReadable, connection);
        connection->timeoutSource = g_timeout_add_seconds(
            kSlowClientSeconds, &SingleInstanceCallbacks::OnSlowClient, connection);
        m_connections[fd] = connection;
    }
}

void CSingleInstance::Read(Connection* connection)
{
    char buffer[4096];
    for (;;)
    {
        const ssize_t n = recv(connection->fd, buffer, sizeof buffer, 0);
        if (n > 0)
        {
            connection->received.append(buffer, static_cast<std::size_t>(n));
            if (connection->received.size() > kMaxMessage)
            {
                send(connection->fd, kRefused, sizeof kRefused - 1, MSG_NOSIGNAL);
                Drop(connection);
                return;
            }
        }
        else if (n == 0)
        {
            // The start has said all it has to say.
            Answer(connection);
            return;
        }
        else if (errno == EAGAIN || errno == EWOULDBLOCK)
            return;
        else if (errno != EINTR)
        {
            Drop(connection);
            return;
        }
    }
}

void CSingleInstance::Answer(Connection* connection)
{
    // Out of the table first: whatever the request sets off cannot reach it any more.
    Detach(connection);
    const std::optional<Request> request = Decode(connection->received);
    const char* answer = kRefused;
    if (request)
        answer = m_onRequest && m_onRequest(*request) ? kTaken : kClosing;
    send(connection->fd, answer, std::strlen(answer), MSG_NOSIGNAL);
    close(connection->fd);
    delete connection;
}

void CSingleInstance::Detach(Connection* connection)
{
    m_connections.erase(connection->fd);
    if (connection->readSource)
        g_source_remove(connection->readSource);
    if (connection->timeoutSource)
        g_source_remove(connection->timeoutSource);
    connection->readSource = 0;
    connection->timeoutSource = 0;
}

void CSingleInstance::Drop(Connection* connection)
{
    Detach(connection);
    close(connection->fd);
    delete connection;
}

void CSingleInstance::Release()
{
    while (!m_connections.empty())
        Drop(m_connections.begin()->second);
    if (m_listenSource)
        g_source_remove(m_listenSource);
    m_listenSource = 0;
    m_onRequest = nullptr;
    if (m_listenFd < 0)
        return;
    CFolderLock lock(m_lockPath);
    close(m_listenFd);
    m_listenFd = -1;
    struct stat status = {};
    if (stat(m_socketPath.c_str(), &status) == 0 && status.st_ino == m_socketInode)
        unlink(m_socketPath.c_str());
}

std::string CSingleInstance::Encode(const Request& request)
{
    std::string message = kMagic;
    message += '\0';
    message += request.path;
    message += '\0';
    message += request.activationToken;
    message += '\0';
    return message;
}

std::optional<CSingleInstance::Request> CSingleInstance::Decode(const std::string& message)
{
    if (message.size() > kMaxMessage || message.empty() || message.back() != '\0')
        return std::nullopt;
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t end; (end = message.find('\0', start)) != std::string::npos; start = end + 1)
        fields.push_back(message.substr(start, end - start));
    if (fields.size() != 3 || fields[0] != kMagic)
        return std::nullopt;
    Request request{fields[1], fields[2]};
    // Only an absolute path: never an option, never anything read from elsewhere.
    if (!request.path.empty() && (request.path[0] != '/' || request.path.size() > kMaxPath))
        return std::nullopt;
    if (!IsToken(request.activationToken))
        return std::nullopt;
    return request;
}
