#pragma once

#include <atomic>
#include <string>

/// Sends requests to a program listening on this computer (AnkiConnect's add-on in Anki),
/// one at a time, waiting for each answer. Called on a worker's thread.
class IHttpClient
{
public:
    /// What came of one request.
    struct Answer
    {
        /// False when nothing answered: no connection, or no answer in time.
        bool answered = false;
        /// The HTTP status, and the body of the answer.
        int status = 0;
        std::string body;
        /// Why there is no answer, in words fit for the learner.
        std::string error;
    };

    virtual ~IHttpClient() = default;

    /// POSTs `body` (JSON) to `path` and waits for the answer, giving up once `cancel` is set.
    virtual Answer Post(const std::string& path, const std::string& body,
                        const std::atomic<bool>& cancel) = 0;
};
