/*
 * Checks that one program runs per configuration: the first to claim a socket path runs, and later
 * ones pass it their request over that socket. Most tests put the runtime and configuration
 * folders in fresh temporary places, then make rivals of several kinds: further CSingleInstance
 * objects, threads, forked children and bare sockets. The running side answers from the GLib main
 * loop of the test thread, so a rival that needs an answer from it must run elsewhere while
 * PumpUntil turns the loop. Listen therefore has to be set before a handover can finish.
 */
#include "CSingleInstance.h"
#include "WxTest.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using Claim = CSingleInstance::Claim;
using Request = CSingleInstance::Request;

namespace
{
/// Points the program's runtime folder at a fresh one for the test's time.
class SingleInstanceTest : public testing::Test
{
protected:
    void SetUp() override
    {
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        // The value is copied because setenv may invalidate the pointer getenv gave. A null
        // pointer records that the variable was unset, which TearDown must tell apart from a
        // variable set to nothing.
        m_savedRuntime = runtime ? std::make_unique<std::string>(runtime) : nullptr;
        m_runtime = MakeTempDir("vocarell-runtime");
        setenv("XDG_RUNTIME_DIR", m_runtime.c_str(), 1);
        m_config = MakeTempDir("vocarell-config");
    }
    void TearDown() override
    {
        if (m_savedRuntime)
            setenv("XDG_RUNTIME_DIR", m_savedRuntime->c_str(), 1);
        else
            unsetenv("XDG_RUNTIME_DIR");
    }

    std::unique_ptr<std::string> m_savedRuntime;
    std::string m_runtime;
    std::string m_config;
};

/// Claims on another thread, as a second start in another process would, while this
/// thread answers through the GLib main loop.
Claim ClaimWhileAnswering(CSingleInstance& later, const Request& request)
{
    // The plain claim is written before done is set and read after join, so it needs no lock of
    // its own.
    std::atomic<bool> done{false};
    Claim claim = Claim::Failed;
    std::thread start(
        [&]
        {
            claim = later.ClaimOrHandOver(request);
            done = true;
        });
    // Joining at once would stop the main loop, and the other thread would wait for an answer this
    // one could not give.
    PumpUntil([&] { return done.load(); }, 20000);
    start.join();
    return claim;
}
} // namespace

TEST(SingleInstanceMessage, OnlyAWellFormedRequestNamingAnAbsolutePathIsRead)
{
    const Request good{"/home/learner/English/Lesson 1.lrc", "launcher-1_TIME42"};
    const std::optional<Request> read = CSingleInstance::Decode(CSingleInstance::Encode(good));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->path, good.path);
    EXPECT_EQ(read->activationToken, good.activationToken);
    // An empty request is well formed: a start without a lesson still has to reach the running
    // program, though a relative path is refused.
    const std::optional<Request> plain = CSingleInstance::Decode(CSingleInstance::Encode({}));
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->path, "");

    // Sixteen bytes are the fifteen characters of the protocol name and its closing NUL. Taking
    // them from a real message makes the cases below fail for their fields and not for their
    // header. After it come the path, a NUL, the token and a NUL.
    const std::string magic = CSingleInstance::Encode({}).substr(0, 16);
    // Built by count, since a string made from the literal "\0" would be empty.
    const std::string nul(1, '\0');
    const struct
    {
        const char* what;
        std::string message;
    } bad[] = {
        {"nothing", ""},
        {"another protocol", "vocarell-open-2" + nul + "/a" + nul + nul},
        {"a relative path", magic + "a/b.lrc" + nul + nul},
        {"an option", magic + "--help" + nul + nul},
        {"no end", magic + "/a" + nul},
        {"a field too many", magic + "/a" + nul + nul + "/b" + nul},
        {"a token with a space", magic + "/a" + nul + "a b" + nul},
        {"a token with a line break", magic + "/a" + nul + "a\nb" + nul},
        {"too long a path", magic + "/" + std::string(5000, 'a') + nul + nul},
        {"too long a message", magic + "/a" + nul + std::string(9000, 'a') + nul},
    };
    for (const auto& c : bad)
        EXPECT_FALSE(CSingleInstance::Decode(c.message)) << c.what;
}

