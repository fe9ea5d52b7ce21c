/*
 * Composes the game's music as notes and drum hits placed by beat on a MusicTrack, whose Finish
 * call yields the samples. The gameplay and menu loops are plain data: each fills a LoopStyle, and
 * RenderLoop walks its chords bar by bar, laying drums, bass, arpeggio and pad, then adds a melody
 * across the whole loop and an echo. Victory, Defeat and Streak place their own notes directly.
 * Beats count from the start of the clip, and pitches are MIDI numbers built by adding offsets to
 * a key. Nothing is kept between calls.
 */
#include "audio/MusicClips.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "platform/audio/synth/FormantVoice.h"
#include "platform/audio/synth/MusicTrack.h"

namespace ls {

namespace {

using Instrument = MusicTrack::Instrument;

// Tones are semitones above the chord's root, so a tone sounds at key + root + tones[k]. Major(8)
// over key 57 gives 65, 69 and 72.
struct Chord {
    int root;  // semitones above the key
    std::array<int, 4> tones;
    // How many leading tones the chord offers. Triads set 3, which keeps the octave in the fourth
    // slot out of the pad and melody.
    int count;
};

constexpr Chord Minor(int root) {
    return {root, {0, 3, 7, 12}, 3};
}
constexpr Chord Major(int root) {
    return {root, {0, 4, 7, 12}, 3};
}
constexpr Chord Minor7(int root) {
    return {root, {0, 3, 7, 10}, 4};
}
constexpr Chord Major7(int root) {
    return {root, {0, 4, 7, 11}, 4};
}
// A second replaces the third, so the chord is neither major nor minor.
constexpr Chord Sus2(int root) {
    return {root, {0, 2, 7, 12}, 3};
}

// Semitone offsets of the seven degrees. A scale must start at 0 and ascend, because DegreeOf
// keeps the last entry that fits.
constexpr std::array<int, 7> kMinorScale = {0, 2, 3, 5, 7, 8, 10};
constexpr std::array<int, 7> kMajorScale = {0, 2, 4, 5, 7, 9, 11};
constexpr std::array<int, 7> kPhrygianScale = {0, 1, 3, 5, 7, 8, 10};

// Sixteen steps per bar: drums hit on 'x' (accent 'X', open hat 'o'); the bass plays 'r' root, 'f' fifth,
// 'o' octave and holds through '-'; the arpeggio plays chord tone '0'..'3' ('4'..'7' an octave up).
struct Groove {
    // These are views, so the text must outlive the style, as string literals do. A pattern
    // shorter than sixteen steps, even an empty one, is silent for the rest of the bar.
    std::string_view kick;
    std::string_view snare;
    std::string_view hat;
    std::string_view bass;
    std::string_view arp;
};

struct LoopStyle {
    unsigned seed;
    float bpm;
    int key;  // MIDI note of the key's root around the middle of the keyboard
    // Held by pointer: the table must stay alive until the loop is rendered.
    const std::array<int, 7>* scale;
    // One chord per bar, so the size sets the loop's length. At least one is needed, since Melody
    // reads bars[0] and takes a remainder by the size.
    std::vector<Chord> bars;
    Groove groove;
    Instrument arp;
    Instrument lead;
    float leadDensity;  // chance of a melody note per eighth
    bool pad;
    float swing;  // delay of the off-beat sixteenths, in beats
    double echoBeats;
    float echoGain;
};

double StepBeat(int bar, int step, float swing) {
    return bar * 4.0 + step * 0.25 + ((step % 2 == 1) ? swing : 0.0);
}

// Nearest scale degree index at or below a pitch class offset.
int DegreeOf(const std::array<int, 7>& scale, int semis) {
    int best = 0;
    for (int d = 0; d < 7; ++d) {
        // The double remainder brings negative offsets into 0..11 as well. Offset 15 becomes 3,
        // which is degree 2 of the minor scale; offset 4 lies between degrees and also gives 2.
        if (scale[d] <= ((semis % 12) + 12) % 12) best = d;
    }
    return best;
}

// Turns a degree of any size into a MIDI note. Negative degrees round down to the lower octave,
// because plain division would round towards zero and leave a negative index: degree -1 gives
// octave -1 and d = 6, the seventh degree below the key.
int ScaleNote(const LoopStyle& s, int degree) {
    const int octave = degree >= 0 ? degree / 7 : -((-degree + 6) / 7);
    const int d = degree - octave * 7;
    return s.key + 12 * octave + (*s.scale)[d];
}

// Any character other than '.' is a hit, and only 'X' raises its strength. An open hat 'o'
// therefore sounds at the normal 0.45.
void Drums(MusicTrack& track, const LoopStyle& s, int bar) {
    const Groove& g = s.groove;
    for (int step = 0; step < 16; ++step) {
        const double b = StepBeat(bar, step, s.swing);
        if (step < static_cast<int>(g.kick.size()) && g.kick[step] != '.')
            track.Kick(b, g.kick[step] == 'X' ? 1.0f : 0.8f);
        if (step < static_cast<int>(g.snare.size()) && g.snare[step] != '.') {
            track.Snare(b, g.snare[step] == 'X' ? 0.9f : 0.45f);
        }
        if (step < static_cast<int>(g.hat.size()) && g.hat[step] != '.') {
            track.Hat(b, g.hat[step] == 'X' ? 0.7f : 0.45f, g.hat[step] == 'o');
        }
    }
}

// Plays two octaves below the key, following each chord's root: key 57 with Major(8) puts 'r' at
// 57 - 24 + 8 = 41.
void Bass(MusicTrack& track, const LoopStyle& s, int bar, const Chord& chord) {
    const std::string_view p = s.groove.bass;
    const int root = s.key - 24 + chord.root;
    for (int step = 0; step < static_cast<int>(p.size()) && step < 16; ++step) {
        int midi;
        switch (p[step]) {
            case 'r':
                midi = root;
                break;
            case 'f':
                midi = root + 7;
                break;
            case 'o':
                midi = root + 12;
                break;
            default:
                // Moves on to the next step. A '-' lands here too, since the note before it has
                // already counted it into its length.
                continue;
        }
        // Each following '-' adds a sixteenth, and the end of the pattern stops the hold, so no
        // note reaches into the next bar. "r--" gives 3 * 0.25 * 0.9 = 0.675 beats; the 0.9 leaves
        // a small gap before the next note.
        int len = 1;
        while (step + len < static_cast<int>(p.size()) && p[step + len] == '-') ++len;
        track.Note(Instrument::Bass, StepBeat(bar, step, s.swing), len * 0.25 * 0.9, midi, 0.9f);
    }
}

void Arpeggio(MusicTrack& track, const LoopStyle& s, int bar, const Chord& chord) {
    const std::string_view p = s.groove.arp;
    for (int step = 0; step < static_cast<int>(p.size()) && step < 16; ++step) {
        if (p[step] < '0' || p[step] > '7') continue;
        const int idx = p[step] - '0';
        // The second remainder keeps the index within the chord: on a triad '3' wraps to the root
        // in the same octave, while on a seventh chord it is the seventh. '4' is the root an
        // octave up on both.
        const int midi = s.key + chord.root + chord.tones[(idx % 4) % chord.count] + (idx >= 4 ? 12 : 0);
        track.Note(s.arp, StepBeat(bar, step, s.swing), 0.45, midi, 0.55f);
    }
}

// Holds the whole chord for the full bar, an octave below the arpeggio's base.
void Pad(MusicTrack& track, const LoopStyle& s, int bar, const Chord& chord) {
    for (int k = 0; k < chord.count; ++k) {
        track.Note(Instrument::Pad, bar * 4.0, 4.0, s.key - 12 + chord.root + chord.tones[k], 0.8f);
    }
}

// A melody made of a two-bar motif that repeats with its ending changed, which is what makes a short
// loop sound written rather than random.
void Melody(MusicTrack& track, const LoopStyle& s, SynthRandom& rng) {
    const int bars = static_cast<int>(s.bars.size());
    struct Hit {
        int step;  // eighth within two bars
        int degree;
        int length;
    };
    std::vector<Hit> motif;
    int degree = 7 + DegreeOf(*s.scale, s.bars[0].root);
    for (int step = 0; step < 16; ++step) {
        // The first eighth of each bar always sounds, whatever the density, so the motif is never
        // empty and both its bars start on a chord tone.
        const bool strong = step % 8 == 0;
        if (!strong && rng.Unit() > s.leadDensity) continue;
        if (strong) {
            // The motif is built on the first two chords only, and later pairs of bars repeat it
            // over their own chords. The remainder keeps a one-bar loop in range.
            const Chord& c = s.bars[step / 8 % bars];
            degree = 7 + DegreeOf(*s.scale, c.root + c.tones[rng.Below(c.count)]);
        } else {
            degree += rng.Below(5) - 2;
            // Keeps the wandering line between two degrees below the upper root (7) and the top of
            // that octave (13).
            degree = std::clamp(degree, 5, 13);
        }
        motif.push_back({step, degree, 1 + rng.Below(2)});
    }
    for (std::size_t i = 0; i < motif.size(); ++i) {
        const int next = i + 1 < motif.size() ? motif[i + 1].step : 16;
        // Holds each note until the next one starts, and the last until eighth 16, so the melody
        // never overlaps itself. For hits at 3 and 6, a length of 1 becomes min(1 + 2, 3) = 3.
        motif[i].length = std::min(motif[i].length + (next - motif[i].step - 1), next - motif[i].step);
    }
    for (int pair = 0; pair * 2 < bars; ++pair) {
        const bool last = (pair + 1) * 2 >= bars;
        for (const Hit& h : motif) {
            int d = h.degree;
            // The closing phrase leans back towards the key's root so the loop lands where it started.
            if (last && h.step >= 12) d = h.step >= 14 ? 7 : d - (d - 7) / 2;
            const int bar = pair * 2 + h.step / 8;
            // With an odd number of bars the last pair has only one, so the motif's second half is
            // dropped.
            if (bar >= bars) break;
            // The melody counts in eighths, so its off-beats are delayed by twice the sixteenth
            // swing.
            track.Note(s.lead, bar * 4.0 + (h.step % 8) * 0.5 + ((h.step % 2) ? s.swing * 2.0f : 0.0f),
                       h.length * 0.5 * 0.85, ScaleNote(s, d), 0.7f);
        }
    }
}

std::vector<float> RenderLoop(const LoopStyle& s, int sampleRate) {
    const int bars = static_cast<int>(s.bars.size());
    MusicTrack track(sampleRate, s.bpm, bars * 4.0, true, s.seed);
    // The melody draws from its own generator, so its choices do not depend on how the track uses
    // the seed.
    SynthRandom rng(s.seed * 7919u + 13u);
    for (int bar = 0; bar < bars; ++bar) {
        const Chord& chord = s.bars[bar];
        Drums(track, s, bar);
        Bass(track, s, bar, chord);
        Arpeggio(track, s, bar, chord);
        if (s.pad) Pad(track, s, bar, chord);
    }
    // Density 0 must skip the call, because Melody would still place the first note of every bar.
    if (s.leadDensity > 0.0f) Melody(track, s, rng);
    // Comes after all the notes and before Finish, so the echo covers the whole mix.
    if (s.echoGain > 0.0f) track.Echo(s.echoBeats, s.echoGain, 2);
    return track.Finish(0.8f);
}

}  // namespace

// Six bars make 24 beats, 11.25 seconds at 128 BPM, and the two-bar motif is heard three times.
std::vector<float> MusicClips::Gameplay1(int sampleRate) {
    return RenderLoop({.seed = 301,
                       .bpm = 128.0f,
                       .key = 57,  // A3
                       .scale = &kMinorScale,
                       .bars = {Minor(0), Major(8), Major(3), Major(10), Minor(0), Major(10)},
                       .groove = {.kick = "X...x...X...x...",
                                  .snare = "....X.......X..x",
                                  .hat = "x.x.o.x.x.x.o.xx",
                                  .bass = "r.r.o.r.r.r.f.o.",
                                  .arp = "0.1.2.4.0.1.2.4."},
                       .arp = Instrument::Pluck,
                       .lead = Instrument::Lead,
                       .leadDensity = 0.45f,
                       .pad = true,
                       .swing = 0.0f,
                       .echoBeats = 0.75,
                       .echoGain = 0.25f},
                      sampleRate);
}

// The single snare on step 8, the third beat, makes the groove feel half as fast as its tempo.
std::vector<float> MusicClips::Gameplay2(int sampleRate) {
    return RenderLoop({.seed = 302,
                       .bpm = 100.0f,
                       .key = 62,  // D4
                       .scale = &kMinorScale,
                       .bars = {Minor(0), Major(8), Minor(5), Major(7)},
                       .groove = {.kick = "X.....x...x.....",
                                  .snare = "........X.......",
                                  .hat = "x.x.x.x.x.x.x.xo",
                                  .bass = "r--.....r-.f-...",
                                  .arp = "..0...1...2...1."},
                       .arp = Instrument::Bell,
                       .lead = Instrument::Lead,
                       .leadDensity = 0.3f,
                       .pad = true,
                       .swing = 0.0f,
                       .echoBeats = 1.5,
                       .echoGain = 0.3f},
                      sampleRate);
}

// The bass fills nearly every sixteenth, so no pad is laid under it. The arpeggio plays one note
// per beat: root, upper root, fifth, upper root.
std::vector<float> MusicClips::Gameplay3(int sampleRate) {
    return RenderLoop(
        {.seed = 303,
         .bpm = 144.0f,
         .key = 52,  // E3
         .scale = &kPhrygianScale,
         .bars = {Minor(0), Major(1), Minor(0), Major(10), Minor(0), Major(1), Major(3), Major(1)},
         .groove = {.kick = "X..x..x.X..x..x.",
                    .snare = "....X.......X...",
                    .hat = "xxxxxxxxxxxxxxxx",
                    .bass = "rrorrforrorrfor.",
                    .arp = "0...4...2...4..."},
         .arp = Instrument::Brass,
         .lead = Instrument::Pluck,
         .leadDensity = 0.55f,
         .pad = false,
         .swing = 0.0f,
         .echoBeats = 0.5,
         .echoGain = 0.2f},
        sampleRate);
}

// Swing reaches only what falls on odd steps: here the bass notes on steps 5 and 11, plus the
// melody's off-beat eighths. The drums and arpeggio use even steps and stay straight.
std::vector<float> MusicClips::Gameplay4(int sampleRate) {
    return RenderLoop({.seed = 304,
                       .bpm = 96.0f,
                       .key = 55,  // G3
                       .scale = &kMinorScale,
                       .bars = {Minor7(0), Major7(8), Major(3), Major(10)},
                       .groove = {.kick = "X.....x.X.x.....",
                                  .snare = "....X.......X...",
                                  .hat = "x.x.x.x.x.x.x.x.",
                                  .bass = "r-...r..r-.f..o.",
                                  .arp = "0.2.1.3.0.2.1.3."},
                       .arp = Instrument::Pluck,
                       .lead = Instrument::Bell,
                       .leadDensity = 0.35f,
                       .pad = true,
                       .swing = 0.06f,
                       .echoBeats = 0.75,
                       .echoGain = 0.3f},
                      sampleRate);
}

// No snare and no melody. The arpeggio climbs to the upper root and back; in the Sus2 bar, which
// has three tones, '3' falls back to the root.
std::vector<float> MusicClips::Menu(int sampleRate) {
    return RenderLoop({.seed = 305,
                       .bpm = 90.0f,
                       .key = 60,  // C4
                       .scale = &kMajorScale,
                       .bars = {Major7(0), Minor7(9), Major7(5), Sus2(7)},
                       .groove = {.kick = "x.......x.......",
                                  .snare = "",
                                  .hat = "....x.......x...",
                                  .bass = "r-------f---r---",
                                  .arp = "0.1.2.3.4.3.2.1."},
                       .arp = Instrument::Bell,
                       .lead = Instrument::Lead,
                       .leadDensity = 0.0f,
                       .pad = true,
                       .swing = 0.0f,
                       .echoBeats = 1.0,
                       .echoGain = 0.35f},
                      sampleRate);
}

// Four bars at 120 BPM, 8 seconds, with one chord per bar. The bass moves from the root to the
// fifth halfway through each bar.
std::vector<float> MusicClips::Victory(int sampleRate) {
    MusicTrack track(sampleRate, 120.0f, 16.0, true, 306);
    const Chord chords[] = {Major(0), Major(5), Major(7), Major(0)};
    const int key = 60;
    for (int bar = 0; bar < 4; ++bar) {
        const Chord& c = chords[bar];
        for (int k = 0; k < 3; ++k)
            track.Note(Instrument::Pad, bar * 4.0, 4.0, key - 12 + c.root + c.tones[k], 0.7f);
        track.Note(Instrument::Bass, bar * 4.0, 1.5, key - 24 + c.root, 0.9f);
        track.Note(Instrument::Bass, bar * 4.0 + 2.0, 1.5, key - 24 + c.root + 7, 0.8f);
        track.Kick(bar * 4.0, 1.0f);
        track.Kick(bar * 4.0 + 2.0, 0.8f);
        track.Snare(bar * 4.0 + 1.0, 0.7f);
        track.Snare(bar * 4.0 + 3.0, 0.7f);
        for (int s = 0; s < 8; ++s) track.Hat(bar * 4.0 + s * 0.5, 0.4f, s == 7);
    }
    // The fanfare: triplet pickup into a held fifth, then the answer resolving to the tonic.
    const struct {
        // In beats from the start of the clip, not of the bar. The final note ends at 14 + 1.7 =
        // 15.7, inside the 16 beats.
        double beat, len;
        int note;
    } fanfare[] = {{0.0, 0.3, 67},  {0.33, 0.3, 67}, {0.67, 0.3, 67}, {1.0, 2.5, 72},  {4.0, 0.9, 69},
                   {5.0, 0.9, 72},  {6.0, 1.8, 77},  {8.0, 0.45, 79}, {8.5, 0.45, 77}, {9.0, 0.9, 76},
                   {10.0, 1.8, 74}, {12.0, 0.9, 76}, {13.0, 0.9, 79}, {14.0, 1.7, 84}};
    for (const auto& n : fanfare) {
        track.Note(Instrument::Brass, n.beat, n.len, n.note, 0.9f);
        // Doubles the fanfare an octave lower, more quietly, to give it weight.
        track.Note(Instrument::Brass, n.beat, n.len, n.note - 12, 0.5f);
    }
    track.Echo(0.75, 0.2f, 2);
    return track.Finish(0.8f);
}

// Eight beats at 80 BPM, 6 seconds. Chords change every two beats here, so the index counts half
// bars.
std::vector<float> MusicClips::Defeat(int sampleRate) {
    MusicTrack track(sampleRate, 80.0f, 8.0, true, 307);
    const Chord chords[] = {Minor(0), Major(8), Minor(5), Major(7)};
    const int key = 60;
    for (int i = 0; i < 4; ++i) {
        const Chord& c = chords[i];
        for (int k = 0; k < 3; ++k)
            track.Note(Instrument::Pad, i * 2.0, 2.0, key - 12 + c.root + c.tones[k], 0.9f);
        track.Note(Instrument::Bass, i * 2.0, 1.8, key - 24 + c.root, 0.7f);
    }
    track.Tom(0.0, 43, 0.9f);
    track.Tom(4.0, 43, 0.7f);
    // One note per beat, two to a chord. It ends on 67, the root of the last chord, whose pull
    // back to the key leads into the loop's start.
    const int lament[] = {72, 70, 68, 67, 68, 67, 65, 67};
    for (int i = 0; i < 8; ++i) track.Note(Instrument::Lead, i * 1.0, 0.9, lament[i], 0.6f);
    track.Echo(1.5, 0.3f, 2);
    return track.Finish(0.75f);
}

std::vector<float> MusicClips::Streak(int level, int sampleRate) {
    // Levels outside the range play the nearest sting instead of failing.
    level = std::clamp(level, 1, kStreakCount);
    const float bpm = 150.0f + 6.0f * level;
    // One more note every second level: 3, 3, 4, 4, 5, 5, 6, 6. This must not exceed the seven
    // entries of steps, which holds up to level 10 if kStreakCount is raised.
    const int notes = 2 + (level + 1) / 2;
    // Three beats after the run leave room for the chord and the shout. At level 8 the shout lasts
    // 0.69 seconds, about 2.3 beats at 198 BPM.
    const double beats = notes * 0.5 + 3.0;
    MusicTrack track(sampleRate, bpm, beats, false, 400u + static_cast<unsigned>(level));
    const int key = 60 + (level - 1);  // each streak a semitone higher
    const int steps[] = {0, 4, 7, 12, 16, 19, 24};
    for (int i = 0; i < notes; ++i) {
        track.Note(Instrument::Brass, i * 0.5, 0.42, key + steps[i], 1.0f);
        track.Note(Instrument::Brass, i * 0.5, 0.42, key + steps[i] - 12, 0.6f);
        // A quiet roll that swells under the run, from 0.12 to 0.22 at most.
        track.Snare(i * 0.5, 0.12f + 0.02f * i);
    }
    // The hit lands half a beat after the last note of the run, keeping its rhythm.
    const double hit = notes * 0.5;
    for (int k : {0, 4, 7, 12}) track.Note(Instrument::Brass, hit, 1.6, key + k, 0.7f);
    track.Note(Instrument::Bell, hit, 1.0, key + 24, 0.7f);
    track.Kick(hit, 1.0f);
    track.Hat(hit, 0.6f, true);
    // A shout on the hit, brighter for bigger streaks.
    FormantVoice::Shape shout{.seed = 500u + static_cast<unsigned>(level),
                              .seconds = 0.45 + 0.03 * level,
                              .pitchStart = 200.0f + 8.0f * level,
                              .pitchPeak = 250.0f + 10.0f * level,
                              .pitchEnd = 190.0f + 8.0f * level,
                              .peakAt = 0.3f,
                              .vowelFrom = 'e',
                              .vowelTo = 'a',
                              .attack = 0.02f,
                              .release = 0.12f,
                              .breath = 0.15f,
                              .jitter = 0.02f,
                              .peak = 1.0f};
    // The shout's length is set in seconds but its position in beats, so a faster tempo moves it
    // without shortening it.
    track.Overlay(FormantVoice::Render(shout, sampleRate), hit, 0.55f);
    return track.Finish(0.85f);
}

}  // namespace ls
