#pragma once

#include <string>

/// The speed slider runs from 0 to 200 with 100 as the standard speed. Below the standard
/// speed the slider covers half the range of rates it covers above it, so the slowest rate
/// is one half.
constexpr int kStandardSpeedPosition = 100;
/// The rates at the slider's two ends.
constexpr double kSlowestRate = 0.5;
constexpr double kFastestRate = 2.0;

/// The position the speed slider settles on: positions close to the standard speed
/// (96 to 104) snap to it, so the learner can find it again by hand.
int SnapSpeedPosition(int position);

/// The playback rate for a speed slider position: position / 100, and below 1 the rate
/// halfway between that and 1 (0 gives 0.5, 50 gives 0.75, 200 gives 2.0).
double RateForSpeedPosition(double position);

/// The slider position nearest to `rate`, within the slider's ends: where the slider
/// stands to show a rate it did not set.
int SpeedPositionForRate(double rate);

/// A rate as the status bar shows it: "1.0×", "1.5×", "0.75×", "0.975×".
std::string SpeedRateText(double rate);
