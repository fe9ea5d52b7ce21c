#pragma once

namespace ls {

// Second-order filter section (transposed direct form II) with the usual low, high and band shapes.
class Biquad {
public:
    static Biquad LowPass(float frequency, float q, int sampleRate);
    static Biquad HighPass(float frequency, float q, int sampleRate);
    // Band pass with 0 dB gain at the centre.
    static Biquad BandPass(float frequency, float q, int sampleRate);

    // Re-tunes without clearing the state, for sweeps.
    void SetLowPass(float frequency, float q, int sampleRate);
    void SetBandPass(float frequency, float q, int sampleRate);

    float Process(float x) {
        const float y = b0_ * x + z1_;
        z1_ = b1_ * x - a1_ * y + z2_;
        z2_ = b2_ * x - a2_ * y;
        return y;
    }
    void Reset() { z1_ = z2_ = 0.0f; }

private:
    void Set(double b0, double b1, double b2, double a0, double a1, double a2);

    float b0_ = 1.0f, b1_ = 0.0f, b2_ = 0.0f, a1_ = 0.0f, a2_ = 0.0f;
    float z1_ = 0.0f, z2_ = 0.0f;
};

}  // namespace ls
