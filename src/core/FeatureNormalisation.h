#pragma once

#include <cstddef>
#include <vector>

/// Brings each of the `dimensions` values of `frames` (in a row) to a mean of 0 and a
/// spread of 1 over all frames: a voice's timbre and a recording's channel shift and scale
/// its cepstral values as a whole, which this takes out before two recordings are compared.
/// A value that does not vary is left at 0.
void NormalisePerDimension(std::vector<float>& frames, std::size_t dimensions);
