#pragma once

// A WAV file written through the family's one writer as it is made: JUCE's WAV writer over the
// writer's own stream, so a long take or sample is never held whole in memory, its header is
// completed by seeking back as JUCE writes it, and a full disk fails it whole with the reason.
//
// Threading: any thread but the audio thread, as writeFile.

#include "framework/files/SafeWrite.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace qv::files
{
/** What fill gives the WAV writer as the whole of target; false from fill writes nothing. */
WriteResult writeWav (const juce::File& target, double sampleRate, int channels, int bitsPerSample,
                      const std::function<bool (juce::AudioFormatWriter&)>& fill, Folders folders = Folders::mustExist);
} // namespace qv::files
