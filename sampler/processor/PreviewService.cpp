// The preview service's takes: arming the input recorder, saving a finished take as a WAV file
// in the recordings folder, and putting a saved take on the keys. Message thread, checked at each
// entry; the recorder's state moves only by its own atomic steps, and a take is read only once the
// audio thread is done with it (state done).

#include "sampler/processor/PreviewService.h"

#include "framework/files/WavWrite.h"
#include "sampler/dsp/KitTranspose.h"
#include "sampler/dsp/SoundModes.h"
#include "sampler/processor/KitEditing.h"
#include "sampler/processor/KitModes.h"
#include "sampler/processor/KitSamples.h"
#include "sampler/processor/KitService.h"
#include "sampler/processor/ServiceHost.h"
#include "sampler/processor/UserFolders.h"
#include "sampler/processor/WindowValues.h"

#include <cmath>

namespace qv::sampler
{
namespace
{
constexpr float takeLevelFloor = 0.002f; // what counts as sound when the take is trimmed
constexpr int minimumTakeFrames = 64;

/** The status words of a take put on the keys, by how. */
const char* takeWords (int how)
{
    static const char* const words[] = { "a beat on ", "melodic from ", "Voice from ", "classic from ", "chopped from " };
    return words[juce::jlimit (0, 4, how)];
}

/** Writes the take as 24-bit WAV through the family's one writer, as it is made: a failed or
    cut-short write leaves no half file, and the answer says why. */
files::WriteResult writeTakeFile (const juce::File& target, const juce::AudioBuffer<float>& audio, int channels, int length, double rate)
{
    return files::writeWav (target, rate, channels, 24, [&] (juce::AudioFormatWriter& writer)
    {
        return writer.writeFromAudioSampleBuffer (audio, 0, length);
    });
}
} // namespace

void PreviewService::prepareTakeBuffers()
{
    QV_ASSERT_MESSAGE_THREAD (host.threads());
    recorder().prepareBuffers (blockRate);
}

void PreviewService::pressRecord()
{
    QV_ASSERT_MESSAGE_THREAD (host.threads());
    const int state = recorder().state.load();
    if (state != InputRecorder::armed && state != InputRecorder::recording)
    {
        prepareTakeBuffers();
        forgetLastTake();
    }
    recorder().pressRecord();
}

void PreviewService::armSideChainTake()
{
    QV_ASSERT_MESSAGE_THREAD (host.threads());
    recorder().recordFrom.store (0);
    prepareTakeBuffers();
    const int state = recorder().state.load();
    if (state == InputRecorder::idle || state == InputRecorder::done)
        forgetLastTake();
    recorder().arm();
}

juce::String PreviewService::saveTake()
{
    QV_ASSERT_MESSAGE_THREAD (host.threads());
    if (recorder().state.load() != InputRecorder::done)
        return {};
    const int frames = juce::jlimit (0, recorder().capacity.load(), recorder().count.load());
    juce::AudioBuffer<float> take (2, std::max (1, frames));
    take.clear();
    if (frames > 0)
    {
        take.copyFrom (0, 0, recorder().takeLeft(), frames);
        take.copyFrom (1, 0, recorder().takeRight(), frames);
    }
    recorder().state.store (InputRecorder::idle);
    if (frames < minimumTakeFrames)
        return {};

    const float* l = take.getReadPointer (0);
    const float* r = take.getReadPointer (1);
    int first = -1, last = -1;
    for (int i = 0; i < frames; ++i)
        if (std::max (std::abs (l[i]), std::abs (r[i])) > takeLevelFloor)
        {
            if (first < 0)
                first = i;
            last = i + 1;
        }
    if (first < 0 || last - first < minimumTakeFrames)
    {
        host.setStatus ("nothing came in: the take was silent");
        return {};
    }

    const double sr = blockRate;
    const int start = std::max (0, first - (int) (0.002 * sr));
    const int end = std::min (last + (int) (0.05 * sr), frames);
    const int length = end - start;
    juce::AudioBuffer<float> trimmed (2, length);
    for (int c = 0; c < 2; ++c)
        trimmed.copyFrom (c, 0, take, c, start, length);
    const int fade = std::min (length / 4, (int) (0.005 * sr));
    if (fade > 0)
    {
        trimmed.applyGainRamp (0, fade, 0.0f, 1.0f);
        trimmed.applyGainRamp (length - fade, fade, 1.0f, 0.0f);
    }

    // Mono when the sides agree, looked at every seventh frame.
    int channels = 1;
    for (int i = 0; i < length; i += 7)
        if (std::abs (trimmed.getSample (0, i) - trimmed.getSample (1, i)) > 0.000001f)
        {
            channels = 2;
            break;
        }

    // A take that cannot be written stays finished in the buffers, to be saved again.
    const auto keepTake = [this] { recorder().state.store (InputRecorder::done); };
    const auto folder = kits::recordingsFolder();
    if (folder.getFullPathName().isEmpty() || ! folder.createDirectory())
    {
        keepTake();
        host.setStatus ("couldn't save the take: check " + (folder.getFileName().isNotEmpty() ? folder.getFileName() : juce::String ("Tembrix Recordings")));
        return {};
    }
    const auto stem = "Take " + juce::Time::getCurrentTime().formatted ("%Y-%m-%d %H.%M.%S");
    auto file = folder.getChildFile (stem + ".wav");
    for (int n = 2; file.exists(); ++n)
        file = folder.getChildFile (stem + " (" + juce::String (n) + ").wav");
    if (const auto written = writeTakeFile (file, trimmed, channels, length, sr); ! written)
    {
        keepTake();
        host.setStatus ("couldn't save the take: " + written.reason);
        return {};
    }
    setLastTake (file.getFullPathName(), length / sr);
    return lastTakeFile();
}

int PreviewService::addTakeAsSound (const juce::String& path, int how)
{
    QV_ASSERT_MESSAGE_THREAD (host.threads());
    const juce::File file (path);
    if (path.isEmpty() || ! juce::File::isAbsolutePath (path) || ! file.existsAsFile() || ! samples.loader().canReadFile (file))
        return -1;

    const juce::ScopedLock hold (kitService.lock());
    const undo::EditScope step (&host.history());
    auto copy = kitService.list().zones();
    if ((int) copy.size() >= maxZones)
    {
        host.setStatus ("the kit is full: " + juce::String (maxZones) + " sounds");
        return -1;
    }

    Zone z;
    z.path = path;
    z.fadeIn = 2.0f;
    z.fadeOut = 10.0f;
    z.levelOnArrival = true;
    const int k = juce::jlimit (0, 127, windowValues.nextSoundKey());
    how = juce::jlimit (0, 4, how);
    if (how == 0)
    {
        z.keyLow = z.keyHigh = z.root = k;
        z.mode = PlayMode::beats;
    }
    else if (how == 4)
    {
        z.source = true;
        z.mode = PlayMode::beats;
        z.tempoOnArrival = true;
        z.chopBy = ChopBy::hits;
        z.chopKey = k;
    }
    else
    {
        z.keyLow = z.root = k;
        int high = k;
        if (k <= 126)
            for (int key = k + 1; key <= std::min (127, k + 48); ++key)
            {
                if (modes.findFreeKey (key, &copy) != key)
                    break;
                high = key;
            }
        z.keyHigh = high;
        z.loopAndRootOnArrival = true;
        z.mode = modes.modeForNewSound (kitModeFromCode (how), copy, 0);
    }
    copy.push_back (std::move (z));
    editing.setZones (std::move (copy));
    const int index = kitService.list().size() - 1;
    editing.pick (index);
    const auto& added = kitService.list().zones()[(size_t) index];

    if (how == 4)
        setTakeToCut (added.id);
    else
    {
        windowValues.setNextSoundKey (modes.findFreeKey (added.keyHigh + 1));
        if (how != 0)
            setNewestSoundId (added.id);
    }
    host.setStatus (juce::String ("the take: ") + takeWords (how) + keys::noteName (k));
    if (path.equalsIgnoreCase (lastTakeFile()))
        forgetLastTake();
    host.notifySoundUsed (path);
    return index;
}
} // namespace qv::sampler
