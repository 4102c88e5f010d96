#pragma once

// A small processor that carries the modulation model the way a product does: a value tree
// "PARAMS" of the family's parameter classes (macro1..macro3 from params::macroId, "macroson", a
// few sound parameters, own macro switches and a row of plain parameters for the limits) and a
// model configured by a test policy.

#include "framework/mod/Model.h"
#include "testing/TestProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace qv::modtest
{
/** Plain float parameters "p0" .. "p(plainCount - 1)", 0..1, default 0.5. */
constexpr int plainCount = 70;

/** Route targets of the test policy: every one is a parameter but "shape", which is not. */
const juce::StringArray& routeTargets();
const juce::StringArray& zoneTargets();

/** A move table in the built-in moves' form. */
const std::vector<mod::FxMove>& testMoves();

/** The sampler-like policy: one macro per parameter, "macro"/"lfo" prefixes and "bypass",
    "volume", "mode" refused, five sources, named targets, a full list refuses depth changes. */
mod::Policy samplerLikePolicy();

/** The bass-like policy: links to several macros, own macro switches "macro1on".."macro3on",
    three sources, float parameters as targets, default depths, ":" in the routes text, lists
    cut at 32 on read. */
mod::Policy bassLikePolicy();

class TestProcessor : public qtest::StubProcessor
{
public:
    explicit TestProcessor (mod::Policy policy = samplerLikePolicy());
    ~TestProcessor() override;

    juce::RangedAudioParameter& param (const juce::String& id);
    float value (const juce::String& id) { return param (id).getValue(); }
    /** Sets a parameter from the message thread the way a control does. */
    void set (const juce::String& id, float normalised);
    int indexOf (const juce::String& id) { return param (id).getParameterIndex(); }

    /** One block's modulation, as an audio thread runs it. */
    bool block (double beats);

    const juce::String getName() const override { return "ModTest"; }
    using juce::AudioProcessor::processBlock;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    bool acceptsMidi() const override { return true; }

    juce::AudioProcessorValueTreeState tree;
    /** The ids the model's message-thread edits are checked against: this test's main thread. */
    shell::ThreadIds threads;
    std::unique_ptr<mod::Model> model;
    ModOffsets offsets;
    mod::RouteTable routes;
};
} // namespace qv::modtest
