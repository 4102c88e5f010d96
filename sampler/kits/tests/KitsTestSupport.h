#pragma once

// What the kit tests share: a fresh folder in the private test home, samples made from a formula,
// zones on keys, a small WAV file, and this test program run again as a child that plays a part
// it is told through the environment.

#include "sampler/dsp/Zone.h"
#include "testing/TestSupport.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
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

/** An environment variable's text, or empty. */
inline juce::String variable (const char* name)
{
    const char* value = std::getenv (name);
    return value != nullptr ? juce::String::fromUTF8 (value) : juce::String();
}

/** Waits (without a message loop: the children run none of the parent's) until done or the time is out. */
inline bool waitFor (const std::function<bool()>& done, int timeoutMs)
{
    const auto until = juce::Time::getMillisecondCounterHiRes() + timeoutMs;
    while (! done())
    {
        if (juce::Time::getMillisecondCounterHiRes() > until)
            return done();
        juce::Thread::sleep (1);
    }
    return true;
}

/** The running test again in a child process, with the variables set for it alone. */
inline std::unique_ptr<juce::ChildProcess> startChild (const std::map<juce::String, juce::String>& variables)
{
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile);
    for (const auto& [name, value] : variables)
        setenv (name.toRawUTF8(), value.toRawUTF8(), 1);
    auto child = std::make_unique<juce::ChildProcess>();
    const bool started = child->start (juce::StringArray { self.getFullPathName(),
                                                           juce::String ("--gtest_filter=") + test->test_suite_name() + "." + test->name() },
                                       0);
    for (const auto& [name, value] : variables)
        unsetenv (name.toRawUTF8());
    return started ? std::move (child) : nullptr;
}
} // namespace qv::sampler::kitstest
