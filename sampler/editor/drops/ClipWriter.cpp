#include "sampler/editor/drops/ClipWriter.h"

#include "framework/files/WavWrite.h"
#include "sampler/dsp/Loader.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace qv::sampler::kitui
{
juce::String writeClip (const dawdrop::HostRegion& region, juce::String* problem)
{
    const juce::File source (region.file);
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    // The loader's own door: a region naming a pipe or a device would hold the message thread.
    const auto reader = openSoundFile (formats, source);
    if (reader == nullptr)
        return region.file;

    const auto length = reader->lengthInSamples;
    const auto start = juce::jlimit ((juce::int64) 0, length, region.start);
    const auto end = region.end < 0 ? length : juce::jlimit (start, length, region.end);
    if ((start == 0 && end == length) || end - start <= shortestClip)
        return region.file;

    const auto folder = dawdrop::newDroppedFile();
    if (folder == juce::File() || ! folder.createDirectory())
        return region.file;
    const auto target = folder.getChildFile (source.getFileNameWithoutExtension() + " (clip).wav");
    const int bits = reader->usesFloatingPointData && reader->bitsPerSample == 32 ? 32 : (reader->bitsPerSample < 24 ? 16 : 24);
    const auto written = files::writeWav (target, reader->sampleRate, (int) reader->numChannels, bits, [&] (juce::AudioFormatWriter& writer)
    {
        return writer.writeFromAudioReader (*reader, start, end - start);
    });
    if (! written)
    {
        folder.deleteRecursively();
        if (problem != nullptr)
            *problem = written.reason;
        return region.file;
    }
    return target.getFullPathName();
}
} // namespace qv::sampler::kitui
