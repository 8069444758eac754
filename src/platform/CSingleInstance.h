#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

/// One running program for each configuration folder (the folder of Config.dt), so that
/// two windows never overwrite each other's configuration and lesson files.
///
/// The first start claims the configuration by listening on a Unix socket named after it
/// in a folder only the user can enter ($XDG_RUNTIME_DIR/vocarell, or /tmp/vocarell-UID).
/// A later start connects, hands over what it was asked to open and ends; the running
/// program answers on the GLib main loop of its GUI thread. The socket of a program that
/// was killed is taken over by the next start.
class CSingleInstance
{
public:
    /// What a later start asks of the running program. It comes from outside the program:
    /// it can only name a path to open.
    struct Request
    {
        /// An absolute path to open; "" for a plain start.
        std::string path;
        /// The desktop's startup id or activation token, so the window may come to the front.
        std::string activationToken;
    };

    enum class Claim
    {
        First,      ///< this program has the configuration: run, then Listen()
        HandedOver, ///< the running program took the request: end successfully
        Failed,     ///< the running program did not take it (see Problem()): end unsuccessfully
        Unavailable ///< no private socket folder (see Problem()): run on its own
    };

    /// For the configuration kept in `configFolder`.
    explicit CSingleInstance(const std::string& configFolder);
    ~CSingleInstance();

    CSingleInstance(const CSingleInstance&) = delete;
    CSingleInstance& operator=(const CSingleInstance&) = delete;

    /// Becomes the program of this configuration, or hands `request` to the one that is.
    /// A program that is closing is waited for, and then this start takes its place.
    Claim ClaimOrHandOver(const Request& request);
    /// Why the last claim failed or could not be made.
    const std::string& Problem() const { return m_problem; }

    /// Answers later starts from the GLib main loop. `onRequest` gets each request of the
    /// user's own processes and says whether it takes it (false once the program closes,
    /// so that the start waits and runs by itself). It must not run a loop of its own.
    void Listen(std::function<bool(const Request&)> onRequest);

    /// Stops answering and gives the configuration up; the destructor does it too.
    void Release();

    /// The socket's path ("" when there is no private folder).
    const std::string& SocketPath() const { return m_socketPath; }

    /// A request as it travels, and back; nullopt for anything but a well-formed one.
    static std::string Encode(const Request& request);
    static std::optional<Request> Decode(const std::string& message);
    /// The longest message a program reads.
    static constexpr std::size_t kMaxMessage = 8192;

private:
    struct Connection;
    friend struct SingleInstanceCallbacks;

    Claim HandOver(int socketFd, const Request& request, bool& retry);
    void AcceptAll();
    void Read(Connection* connection);
    void Answer(Connection* connection);
    void Detach(Connection* connection);
    void Drop(Connection* connection);

    std::string m_socketPath;
    std::string m_lockPath;
    std::string m_problem;
    int m_listenFd = -1;
    /// The inode of the socket this program bound, so that it never removes another's.
    unsigned long m_socketInode = 0;
    unsigned m_listenSource = 0;
    std::function<bool(const Request&)> m_onRequest;
    std::map<int, Connection*> m_connections;
};
