#pragma once

// What the kit tests share: a fresh folder in the private test home, samples made from a formula,
// zones on keys, and a small WAV file.

#include "sampler/dsp/Zone.h"
#include "testing/TestSupport.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <functional>
#include <memory>

namespace qv::sampler::kitstest
{
/** A fresh folder below the test home, removed with the object. */
struct Folder
{
    explicit Folder (const juce::String& name = "kits")
        : dir (qtest::testHome().getChildFile (name + "-" + juce::String (++made)))
    {
        dir.deleteRecursively();
        dir.createDirectory();
    }
    ~Folder() { dir.deleteRecursively(); }
    juce::File operator/ (const juce::String& rel) const { return dir.getChildFile (rel); }
    static inline int made = 0;
    juce::File dir;
};

inline SamplePtr makeSample (double seconds, double rate, const std::function<float (int channel, double t)>& f, int channels = 1)
{
    auto s = std::make_shared<Sample>();
    s->sampleRate = rate;
    const int frames = (int) std::lround (seconds * rate);
    s->audio.setSize (channels, frames);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < frames; ++i)
            s->audio.setSample (c, i, f (c, i / rate));
    return s;
}

inline float sine (double hz, double t, float amplitude = 0.5f)
{
    return amplitude * (float) std::sin (2.0 * juce::MathConstants<double>::pi * hz * t);
}

inline Zone zoneOn (int lo, int hi, int32_t id, const juce::String& path = {})
{
    Zone z;
    z.id = id;
    z.keyLow = lo;
    z.keyHigh = hi;
    z.root = lo;
    z.path = path;
    return z;
}

/** A short mono 16-bit WAV of a tone, 220 Hz unless told. */
inline bool writeWav (const juce::File& file, double seconds = 0.1, double hz = 220.0)
{
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::OutputStream> out (file.createOutputStream().release());
    if (out == nullptr)
        return false;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (out.get(), 48000.0, 1, 16, {}, 0));
    if (writer == nullptr)
        return false;
    out.release();
    const int frames = (int) (seconds * 48000.0);
    juce::AudioBuffer<float> audio (1, frames);
    for (int i = 0; i < frames; ++i)
        audio.setSample (0, i, sine (hz, i / 48000.0));
    return writer->writeFromAudioSampleBuffer (audio, 0, frames);
}
} // namespace qv::sampler::kitstest
