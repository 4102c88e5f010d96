/*
 * Describes the picked sound's knobs as data: each spec holds a key, texts, a range and the
 * functions that read and write a Zone. soundFieldKnobs covers plain fields of the zone, and its
 * setters also keep paired values in order, such as start below end. ownSettingKnobs covers
 * settings a sound can override, showing a fallback until it does. Both lists are built through
 * row, and the functions in them run later, whenever a knob is shown or turned, so whatever they
 * capture must still be alive then.
 */
#include "sampler/editor/sound/SoundKnobs.h"

#include "sampler/dsp/Voice.h"
#include "sampler/editor/sound/SoundTexts.h"

namespace qv::sampler
{
// Gives 0 without a sample, which the tempo and length setters take as a sign to leave the other
// value alone. The length is that of the whole sample, not of the part between start and end.
double soundSeconds (const Zone& zone)
{
    return zone.sample != nullptr ? zone.sample->getLengthSeconds() : 0.0;
}

namespace
{
using Text = juce::String (*) (double);

/** A text that needs only the value. */
std::function<juce::String (double, const Zone*)> plain (Text text)
{
    return [text] (double v, const Zone*) { return text (v); };
}

// The same position means a different time in each sound, so this text needs the zone. Without one
// it passes a length of 0 seconds.
std::function<juce::String (double, const Zone*)> positionText()
{
    return [] (double v, const Zone* z) { return soundtext::position (v, z != nullptr ? soundSeconds (*z) : 0.0); };
}

// The five numbers are all doubles in a fixed order: low, high, start, centre, step. Swapping two
// still compiles. The spec's setting is not filled in here; ownRow does that for the overrides.
SoundKnobSpec row (const char* key, const char* caption, const char* hint, double lo, double hi, double start, double centre,
                   double step, std::function<juce::String (double, const Zone*)> text,
                   std::function<double (const Zone&)> get, std::function<void (Zone&, double)> set)
{
    SoundKnobSpec s;
    s.key = key;
    s.caption = caption;
    s.hint = hint;
    s.minimum = lo;
    s.maximum = hi;
    s.start = start;
    s.centre = centre;
    s.step = step;
    s.text = std::move (text);
    s.get = std::move (get);
    s.set = std::move (set);
    return s;
}

// Rounds to the nearest whole number, so a knob value of 59.9999 becomes 60 where a plain cast
// would give 59.
int toInt (double v) { return juce::roundToInt (v); }
} // namespace

// The keys are also looked up by name in SoundKnobSet, for instance "zfitbars" and "zxfade"; a key
// renamed only here would make that lookup return null and the knob would lose its dimming.
std::vector<SoundKnobSpec> soundFieldKnobs()
{
    using namespace soundtext;
    std::vector<SoundKnobSpec> t;
    t.push_back (row ("ztune", "tune", "this sound higher or lower, in semitones", -24, 24, 0, 0, 1, plain (semitones),
                      [] (const Zone& z) { return (double) z.tune; }, [] (Zone& z, double v) { z.tune = (float) v; }));
    t.push_back (row ("zfine", "fine", "this sound a touch higher or lower, in cents", -100, 100, 0, 0, 1, plain (cents),
                      [] (const Zone& z) { return (double) z.cents; }, [] (Zone& z, double v) { z.cents = (float) v; }));
    t.push_back (row ("zgain", "gain", "this sound louder or quieter than the rest", -24, 12, 0, 0, 0.1, plain (gain),
                      [] (const Zone& z) { return (double) z.gain; }, [] (Zone& z, double v) { z.gain = (float) v; }));
    t.push_back (row ("zpan", "pan", "this sound to the left or the right", -1, 1, 0, 0, 0.01, plain (pan),
                      [] (const Zone& z) { return (double) z.pan; }, [] (Zone& z, double v) { z.pan = (float) v; }));
    t.push_back (row ("zchoke", "choke", "sounds in the same group cut each other off", 0, 8, 0, 0, 1, plain (group),
                      [] (const Zone& z) { return (double) z.choke; }, [] (Zone& z, double v) { z.choke = toInt (v); }));
    // Start stays at least 0.005 of the sound below end: with end at 0.5, a drag to 0.7 stores
    // 0.495. The end itself is not pushed along.
    t.push_back (row ("zstart", "start", "where this sound starts playing", 0, 1, 0, 0, 0.0001, positionText(),
                      [] (const Zone& z) { return (double) z.start; },
                      [] (Zone& z, double v) { z.start = (float) juce::jmin (v, (double) z.end - 0.005); }));
    // The mirror of start: with start at 0.4, a drag down to 0.1 stores 0.405. Together the two
    // setters keep the playing part from becoming empty or reversed.
    t.push_back (row ("zend", "end", "where this sound stops playing", 0, 1, 1, 0, 0.0001, positionText(),
                      [] (const Zone& z) { return (double) z.end; },
                      [] (Zone& z, double v) { z.end = (float) juce::jmax (v, (double) z.start + 0.005); }));
    t.push_back (row ("zfadein", "fade in", "a softer start. All the way down: off, the sharpest hit", 0, 2000, 1, 50, 0.1,
                      plain (fade), [] (const Zone& z) { return (double) z.fadeIn; }, [] (Zone& z, double v) { z.fadeIn = (float) v; }));
    t.push_back (row ("zfadeout", "fade out", "a softer end. All the way down: off", 0, 5000, 5, 100, 0.1, plain (fade),
                      [] (const Zone& z) { return (double) z.fadeOut; }, [] (Zone& z, double v) { z.fadeOut = (float) v; }));
    // Held against the loop's end in the same way, with a smaller gap of 0.002: with the end at
    // 0.3, a drag to 0.9 stores 0.298. This setter does not compare with the sound's own start and
    // end.
    t.push_back (row ("zloopstart", "loop start", "a held note goes round from here", 0, 1, 0, 0, 0.0001, positionText(),
                      [] (const Zone& z) { return (double) z.loopStart; },
                      [] (Zone& z, double v) { z.loopStart = (float) juce::jmin (v, (double) z.loopEnd - 0.002); }));
    // With the loop's start at 0.6, a drag to 0.2 stores 0.602, so the loop keeps some length.
    t.push_back (row ("zloopend", "loop end", "a held note jumps back from here", 0, 1, 1, 0, 0.0001, positionText(),
                      [] (const Zone& z) { return (double) z.loopEnd; },
                      [] (Zone& z, double v) { z.loopEnd = (float) juce::jmax (v, (double) z.loopStart + 0.002); }));
    t.push_back (row ("zxfade", "crossfade", "how smoothly the loop joins up", 0, 1000, 20, 60, 0.1, plain (milliseconds),
                      [] (const Zone& z) { return (double) z.loopCrossfade; }, [] (Zone& z, double v) { z.loopCrossfade = (float) v; }));
    t.push_back (row ("zfreezeat", "freeze at", "the moment held, along the part that plays", 0, 1, 0.5, 0, 0.001, plain (percent),
                      [] (const Zone& z) { return (double) z.freezeAt; }, [] (Zone& z, double v) { z.freezeAt = (float) v; }));
    t.push_back (row ("zgrain", "grain", "how long the held moment is: short buzzes, long blurs", 20, 400, 80, 90, 1,
                      plain (milliseconds), [] (const Zone& z) { return (double) z.freezeGrain; },
                      [] (Zone& z, double v) { z.freezeGrain = (float) v; }));
    t.push_back (row ("zsense", "sensitivity", "more finds the softer hits too, less only the loudest", 0, 1, 0.5, 0, 0.01,
                      plain (percent), [] (const Zone& z) { return (double) z.chopSensitivity; },
                      [] (Zone& z, double v) { z.chopSensitivity = (float) v; }));
    // The knob's value is a step from 0 to 4 and not a number of bars: the steps stand for 0, 1,
    // 2, 4 and 8 bars.
    t.push_back (row ("zfitbars", "fit to", "how many bars the loop fills at the song's tempo", 0, 4, 0, 0, 1, plain (fitBars),
                      [] (const Zone& z) {
                          const auto b = z.syncBars;
                          // A stored length between two steps is shown as the next one up: 3 bars
                          // reads as step 3, which stands for 4. Anything above 4 bars reads as
                          // step 4. Reading leaves the zone's own number as it is.
                          return b <= 0.0f ? 0.0 : b <= 1.0f ? 1.0 : b <= 2.0f ? 2.0 : b <= 4.0f ? 3.0 : 4.0;
                      },
                      [] (Zone& z, double v) {
                          static const float bars[] = { 0.0f, 1.0f, 2.0f, 4.0f, 8.0f };
                          // Turning this knob also picks the tempo mode that uses it, so the value
                          // takes effect at once whatever mode the sound was in.
                          z.sync = TempoSync::fitToBars;
                          // The limit keeps the index inside the five entries even if a value from
                          // outside the knob's range is passed in.
                          z.syncBars = bars[juce::jlimit (0, 4, toInt (v))];
                      }));
    t.push_back (row ("zratio", "ratio", "under 1 faster, over 1 slower, the pitch kept", 0.25, 4, 1, 1, 0.01, plain (ratio),
                      [] (const Zone& z) { return (double) z.ratio; },
                      [] (Zone& z, double v) {
                          // Like the bars knob, this one switches the sound to the mode that uses
                          // its value; the two modes exclude each other, so the last one turned
                          // wins.
                          z.sync = TempoSync::byRatio;
                          z.ratio = (float) v;
                      }));
    t.push_back (row ("zbpm", "tempo", "the loop's own tempo, as recorded", 40, 250, 120, 120, 0.1, plain (bpm),
                      [] (const Zone& z) { return z.bpm > 0.0f ? (double) z.bpm : 120.0; },
                      [] (Zone& z, double v) {
                          z.bpm = (float) v;
                          // Tempo and length describe the same recording, so they are changed
                          // together. A bar of four beats lasts 240 / tempo seconds: 8 seconds at
                          // 120 make 8 * 120 / 240 = 4 bars. Without a sample just the tempo is
                          // stored.
                          if (const auto s = soundSeconds (z); s > 0.0)
                              z.bars = (float) (s * v / 240.0);
                      }));
    t.push_back (row ("zbars", "length", "the loop's length in bars (the tempo follows)", 0.25, 32, 2, 4, 0.25, plain (bars),
                      [] (const Zone& z) { return z.bars > 0.0f ? (double) z.bars : 2.0; },
                      [] (Zone& z, double v) {
                          z.bars = (float) v;
                          // The same sum turned round: 4 bars in 8 seconds give 4 * 240 / 8 = 120.
                          // The test for a length above 0 also prevents a division by zero.
                          if (const auto s = soundSeconds (z); s > 0.0)
                              z.bpm = (float) (v * 240.0 / s);
                      }));
    t.push_back (row ("zroot", "root", "the key that plays this sound as it was recorded", 0, 127, 60, 0, 1, plain (note),
                      [] (const Zone& z) { return (double) z.root; }, [] (Zone& z, double v) { z.root = toInt (v); }));
    // The lowest key may equal the highest, which leaves a sound on a single key, but cannot pass
    // it: with the highest at 60, a drag to 72 stores 60.
    t.push_back (row ("zlo", "lowest", "the lowest key this sound plays on", 0, 127, 0, 0, 1, plain (note),
                      [] (const Zone& z) { return (double) z.keyLow; }, [] (Zone& z, double v) { z.keyLow = juce::jmin (toInt (v), z.keyHigh); }));
    // Stops at the lowest key in the same way, so the key range is never turned inside out by
    // these two knobs.
    t.push_back (row ("zhi", "highest", "the highest key this sound plays on", 0, 127, 127, 0, 1, plain (note),
                      [] (const Zone& z) { return (double) z.keyHigh; }, [] (Zone& z, double v) { z.keyHigh = juce::jmax (toInt (v), z.keyLow); }));
    // Velocity follows the same rule as the keys: low may meet high but not cross it. The range
    // begins at 1 because a MIDI note-on with velocity 0 means note off.
    t.push_back (row ("zvlo", "vel low", "the softest playing that plays this sound", 1, 127, 1, 0, 1, plain (soundtext::whole),
                      [] (const Zone& z) { return (double) z.velocityLow; },
                      [] (Zone& z, double v) { z.velocityLow = juce::jmin (toInt (v), z.velocityHigh); }));
    t.push_back (row ("zvhi", "vel high", "the hardest playing that plays this sound", 1, 127, 127, 0, 1, plain (soundtext::whole),
                      [] (const Zone& z) { return (double) z.velocityHigh; },
                      [] (Zone& z, double v) { z.velocityHigh = juce::jmax (toInt (v), z.velocityLow); }));
    t.push_back (row ("zechosend", "its echo", "how much of this sound goes to the echo (0: dry)", 0, 1, 1, 0, 0.01, plain (percent),
                      [] (const Zone& z) { return (double) z.echoSend; }, [] (Zone& z, double v) { z.echoSend = (float) v; }));
    t.push_back (row ("zroomsend", "its room", "how much of this sound goes to the room (0: dry)", 0, 1, 1, 0, 0.01, plain (percent),
                      [] (const Zone& z) { return (double) z.roomSend; }, [] (Zone& z, double v) { z.roomSend = (float) v; }));
    return t;
}

namespace
{
// Builds a knob for a value the sound may override. While the zone has none of its own, reading
// falls back to kitValue, called anew each time, so the knob can follow a kit value that moves.
// The first change writes an override through setOwn. Filling in setting is what lets SoundKnobSet
// show the own-setting mark.
SoundKnobSpec ownRow (OwnSetting setting, const char* key, const char* caption, const char* hint, double lo, double hi, double start,
                      double centre, double step, std::function<juce::String (double, const Zone*)> text,
                      std::function<double()> kitValue)
{
    auto s = row (key, caption, hint, lo, hi, start, centre, step, std::move (text),
                  [setting, kitValue] (const Zone& z) { return z.isOwn (setting) ? (double) z.ownValue (setting) : kitValue(); },
                  [setting] (Zone& z, double v) { z.setOwn (setting, (float) v); });
    s.setting = setting;
    return s;
}
} // namespace

// Gives two groups in one list: settings that have a matching kit parameter, whose range, start
// and text are taken from it, and settings without one, whose numbers are written out below. The
// specs of the first group keep pointers to the parameters, so they must not be used after the
// parameter tree is gone.
std::vector<SoundKnobSpec> ownSettingKnobs (juce::AudioProcessorValueTreeState& parameters)
{
    struct KitRow
    {
        // key names the knob and param the kit's parameter; they differ, as in "oreso" and "reso",
        // so the two must not be swapped.
        const char* key;
        const char* param;
        OwnSetting setting;
        const char* caption;
        const char* hint;
        double centre;
    };
    static const KitRow kitRows[] = {
        { "oattack", "attack", OwnSetting::attack, "attack", "this sound's own fade in (the kit's ATTACK scales it)", 120 },
        { "odecay", "decay", OwnSetting::decay, "decay", "this sound's own fall to SUSTAIN (the kit's scales it)", 500 },
        { "osustain", "sustain", OwnSetting::sustain, "sustain", "this sound's own level while held (times the kit's)", 0 },
        { "orelease", "release", OwnSetting::release, "release", "this sound's own fade after you let go (the kit's scales it)", 400 },
        { "ocutoff", "cutoff", OwnSetting::cutoff, "cutoff", "this sound's own brightness (the kit's CUTOFF darkens it too)", 1000 },
        { "oreso", "reso", OwnSetting::resonance, "resonance", "this sound's own ring at the cutoff (plus the kit's)", 0 },
        { "ofenv", "fenv", OwnSetting::filterEnv, "filter env", "this sound's own filter sweep (plus the kit's)", 0 },
        { "ofdecay", "fdecay", OwnSetting::filterDecay, "filter decay", "this sound's own sweep time (the kit's scales it)", 400 },
        { "odrive", "drive", OwnSetting::drive, "its drive", "drive on the sound picked only (the kit's DRIVE is on them all)", 0 },
        { "otouch", "touch", OwnSetting::touch, "its touch", "this sound: softer darker, harder brighter (100 as it is)", 0 },
    };
    std::vector<SoundKnobSpec> t;
    for (const auto& r : kitRows)
    {
        // A parameter the tree does not have is passed over: its knob is simply not made, and a
        // lookup of its key in SoundKnobSet gives null.
        auto* param = parameters.getParameter (r.param);
        if (param == nullptr)
            continue;
        const auto range = param->getNormalisableRange();
        // JUCE reports a parameter's default as a proportion from 0 to 1, so it has to be
        // converted into the units the knob works in.
        const auto start = (double) range.convertFrom0to1 (param->getDefaultValue());
        auto text = [param] (double v, const Zone*) {
            // getText wants the proportion again, so the knob's value is converted back first. The
            // wording then matches the kit's own parameter, limited to 32 characters.
            return param->getText (param->convertTo0to1 ((float) v), 32);
        };
        // Reads the parameter at each call, so a knob without an override shows the kit's present
        // value and not the one from when the list was built.
        auto kit = [param] { return (double) param->convertFrom0to1 (param->getValue()); };
        t.push_back (ownRow (r.setting, r.key, r.caption, r.hint, range.start, range.end, start, r.centre, 0.0, text, kit));
    }

    using namespace soundtext;
    // These settings get no kit parameter to fall back on, so the fallback is the fixed start from
    // overrideKnobStart, looked up once here. It is both where the knob starts and what it shows
    // while the sound has no value of its own.
    const auto add = [&t] (OwnSetting setting, const char* key, const char* caption, const char* hint, double lo, double hi,
                           double centre, double step, Text text) {
        const auto start = (double) overrideKnobStart (setting);
        t.push_back (ownRow (setting, key, caption, hint, lo, hi, start, centre, step, plain (text), [start] { return start; }));
    };
    add (OwnSetting::eqLow, "oeqlow", "low", "more or less of this sound's lows (100 hz down)", -12, 12, 0, 0.1, decibels);
    add (OwnSetting::eqMid, "oeqmid", "mid", "more or less of this sound's middle, at MID FREQ", -12, 12, 0, 0.1, decibels);
    add (OwnSetting::eqMidHz, "oeqmidhz", "mid freq", "where this sound's MID works", 40, 5000, 400, 1, hertz);
    add (OwnSetting::eqHigh, "oeqhigh", "high", "more or less of this sound's top (5 khz up)", -12, 12, 0, 0.1, decibels);
    add (OwnSetting::compThreshold, "ocompthresh", "threshold", "where this sound starts being squeezed: lower, more. 0: off", -48, 0, -12, 0.1, threshold);
    add (OwnSetting::compRatio, "ocompratio", "ratio", "how hard it's squeezed past the threshold", 1, 20, 4, 0.1, squeezeRatio);
    // "attack" is the caption of three knobs in this list, the others being "oattack" and
    // "otrattack"; only the key tells them apart.
    add (OwnSetting::compAttack, "ocompattack", "attack", "how fast it grabs: slower lets the hit through first", 0.1, 100, 10, 0.01, squeezeTime);
    add (OwnSetting::compRelease, "ocomprelease", "release", "how fast it lets go", 10, 1000, 120, 1, squeezeTime);
    add (OwnSetting::compMakeup, "ocompmakeup", "makeup", "level back after the squeeze", -12, 24, 0, 0.1, decibels);
    add (OwnSetting::trAttack, "otrattack", "attack", "more or less of the hit at the start of each note", -1, 1, 0, 0.01, punch);
    add (OwnSetting::trSustain, "otrsustain", "sustain", "more or less of what rings after the hit", -1, 1, 0, 0.01, punch);
    return t;
}
} // namespace qv::sampler
