#pragma once

#include <cstddef>
#include <memory>

/// The mel-frequency cepstral coefficients of a sound, fed one hop of samples at a time:
/// aubio's Fourier transform of Hann windows, its mel filters and its cosine transform of
/// the bands' log energies, as aubio's own MFCC does them. The aubio objects live and die
/// with it.
class CAubioMfcc
{
public:
    /// The number of coefficients Next() gives for each window.
    static constexpr std::size_t kCoefficients = 13;

    /// Coefficients of windows of `windowSize` samples moving by `hopSize` at `sampleRate`.
    CAubioMfcc(int sampleRate, std::size_t windowSize, std::size_t hopSize);
    ~CAubioMfcc();
    CAubioMfcc(const CAubioMfcc&) = delete;
    CAubioMfcc& operator=(const CAubioMfcc&) = delete;

    /// Whether aubio could set it up; Next() gives zeros otherwise.
    bool IsValid() const;

    /// Puts into `coefficients` (kCoefficients of them) those of the window ending with the
    /// next `hopSize` samples (finite, full scale ±1).
    void Next(const float* hop, float* coefficients);

private:
    struct Objects;
    std::unique_ptr<Objects> m_objects;
    std::size_t m_hopSize = 0;
};