TEST_F(SingleInstanceTest, ALaterStartHandsItsRequestToTheFirstAndTakesOverOnceItIsGone)
{
    CSingleInstance first(m_config);
    ASSERT_EQ(first.ClaimOrHandOver({}), Claim::First) << first.Problem();
    std::vector<Request> received;
    // The handler runs on this thread inside PumpUntil, so received needs no lock.
    first.Listen(
        [&](const Request& request)
        {
            received.push_back(request);
            return true;
        });
    // The folder and the socket are the user's alone.
    struct stat folder = {};
    // lstat does not follow links, so a link in the folder's place would be judged itself. The
    // mask drops the file type bits from the mode.
    ASSERT_EQ(lstat(fs::path(first.SocketPath()).parent_path().c_str(), &folder), 0);
    EXPECT_EQ(folder.st_mode & 0777, 0700u);

    // The same folder named another way is the same configuration.
    CSingleInstance second(m_config + "/./");
    EXPECT_EQ(second.SocketPath(), first.SocketPath());
    EXPECT_EQ(ClaimWhileAnswering(second, {"/lessons/Course", "id_TIME7"}), Claim::HandedOver)
        << second.Problem();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].path, "/lessons/Course");
    EXPECT_EQ(received[0].activationToken, "id_TIME7");

    // A token the desktop should not have given costs only the raise.
    CSingleInstance third(m_config);
    // Decode refuses a token with a space, yet this request arrives, with its path kept and its
    // token emptied.
    EXPECT_EQ(ClaimWhileAnswering(third, {"/lessons/Other", "bad token"}), Claim::HandedOver);
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[1].activationToken, "");

    // Another configuration has a program of its own.
    CSingleInstance elsewhere(MakeTempDir("vocarell-config"));
    EXPECT_NE(elsewhere.SocketPath(), first.SocketPath());
    EXPECT_EQ(elsewhere.ClaimOrHandOver({}), Claim::First);

    // After the release a new claim succeeds although the first object still exists, so the claim
    // ends with Release and not with the destructor.
    first.Release();
    EXPECT_FALSE(fs::exists(first.SocketPath()));
    CSingleInstance next(m_config);
    EXPECT_EQ(next.ClaimOrHandOver({}), Claim::First);
}

TEST_F(SingleInstanceTest, AKilledProgramsSocketIsTakenOverAndStartsAtOnceLeaveOneRunning)
{
    // What a killed program leaves: a socket nobody listens on.
    const std::string socketPath = CSingleInstance(m_config).SocketPath();
    {
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        // copy writes no terminator; the zeroed address supplies it.
        socketPath.copy(address.sun_path, socketPath.size());
        ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ASSERT_EQ(listen(fd, 1), 0);
        // Closing the descriptor leaves the socket file behind, so the path exists but a
        // connection to it is refused.
        close(fd);
    }
    ASSERT_TRUE(fs::exists(socketPath));

    // Several starts at the same moment: exactly one runs, the others hand over to it.
    const int starts = 4;
    std::vector<std::unique_ptr<CSingleInstance>> instances;
    // Sized once here, because atomics cannot be moved by a growing vector. A value of -1 marks a
    // start that has not decided yet.
    std::vector<std::atomic<int>> claims(starts);
    for (int i = 0; i < starts; ++i)
    {
        instances.push_back(std::make_unique<CSingleInstance>(m_config));
        claims[i] = -1;
    }
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < starts; ++i)
        threads.emplace_back(
            [&, i]
            {
                ++ready;
                // Each thread spins until all four have arrived, so that their claims really
                // collide.
                while (ready < starts)
                    std::this_thread::yield();
                claims[i] = static_cast<int>(instances[i]->ClaimOrHandOver({"/lessons/A", ""}));
            });
    int running = -1;
    // The winner needs no answer and returns by itself. It has to be known before Listen can be
    // called on it, and the others wait for that.
    ASSERT_TRUE(PumpUntil(
        [&]
        {
            for (int i = 0; i < starts; ++i)
                if (claims[i] == static_cast<int>(Claim::First))
                    running = i;
            return running >= 0;
        },
        20000));
    int requests = 0;
    instances[running]->Listen(
        [&](const Request&)
        {
            ++requests;
            return true;
        });
    PumpUntil(
        [&]
        {
            for (int i = 0; i < starts; ++i)
                if (claims[i] < 0)
                    return false;
            return true;
        },
        20000);
    for (std::thread& thread : threads)
        thread.join();
    for (int i = 0; i < starts; ++i)
        EXPECT_EQ(claims[i], static_cast<int>(i == running ? Claim::First : Claim::HandedOver))
            << i << ": " << instances[i]->Problem();
    // Of four starts one runs, so three requests must arrive, none lost or delivered twice.
    EXPECT_EQ(requests, starts - 1);
}

