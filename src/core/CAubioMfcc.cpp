#include "CAubioMfcc.h"

#include <aubio/aubio.h>

#include <algorithm>

namespace
{
/// Mel bands the spectrum is gathered into before the cosine transform.
constexpr uint_t kMelBands = 40;

struct VocoderDeleter
{
    void operator()(aubio_pvoc_t* vocoder) const { del_aubio_pvoc(vocoder); }
};
struct MfccDeleter
{
    void operator()(aubio_mfcc_t* mfcc) const { del_aubio_mfcc(mfcc); }
};
struct VectorDeleter
{
    void operator()(fvec_t* vector) const { del_fvec(vector); }
};
struct SpectrumDeleter
{
    void operator()(cvec_t* spectrum) const { del_cvec(spectrum); }
};
} // namespace

struct CAubioMfcc::Objects
{
    std::unique_ptr<aubio_pvoc_t, VocoderDeleter> vocoder;
    std::unique_ptr<aubio_mfcc_t, MfccDeleter> mfcc;
    std::unique_ptr<fvec_t, VectorDeleter> input;
    std::unique_ptr<cvec_t, SpectrumDeleter> spectrum;
    std::unique_ptr<fvec_t, VectorDeleter> output;
};

CAubioMfcc::CAubioMfcc(int sampleRate, std::size_t windowSize, std::size_t hopSize)
    : m_objects(std::make_unique<Objects>())
{
    if (sampleRate <= 0 || hopSize == 0 || windowSize < hopSize)
        return;
    const auto window = static_cast<uint_t>(windowSize);
    m_objects->vocoder.reset(new_aubio_pvoc(window, static_cast<uint_t>(hopSize)));
    m_objects->mfcc.reset(new_aubio_mfcc(window, kMelBands, static_cast<uint_t>(kCoefficients),
                                         static_cast<uint_t>(sampleRate)));
    m_objects->input.reset(new_fvec(static_cast<uint_t>(hopSize)));
    m_objects->spectrum.reset(new_cvec(window));
    m_objects->output.reset(new_fvec(static_cast<uint_t>(kCoefficients)));
    if (!m_objects->vocoder || !m_objects->mfcc || !m_objects->input || !m_objects->spectrum ||
        !m_objects->output)
        m_objects->mfcc.reset();
}

CAubioMfcc::~CAubioMfcc() = default;

bool CAubioMfcc::IsValid() const
{
    return m_objects->mfcc != nullptr;
}

void CAubioMfcc::Next(const float* hop, float* coefficients)
{
    if (!m_objects->mfcc)
    {
        std::fill(coefficients, coefficients + kCoefficients, 0.0f);
        return;
    }
    fvec_t* input = m_objects->input.get();
    std::copy(hop, hop + input->length, input->data);
    aubio_pvoc_do(m_objects->vocoder.get(), input, m_objects->spectrum.get());
    aubio_mfcc_do(m_objects->mfcc.get(), m_objects->spectrum.get(), m_objects->output.get());
    std::copy(m_objects->output->data, m_objects->output->data + kCoefficients, coefficients);
}
