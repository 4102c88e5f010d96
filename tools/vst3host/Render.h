#pragma once

// Offline rendering through a hosted plug-in: input and side-chain audio, MIDI (a file or a note
// list), a scripted transport, a program and parameter settings; WAV in and out.

#include "tools/vst3host/Plugin.h"

#include <vector>

namespace qv::host
{
struct Note
{
    int note = 60;
    double start = 0;    // seconds
    int velocity = 100;  // 1..127
    double length = 0.25; // seconds
    int channel = 1;
};

/** Parses "36@0.0:127:0.5,38@0.5" (note@seconds[:velocity[:length seconds]], comma separated). */
bool parseNotes (const juce::String& text, std::vector<Note>& out, juce::String& error);

/** Note-ons and note-offs, timestamps in seconds. */
juce::MidiMessageSequence toSequence (const std::vector<Note>&);

/** All tracks of a standard MIDI file merged, timestamps in seconds. */
bool readMidiFile (const juce::File&, juce::MidiMessageSequence& out, juce::String& error);

struct ParamSetting
{
    juce::String id;
    double value = 0;
    ValueKind kind = ValueKind::normalised;
};

/** Parses "id=value"; the value is taken as the given kind. */
bool parseParamSetting (const juce::String& text, ValueKind, ParamSetting& out, juce::String& error);

struct RenderJob
{
    double sampleRate = 48000.0;
    int blockSize = 512;
    juce::AudioBuffer<float> input;     // main input; its channels repeat to fill the bus; empty = silence
    juce::AudioBuffer<float> sideChain; // side-chain input, likewise
    juce::MidiMessageSequence midi;     // timestamps in seconds
    double seconds = -1;                // length; < 0: the input's length, or the last MIDI event + tail
    double tailSeconds = 1.0;           // added after the last MIDI event when the length is derived
    Transport transport;
    int program = -1;
    std::vector<ParamSetting> params;
    bool prepare = true;       // prepare at sampleRate/blockSize first (as a host does before playback)
    bool onAudioThread = true; // process on a separate thread while this one pumps messages
};

struct RenderResult
{
    juce::AudioBuffer<float> output; // the plug-in's output channels
    rt::Counts realtime;             // what processBlock did on the audio thread
    juce::String error;
    bool ok() const { return error.isEmpty(); }
};

RenderResult render (Plugin&, const RenderJob&);

/** Renders a unit impulse (at the start of a block, on every input channel) at the plug-in's
    current rate and returns the index of the largest output sample of main output channel 0 within
    searchSamples, or -1 when the output stays silent: the delay a linear effect adds. */
int impulsePeak (Plugin&, int searchSamples = 16384);

bool readAudioFile (const juce::File&, juce::AudioBuffer<float>& out, double& sampleRate, juce::String& error);
/** 32-bit float WAV. */
bool writeWav (const juce::File&, const juce::AudioBuffer<float>&, double sampleRate, juce::String& error);
} // namespace qv::host
