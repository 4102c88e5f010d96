#pragma once

// Fixtures of the chords page's tests: the window on program 1's starter kit (the tone on every
// key, middle C at 261.6 Hz) with its chords page, a page of its own over a private
// Progressions.txt and drag folder, and the processor's audio rendered block by block.

#include "EditorTestSupport.h"
#include "sampler/editor/chords/ChordsArea.h"
#include "sampler/editor/chords/ChordsPage.h"
#include "sampler/kits/tests/KitsTestSupport.h"
#include "testing/Measure.h"

namespace qv::sampler::chordstest
{
/** The tone's pitch for a note: middle C (60) is 261.6 Hz. */
inline double hzOf (int note) { return 261.6255653 * std::pow (2.0, (note - 60) / 12.0); }

/** A page of its own on the rig's processor, with its library and drags in a test folder. */
struct OwnPage
{
    explicit OwnPage (TembrixProcessor& p, const juce::String& name = "chords")
        : folder (name), page (p, (folder / "Tembrix Progressions").getChildFile ("Progressions.txt"), folder / "drags")
    {
        statuses.clear();
        page.onStatus = [this] (const juce::String& s) { statuses.add (s); };
        page.setSize (612, 257);
    }
    kitstest::Folder folder;
    juce::StringArray statuses;
    ChordsPage page;
};

/** Renders seconds of the processor's audio (left channel) in blocks of 256; the host's transport
    when given. */
inline std::vector<float> render (TembrixProcessor& p, double seconds, juce::AudioPlayHead* head = nullptr,
                                  const std::function<void (int block)>& between = {})
{
    const int total = (int) (seconds * gtest::rate), block = 256;
    qtest::PlayOptions options;
    options.block = block;
    if (between)
        options.before = [&] (int index, int) { between (index); };
    if (auto* t = dynamic_cast<gtest::Transport*> (head))
        options.after = [t] (int, const juce::AudioBuffer<float>&, const juce::MidiBuffer&) { t->samples += block; };
    p.setPlayHead (head);
    // Whole blocks only, the last one past the end too, as a host plays.
    auto out = qtest::play (p, (total + block - 1) / block * block, {}, options).left;
    p.setPlayHead (nullptr);
    return out;
}

/** How strongly each note's fundamental sounds in x[from, to), relative to the loudest of them. */
inline double toneOf (const std::vector<float>& x, int note, int from, int to)
{
    return qtest::toneAmplitude (x, hzOf (note), gtest::rate, from, to);
}
} // namespace qv::sampler::chordstest
