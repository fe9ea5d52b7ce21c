/*
 * Renders six short cries, three for a hurt figure and three for a death, by passing fixed
 * settings to the formant synthesizer. The methods share no state and differ in their settings
 * alone; sampleRate goes straight through to the renderer. In all six the pitch rises to a peak
 * and ends below where it began. The seeds differ from clip to clip, and the death clips run
 * roughly three times as long as the hurt ones, with far longer releases.
 */
#include "audio/VoiceClips.h"

#include "platform/audio/synth/FormantVoice.h"

namespace ls {

// The highest of the three hurt cries: the pitch climbs from 190 to 265, then drops to 170, while
// the vowel moves from a to u. No growl is given, so the default of the settings type holds.
std::vector<float> VoiceClips::Hurt1(int sampleRate) {
    // Designated initializers must follow the order in which the fields are declared, so a new
    // setting goes in its declared place or the call won't compile.
    return FormantVoice::Render({.seed = 201,
                                 .seconds = 0.34,
                                 .pitchStart = 190,
                                 .pitchPeak = 265,
                                 .pitchEnd = 170,
                                 .peakAt = 0.2f,
                                 .vowelFrom = 'a',
                                 .vowelTo = 'u',
                                 .attack = 0.01f,
                                 .release = 0.1f,
                                 .breath = 0.25f,
                                 .jitter = 0.04f},
                                sampleRate);
}

// The shortest clip of the six, at 0.28 s, with the quickest attack (0.008). The vowel stays on u
// from start to end, so the movement comes from the pitch.
std::vector<float> VoiceClips::Hurt2(int sampleRate) {
    return FormantVoice::Render({.seed = 202,
                                 .seconds = 0.28,
                                 .pitchStart = 150,
                                 .pitchPeak = 205,
                                 .pitchEnd = 120,
                                 .peakAt = 0.3f,
                                 .vowelFrom = 'u',
                                 .vowelTo = 'u',
                                 .attack = 0.008f,
                                 .release = 0.07f,
                                 .breath = 0.35f,
                                 .jitter = 0.05f,
                                 .growl = 0.3f},
                                sampleRate);
}

// The breathiest clip, at 0.45, and the one that sets formantScale; the other five keep the
// default, so a change to that default would alter them and not this one.
std::vector<float> VoiceClips::Hurt3(int sampleRate) {
    return FormantVoice::Render({.seed = 203,
                                 .seconds = 0.3,
                                 .pitchStart = 135,
                                 .pitchPeak = 170,
                                 .pitchEnd = 105,
                                 .peakAt = 0.15f,
                                 .vowelFrom = 'o',
                                 .vowelTo = 'u',
                                 .attack = 0.02f,
                                 .release = 0.09f,
                                 .breath = 0.45f,
                                 .jitter = 0.03f,
                                 .formantScale = 1.05f},
                                sampleRate);
}

// The longest clip, at 1.15 s, with the widest fall: 150 from the peak of 235 down to 85, against
// 100 in Death2 and 67 in Death3.
std::vector<float> VoiceClips::Death1(int sampleRate) {
    return FormantVoice::Render({.seed = 211,
                                 .seconds = 1.15,
                                 .pitchStart = 200,
                                 .pitchPeak = 235,
                                 .pitchEnd = 85,
                                 .peakAt = 0.18f,
                                 .vowelFrom = 'a',
                                 .vowelTo = 'o',
                                 .attack = 0.02f,
                                 .release = 0.35f,
                                 .breath = 0.22f,
                                 .jitter = 0.05f,
                                 .growl = 0.45f,
                                 .vibratoHz = 5.5f,
                                 .vibratoDepth = 0.02f},
                                sampleRate);
}

// The vibrato is a little faster and deeper than in Death1 (6.0 and 0.03 against 5.5 and 0.02),
// and the growl is less than half (0.2 against 0.45).
std::vector<float> VoiceClips::Death2(int sampleRate) {
    return FormantVoice::Render({.seed = 212,
                                 .seconds = 0.95,
                                 .pitchStart = 175,
                                 .pitchPeak = 190,
                                 .pitchEnd = 90,
                                 .peakAt = 0.12f,
                                 .vowelFrom = 'u',
                                 .vowelTo = 'o',
                                 .attack = 0.04f,
                                 .release = 0.4f,
                                 .breath = 0.3f,
                                 .jitter = 0.04f,
                                 .growl = 0.2f,
                                 .vibratoHz = 6.0f,
                                 .vibratoDepth = 0.03f},
                                sampleRate);
}

// The lowest pitch of the six at start, peak and end, with the most growl (0.6) and jitter (0.08).
// No vibrato is set, so its defaults hold.
std::vector<float> VoiceClips::Death3(int sampleRate) {
    return FormantVoice::Render({.seed = 213,
                                 .seconds = 1.05,
                                 .pitchStart = 125,
                                 .pitchPeak = 135,
                                 .pitchEnd = 68,
                                 .peakAt = 0.1f,
                                 .vowelFrom = 'u',
                                 .vowelTo = 'o',
                                 .attack = 0.05f,
                                 .release = 0.45f,
                                 .breath = 0.4f,
                                 .jitter = 0.08f,
                                 .growl = 0.6f},
                                sampleRate);
}

}  // namespace ls