TEST_F(SingleInstanceTest, AStartWhileTheProgramClosesWaitsForItToEndAndRunsInItsPlace)
{
    // A program that answers as one does once its window is closing, and then ends.
    const std::string socketPath = CSingleInstance(m_config).SocketPath();
    // The child writes a byte here once it listens. Without that signal the later start could find
    // no socket and come first without having waited.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    if (child == 0)
    {
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        socketPath.copy(address.sun_path, socketPath.size());
        if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            listen(fd, 1) != 0 || write(ready[1], "x", 1) != 1)
            _exit(3);
        const int connection = accept(fd, nullptr, nullptr);
        char buffer[256];
        // Reads until the other side has finished sending, which recv reports as 0.
        while (recv(connection, buffer, sizeof buffer, 0) > 0)
        {
        }
        send(connection, "closing\n", 8, MSG_NOSIGNAL);
        // The socket stays open for 200 ms after the answer, so the later start has to outwait a
        // program that is still there. The exit then closes it but leaves its file.
        usleep(200 * 1000);
        _exit(0);
    }
    char signal;
    ASSERT_EQ(read(ready[0], &signal, 1), 1);
    CSingleInstance later(m_config);
    // Called on this thread without pumping, since the child process gives the answer.
    EXPECT_EQ(later.ClaimOrHandOver({"/lessons/A", ""}), Claim::First) << later.Problem();
    int status = -1;
    // Reaps the child; its exit code 0 shows that it got through the whole exchange.
    EXPECT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    close(ready[0]);
    close(ready[1]);
}

TEST_F(SingleInstanceTest, AFolderOthersCouldEnterIsNotUsed)
{
    const std::string folder = m_runtime + "/vocarell";
    const std::string elsewhere = MakeTempDir("vocarell-elsewhere");
    // The first case uses chmod because the umask may trim the mode a folder is created with.
    const struct
    {
        const char* what;
        std::function<void()> make;
    } cases[] = {
        {"open to the group", [&] { fs::create_directory(folder), chmod(folder.c_str(), 0750); }},
        {"a link", [&] { fs::create_directory_symlink(elsewhere, folder); }},
    };
    for (const auto& c : cases)
    {
        // Clears the previous case. For a link this removes the link and leaves its target.
        fs::remove_all(folder);
        c.make();
        CSingleInstance instance(m_config);
        EXPECT_EQ(instance.ClaimOrHandOver({}), Claim::Unavailable) << c.what;
        EXPECT_NE(instance.Problem(), "") << c.what;
    }
    fs::remove_all(folder);
}

TEST_F(SingleInstanceTest, AnotherUsersProcessIsNotHeard)
{
    // Changing to another user's id needs root, so elsewhere the test is skipped.
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can speak as another user";
    CSingleInstance first(m_config);
    ASSERT_EQ(first.ClaimOrHandOver({}), Claim::First);
    int requests = 0;
    first.Listen(
        [&](const Request&)
        {
            ++requests;
            return true;
        });
    // Opened for the test, so that another user's process can reach the socket at all.
    const std::string folder = fs::path(first.SocketPath()).parent_path().string();
    // This has to follow the claim, which refuses a folder open to others. Connecting takes search
    // permission on the folders and write permission on the socket.
    chmod(m_runtime.c_str(), 0755);
    chmod(folder.c_str(), 0755);
    chmod(first.SocketPath().c_str(), 0777);

    // The message is well formed, so its sender is the one reason left to drop it.
    const std::string message = CSingleInstance::Encode({"/lessons/A", ""});
    const pid_t child = fork();
    if (child == 0)
    {
        // The group goes first, because once the user id is given up the process may no longer
        // change its group. Separate exit codes tell which step failed.
        if (setresgid(65534, 65534, 65534) != 0 || setresuid(65534, 65534, 65534) != 0)
            _exit(3);
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        first.SocketPath().copy(address.sun_path, first.SocketPath().size());
        if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            _exit(4);
        send(fd, message.data(), message.size(), MSG_NOSIGNAL);
        // Ends the message, so that the reader is not left waiting for more.
        shutdown(fd, SHUT_WR);
        char answer[16];
        // Dropped without a word.
        _exit(recv(fd, answer, sizeof answer, 0) <= 0 ? 0 : 5);
    }
    int status = -1;
    // WNOHANG lets the main loop turn between checks. A blocking wait would hang, as the child
    // waits in recv for this thread to close its connection.
    ASSERT_TRUE(PumpUntil([&] { return waitpid(child, &status, WNOHANG) == child; }, 10000));
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(requests, 0);
}
