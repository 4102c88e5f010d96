#include "sampler/editor/drops/ClipWriter.h"

#include "framework/files/WavWrite.h"
#include "platform/PlainFiles.h"
#include "sampler/dsp/Loader.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>

namespace qv::sampler::kitui
{
namespace
{
/** The frames written between two looks at the deadline. */
constexpr juce::int64 pieceFrames = 1 << 16;

bool pastDue (double deadlineMs) { return juce::Time::getMillisecondCounterHiRes() > deadlineMs; }

/** The source as the opener and the clip's reader read it until the drop's deadline, and as an
    empty stream after it: whatever part of the open reads the file (a walk over many chunks, a
    chain of many links, a folder slow to answer) ends there instead of holding the message
    thread. Once it refuses a read it sets refused (the caller's, which outlives whatever reader
    ends up owning the stream): what was read of the file is then not the file. */
class DueStream final : public juce::InputStream
{
public:
    DueStream (std::unique_ptr<juce::InputStream> s, double dueMs, bool& refusedFlag)
        : source (std::move (s)), deadlineMs (dueMs), refused (refusedFlag) {}

    juce::int64 getTotalLength() override { return source->getTotalLength(); }
    bool isExhausted() override { return due() || source->isExhausted(); }
    juce::int64 getPosition() override { return source->getPosition(); }
    bool setPosition (juce::int64 newPosition) override { return source->setPosition (newPosition); }

    int read (void* destination, int bytes) override { return due() ? 0 : source->read (destination, bytes); }

private:
    bool due()
    {
        refused = refused || pastDue (deadlineMs);
        return refused;
    }

    std::unique_ptr<juce::InputStream> source;
    double deadlineMs;
    bool& refused;
};
} // namespace

juce::String writeClip (const dawdrop::HostRegion& region, juce::String* problem, double deadlineMs)
{
    // A drop whose time is up opens nothing more: its sources load on the loader's thread.
    if (pastDue (deadlineMs))
        return region.file;
    return writeClipFrom (region, platform::openPlainFile (juce::File (region.file)), problem, deadlineMs);
}

juce::String writeClipFrom (const dawdrop::HostRegion& region, std::unique_ptr<juce::InputStream> opened,
                            juce::String* problem, double deadlineMs)
{
    if (opened == nullptr || pastDue (deadlineMs))
        return region.file;
    const juce::File source (region.file);
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    // The loader's own door: a region naming a pipe or a device would hold the message thread,
    // and a file of more channels than the loader reads would overrun the writer's copy. What it
    // opened before the deadline refused a read is the file; anything else is not.
    bool refused = false;
    const auto reader = openSoundStream (formats, source, std::make_unique<DueStream> (std::move (opened), deadlineMs, refused));
    if (reader == nullptr || refused || pastDue (deadlineMs))
        return region.file;

    // The opener has cut the length to what the file holds: a region wholly past it is one past
    // the end.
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
            if (pastDue (deadlineMs))
            {
                late = true;
                return false;
            }
            if (! writer.writeFromAudioReader (*reader, at, std::min (pieceFrames, end - at)))
                return false;
            // A read refused inside the piece reads as silence: no clip of the file.
            if (refused)
            {
                late = true;
                return false;
            }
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
