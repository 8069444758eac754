#pragma once

#include "IHttpClient.h"

#include <chrono>

/// HTTP/1.1 over POSIX sockets to a port of this computer's loopback address, and nowhere
/// else: a connection that is not taken within `connectTimeout`, or an answer that does not
/// come whole within `answerTimeout`, counts as nothing answering.
class CLoopbackHttpClient final : public IHttpClient
{
public:
    /// The port AnkiConnect listens on.
    static constexpr int kAnkiConnectPort = 8765;

    explicit CLoopbackHttpClient(
        int port = kAnkiConnectPort,
        std::chrono::milliseconds connectTimeout = std::chrono::seconds(1),
        std::chrono::milliseconds answerTimeout = std::chrono::seconds(10));

    Answer Post(const std::string& path, const std::string& body,
                const std::atomic<bool>& cancel) override;

private:
    int m_port;
    std::chrono::milliseconds m_connectTimeout;
    std::chrono::milliseconds m_answerTimeout;
};
