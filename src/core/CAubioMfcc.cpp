#include "CAubioMfcc.h"

#include <aubio/aubio.h>

#include <algorithm>

namespace
{
/// Mel bands the spectrum is gathered into before the cosine transform: as many as speech
/// recognisers use, since weighing the spectrum by them is most of the work here.
constexpr uint_t kMelBands = 26;

struct FftDeleter
{
    void operator()(aubio_fft_t* fft) const { del_aubio_fft(fft); }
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
    std::unique_ptr<aubio_fft_t, FftDeleter> fft;
    std::unique_ptr<aubio_mfcc_t, MfccDeleter> mfcc;
    /// The last window of samples, oldest first, and the same weighted by `shape`.
    std::unique_ptr<fvec_t, VectorDeleter> window;
    std::unique_ptr<fvec_t, VectorDeleter> weighted;
    std::unique_ptr<fvec_t, VectorDeleter> shape;
    std::unique_ptr<fvec_t, VectorDeleter> complexSpectrum;
    std::unique_ptr<cvec_t, SpectrumDeleter> spectrum;
    std::unique_ptr<fvec_t, VectorDeleter> output;
};

CAubioMfcc::CAubioMfcc(int sampleRate, std::size_t windowSize, std::size_t hopSize)
    : m_objects(std::make_unique<Objects>())
{
    if (sampleRate <= 0 || hopSize == 0 || windowSize < hopSize)
        return;
    const auto window = static_cast<uint_t>(windowSize);
    m_hopSize = hopSize;
    m_objects->fft.reset(new_aubio_fft(window));
    m_objects->mfcc.reset(new_aubio_mfcc(window, kMelBands, static_cast<uint_t>(kCoefficients),
                                         static_cast<uint_t>(sampleRate)));
    m_objects->window.reset(new_fvec(window));
    m_objects->weighted.reset(new_fvec(window));
    char shapeName[] = "hanningz";
    m_objects->shape.reset(new_aubio_window(shapeName, window));
    m_objects->complexSpectrum.reset(new_fvec(window));
    m_objects->spectrum.reset(new_cvec(window));
    m_objects->output.reset(new_fvec(static_cast<uint_t>(kCoefficients)));
    if (!m_objects->fft || !m_objects->mfcc || !m_objects->window || !m_objects->weighted ||
        !m_objects->shape || !m_objects->complexSpectrum || !m_objects->spectrum ||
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
    // aubio's phase vocoder would do the same, and work out every bin's phase as well,
    // which the coefficients do not use and which costs more than the transform.
    fvec_t* window = m_objects->window.get();
    std::copy(window->data + m_hopSize, window->data + window->length, window->data);
    std::copy(hop, hop + m_hopSize, window->data + window->length - m_hopSize);
    fvec_weighted_copy(window, m_objects->shape.get(), m_objects->weighted.get());
    aubio_fft_do_complex(m_objects->fft.get(), m_objects->weighted.get(),
                         m_objects->complexSpectrum.get());
    aubio_fft_get_norm(m_objects->complexSpectrum.get(), m_objects->spectrum.get());
    aubio_mfcc_do(m_objects->mfcc.get(), m_objects->spectrum.get(), m_objects->output.get());
    std::copy(m_objects->output->data, m_objects->output->data + kCoefficients, coefficients);
}
