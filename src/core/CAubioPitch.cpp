#include "CAubioPitch.h"

#include <aubio/aubio.h>

#include <algorithm>

namespace
{
/// Windows quieter than this (dB below full scale) are silence, not voice.
constexpr smpl_t kSilenceDb = -45;
/// How sure aubio must be of a pitch for the window to count as voiced.
constexpr smpl_t kMinConfidence = 0.7f;
/// The range of a speaking voice; a pitch outside it is noise or an octave error.
constexpr double kLowestHz = 65;
constexpr double kHighestHz = 600;

struct PitchDeleter
{
    void operator()(aubio_pitch_t* pitch) const { del_aubio_pitch(pitch); }
};
struct VectorDeleter
{
    void operator()(fvec_t* vector) const { del_fvec(vector); }
};
} // namespace

struct CAubioPitch::Objects
{
    std::unique_ptr<aubio_pitch_t, PitchDeleter> pitch;
    std::unique_ptr<fvec_t, VectorDeleter> input;
    std::unique_ptr<fvec_t, VectorDeleter> output;
};

CAubioPitch::CAubioPitch(int sampleRate, std::size_t windowSize, std::size_t hopSize)
    : m_objects(std::make_unique<Objects>())
{
    if (sampleRate <= 0 || hopSize == 0 || windowSize < hopSize)
        return;
    m_objects->pitch.reset(new_aubio_pitch("yinfast", static_cast<uint_t>(windowSize),
                                           static_cast<uint_t>(hopSize),
                                           static_cast<uint_t>(sampleRate)));
    m_objects->input.reset(new_fvec(static_cast<uint_t>(hopSize)));
    m_objects->output.reset(new_fvec(1));
    if (!m_objects->pitch || !m_objects->input || !m_objects->output)
    {
        m_objects->pitch.reset();
        return;
    }
    aubio_pitch_set_unit(m_objects->pitch.get(), "Hz");
    aubio_pitch_set_silence(m_objects->pitch.get(), kSilenceDb);
}

CAubioPitch::~CAubioPitch() = default;

bool CAubioPitch::IsValid() const
{
    return m_objects->pitch != nullptr;
}

double CAubioPitch::Next(const float* hop)
{
    if (!m_objects->pitch)
        return 0;
    fvec_t* input = m_objects->input.get();
    std::copy(hop, hop + input->length, input->data);
    aubio_pitch_do(m_objects->pitch.get(), input, m_objects->output.get());
    const double hz = m_objects->output->data[0];
    if (aubio_pitch_get_confidence(m_objects->pitch.get()) < kMinConfidence)
        return 0;
    return hz >= kLowestHz && hz <= kHighestHz ? hz : 0;
}
