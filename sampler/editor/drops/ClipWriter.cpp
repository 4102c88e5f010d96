#include "sampler/editor/drops/ClipWriter.h"

#include "framework/files/WavWrite.h"
#include "sampler/dsp/Loader.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>

namespace qv::sampler::kitui
{
namespace
{
/** The frames written between two looks at the deadline. */
constexpr juce::int64 pieceFrames = 1 << 16;
} // namespace

juce::String writeClip (const dawdrop::HostRegion& region, juce::String* problem, double deadlineMs)
{
    const juce::File source (region.file);
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    // The loader's own door: a region naming a pipe or a device would hold the message thread,
    // and a file of more channels than the loader reads would overrun the writer's copy.
    const auto reader = openSoundFile (formats, source);
    if (reader == nullptr)
        return region.file;

    const auto length = reader->lengthInSamples;
    const auto start = juce::jlimit ((juce::int64) 0, length, region.start);
    auto end = region.end < 0 ? length : juce::jlimit (start, length, region.end);
    if ((start == 0 && end == length) || end - start <= shortestClip)
        return region.file;
    // The loader keeps no more of the clip than this: the rest would only hold the thread.
    end = std::min (end, start + loadableFrames (*reader));

    const auto folder = dawdrop::newDroppedFile();
    if (folder == juce::File() || ! folder.createDirectory())
        return region.file;
    const auto target = folder.getChildFile (source.getFileNameWithoutExtension() + " (clip).wav");
    const int bits = reader->usesFloatingPointData && reader->bitsPerSample == 32 ? 32 : (reader->bitsPerSample < 24 ? 16 : 24);
    bool late = false;
    const auto written = files::writeWav (target, reader->sampleRate, (int) reader->numChannels, bits, [&] (juce::AudioFormatWriter& writer)
    {
        for (auto at = start; at < end; at += pieceFrames)
        {
            if (juce::Time::getMillisecondCounterHiRes() > deadlineMs)
            {
                late = true;
                return false;
            }
            if (! writer.writeFromAudioReader (*reader, at, std::min (pieceFrames, end - at)))
                return false;
        }
        return true;
    });
    if (! written)
    {
        folder.deleteRecursively();
        if (problem != nullptr && ! late)
            *problem = written.reason;
        return region.file;
    }
    return target.getFullPathName();
}
} // namespace qv::sampler::kitui
