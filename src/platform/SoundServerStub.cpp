/*
 * Gives the three factory functions objects that refuse their work at once with an error text,
 * while their queries report that nothing is going on. SoundServer.cpp defines the same functions,
 * so a program can link just one of the two.
 */
#include "SoundServer.h"

// Stands in for the sound server until the program has one: nothing records or plays.
namespace
{
const char* const kNoServer = "没有可用的声音服务";

class CNoRecorder final : public IRecorder
{
public:
    // Stays above zero although no samples come, so a caller can still divide by it.
    int SampleRate() const override { return 16000; }
    bool Start(std::string& error) override
    {
        error = kNoServer;
        return false;
    }
    bool IsRecording() const override { return false; }
    std::vector<float> Samples(std::size_t) const override { return {}; }
    std::vector<float> Stop() override { return {}; }
};

class CNoTakePlayer final : public ITakePlayer
{
public:
    // The completion callback is dropped uncalled; the false result is the caller's one sign that
    // playing is over.
    bool Play(const std::vector<float>&, int, std::function<void()>, std::string& error) override
    {
        error = kNoServer;
        return false;
    }
    void Stop() override {}
    bool IsPlaying() const override { return false; }
};

class CNoEncoder final : public IAudioEncoder
{
public:
    bool Encode(const std::vector<float>&, int, const std::string&, std::string& error) override
    {
        error = "无法保存录音";
        return false;
    }
};
} // namespace

std::unique_ptr<IRecorder> MakeRecorder(std::shared_ptr<IGuiThread>)
{
    return std::make_unique<CNoRecorder>();
}

std::unique_ptr<ITakePlayer> MakeTakePlayer(std::shared_ptr<IGuiThread>)
{
    return std::make_unique<CNoTakePlayer>();
}

std::unique_ptr<IAudioEncoder> MakeTakeEncoder()
{
    return std::make_unique<CNoEncoder>();
}
