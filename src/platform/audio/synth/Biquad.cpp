/*
 * Derives second-order filter coefficients from a frequency, a q and a sample rate. The shapes
 * share Compute for the angle terms and Set for scaling, and Process then runs on the result.
 */
#include "platform/audio/synth/Biquad.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ls {

namespace {

struct Angles {
    double cosW;
    double alpha;
};

Angles Compute(float frequency, float q, int sampleRate) {
    // At 48 kHz the frequency is held within 5 to 23520 Hz and q at 0.05 or more. That keeps alpha
    // above zero, so a0 is above 1 and Set can divide by it.
    const double nyquistSafe = 0.49 * sampleRate;
    const double f = std::clamp(static_cast<double>(frequency), 5.0, nyquistSafe);
    const double w = 2.0 * std::numbers::pi * f / sampleRate;
    const double qq = std::max(0.05, static_cast<double>(q));
    return {std::cos(w), std::sin(w) / (2.0 * qq)};
}

}  // namespace

void Biquad::Set(double b0, double b1, double b2, double a0, double a1, double a2) {
    b0_ = static_cast<float>(b0 / a0);
    b1_ = static_cast<float>(b1 / a0);
    b2_ = static_cast<float>(b2 / a0);
    a1_ = static_cast<float>(a1 / a0);
    a2_ = static_cast<float>(a2 / a0);
}

void Biquad::SetLowPass(float frequency, float q, int sampleRate) {
    const Angles a = Compute(frequency, q, sampleRate);
    // At 12 kHz of 48 kHz with q 0.5, cosW is 0 and alpha 1, giving b = 0.25, 0.5, 0.25: a steady
    // input passes at gain 1.
    Set((1 - a.cosW) / 2, 1 - a.cosW, (1 - a.cosW) / 2, 1 + a.alpha, -2 * a.cosW, 1 - a.alpha);
}

void Biquad::SetBandPass(float frequency, float q, int sampleRate) {
    const Angles a = Compute(frequency, q, sampleRate);
    Set(a.alpha, 0, -a.alpha, 1 + a.alpha, -2 * a.cosW, 1 - a.alpha);
}

Biquad Biquad::LowPass(float frequency, float q, int sampleRate) {
    Biquad b;
    b.SetLowPass(frequency, q, sampleRate);
    return b;
}

Biquad Biquad::HighPass(float frequency, float q, int sampleRate) {
    Biquad b;
    const Angles a = Compute(frequency, q, sampleRate);
    // The three b terms sum to zero, so a constant offset is removed.
    b.Set((1 + a.cosW) / 2, -(1 + a.cosW), (1 + a.cosW) / 2, 1 + a.alpha, -2 * a.cosW, 1 - a.alpha);
    return b;
}

Biquad Biquad::BandPass(float frequency, float q, int sampleRate) {
    Biquad b;
    b.SetBandPass(frequency, q, sampleRate);
    return b;
}

}  // namespace ls
