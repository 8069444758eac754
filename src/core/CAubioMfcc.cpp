#include "CAubioMfcc.h"

#include <aubio/aubio.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
/// Mel bands the spectrum is gathered into before the cosine transform, as many as speech
/// recognisers use.
constexpr uint_t kMelBands = 26;
/// The least band energy taken into the logarithm, so that silence gives finite values.
constexpr smpl_t kLeastBandEnergy = 1e-10f;

struct FftDeleter
{
    void operator()(aubio_fft_t* fft) const { del_aubio_fft(fft); }
};
struct FilterbankDeleter
{
    void operator()(aubio_filterbank_t* filterbank) const { del_aubio_filterbank(filterbank); }
};
struct DctDeleter
{
    void operator()(aubio_dct_t* dct) const { del_aubio_dct(dct); }
};
struct VectorDeleter
{
    void operator()(fvec_t* vector) const { del_fvec(vector); }
};
struct SpectrumDeleter
{
    void operator()(cvec_t* spectrum) const { del_cvec(spectrum); }
};

/// The bins a mel band weighs and their weights, taken out of aubio's filter matrix.
struct Band
{
    uint_t firstBin = 0;
    std::vector<smpl_t> weights;
};
} // namespace

struct CAubioMfcc::Objects
{
    std::unique_ptr<aubio_fft_t, FftDeleter> fft;
    std::unique_ptr<aubio_filterbank_t, FilterbankDeleter> filterbank;
    std::unique_ptr<aubio_dct_t, DctDeleter> dct;
    /// The last window of samples, oldest first, and the same weighted by `shape`.
    std::unique_ptr<fvec_t, VectorDeleter> window;
    std::unique_ptr<fvec_t, VectorDeleter> weighted;
    std::unique_ptr<fvec_t, VectorDeleter> shape;
    std::unique_ptr<fvec_t, VectorDeleter> complexSpectrum;
    std::unique_ptr<cvec_t, SpectrumDeleter> spectrum;
    std::unique_ptr<fvec_t, VectorDeleter> bandEnergies;
    std::unique_ptr<fvec_t, VectorDeleter> cosineTransform;
    std::vector<Band> bands;
};

CAubioMfcc::CAubioMfcc(int sampleRate, std::size_t windowSize, std::size_t hopSize)
    : m_objects(std::make_unique<Objects>())
{
    if (sampleRate <= 0 || hopSize == 0 || windowSize < hopSize)
        return;
    const auto window = static_cast<uint_t>(windowSize);
    m_hopSize = hopSize;
    Objects& o = *m_objects;
    o.fft.reset(new_aubio_fft(window));
    o.filterbank.reset(new_aubio_filterbank(kMelBands, window));
    o.dct.reset(new_aubio_dct(kMelBands));
    o.window.reset(new_fvec(window));
    o.weighted.reset(new_fvec(window));
    char shapeName[] = "hanningz";
    o.shape.reset(new_aubio_window(shapeName, window));
    o.complexSpectrum.reset(new_fvec(window));
    o.spectrum.reset(new_cvec(window));
    o.bandEnergies.reset(new_fvec(kMelBands));
    o.cosineTransform.reset(new_fvec(kMelBands));
    if (!o.fft || !o.filterbank || !o.dct || !o.window || !o.weighted || !o.shape ||
        !o.complexSpectrum || !o.spectrum || !o.bandEnergies || !o.cosineTransform ||
        aubio_filterbank_set_mel_coeffs(o.filterbank.get(), static_cast<smpl_t>(sampleRate), 0,
                                        static_cast<smpl_t>(sampleRate) / 2) != 0)
    {
        o.dct.reset();
        return;
    }
    // aubio's filterbank multiplies the whole matrix, mostly zeros, column by column; each
    // band's few weights are kept here instead, which makes the coefficients several times
    // quicker to work out with the same filters.
    const fmat_t* weights = aubio_filterbank_get_coeffs(o.filterbank.get());
    for (uint_t b = 0; b < weights->height; ++b)
    {
        const smpl_t* row = weights->data[b];
        uint_t first = 0, last = weights->length;
        while (first < last && row[first] == 0)
            ++first;
        while (last > first && row[last - 1] == 0)
            --last;
        o.bands.push_back({first, std::vector<smpl_t>(row + first, row + last)});
    }
}

CAubioMfcc::~CAubioMfcc() = default;

bool CAubioMfcc::IsValid() const
{
    return m_objects->dct != nullptr;
}

void CAubioMfcc::Next(const float* hop, float* coefficients)
{
    Objects& o = *m_objects;
    if (!o.dct)
    {
        std::fill(coefficients, coefficients + kCoefficients, 0.0f);
        return;
    }
    // aubio's phase vocoder would do the same, and work out every bin's phase as well,
    // which the coefficients do not use and which costs more than the transform.
    fvec_t* window = o.window.get();
    std::copy(window->data + m_hopSize, window->data + window->length, window->data);
    std::copy(hop, hop + m_hopSize, window->data + window->length - m_hopSize);
    fvec_weighted_copy(window, o.shape.get(), o.weighted.get());
    aubio_fft_do_complex(o.fft.get(), o.weighted.get(), o.complexSpectrum.get());
    aubio_fft_get_norm(o.complexSpectrum.get(), o.spectrum.get());

    const smpl_t* magnitudes = o.spectrum->norm;
    for (std::size_t b = 0; b < o.bands.size(); ++b)
    {
        const Band& band = o.bands[b];
        smpl_t energy = 0;
        for (std::size_t k = 0; k < band.weights.size(); ++k)
            energy += band.weights[k] * magnitudes[band.firstBin + k];
        o.bandEnergies->data[b] = std::log10(std::max(kLeastBandEnergy, energy));
    }
    aubio_dct_do(o.dct.get(), o.bandEnergies.get(), o.cosineTransform.get());
    std::copy(o.cosineTransform->data, o.cosineTransform->data + kCoefficients, coefficients);
}
