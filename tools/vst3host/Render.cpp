/*
 * Runs audio and MIDI through a hosted plug-in offline, block by block, and collects its output.
 * The parsers and file readers turn text and files into the notes, settings and buffers that a job
 * holds, with event times in seconds. render() applies the job's setup in a fixed order, then
 * feeds each block and copies the result out, while the plug-in's play head moves in step.
 * impulsePeak() is a small job on top of it, and writeWav() stores a buffer.
 */
#include "tools/vst3host/Render.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>

namespace qv::host
{
bool parseNotes (const juce::String& text, std::vector<Note>& out, juce::String& error)
{
    for (auto item : juce::StringArray::fromTokens (text, ",", ""))
    {
        item = item.trim();
        if (item.isEmpty())
            continue;
        Note n;
        const auto at = item.indexOfChar ('@');
        // Catches both a missing @ (-1) and an empty note before it (0).
        if (at <= 0)
        {
            error = "note " + item.quoted() + " has no @time (expected note@seconds[:velocity[:length]])";
            return false;
        }
        const auto head = item.substring (0, at).trim();
        auto fields = juce::StringArray::fromTokens (item.substring (at + 1), ":", "");
        if (! head.containsOnly ("0123456789") || fields.isEmpty())
        {
            error = "note " + item.quoted() + " is not note@seconds[:velocity[:length]]";
            return false;
        }
        // No minus sign gets through here or in the head, which is why the range check below has
        // no lower bound for the note.
        for (auto& f : fields)
            if (! f.trim().containsOnly ("0123456789.") || f.trim().isEmpty())
            {
                error = "note " + item.quoted() + " has a field that is not a number: " + f.quoted();
                return false;
            }
        n.note = head.getIntValue();
        n.start = fields[0].getDoubleValue();
        if (fields.size() > 1)
            n.velocity = fields[1].getIntValue();
        if (fields.size() > 2)
            n.length = fields[2].getDoubleValue();
        if (n.note > 127 || n.velocity < 1 || n.velocity > 127 || ! (n.length > 0))
        {
            error = "note " + item.quoted() + " is out of range (note 0..127, velocity 1..127, length > 0)";
            return false;
        }
        out.push_back (n);
    }
    return true;
}

juce::MidiMessageSequence toSequence (const std::vector<Note>& notes)
{
    juce::MidiMessageSequence seq;
    for (auto& n : notes)
    {
        seq.addEvent (juce::MidiMessage::noteOn (n.channel, n.note, (juce::uint8) n.velocity), n.start);
        seq.addEvent (juce::MidiMessage::noteOff (n.channel, n.note), n.start + n.length);
    }
    // Matching looks forward from each note-on for its note-off, so the events must be in time
    // order first.
    seq.sort();
    seq.updateMatchedPairs();
    return seq;
}

bool readMidiFile (const juce::File& file, juce::MidiMessageSequence& out, juce::String& error)
{
    juce::FileInputStream in (file);
    juce::MidiFile midi;
    if (! in.openedOk() || ! midi.readFrom (in))
    {
        error = "cannot read MIDI file " + file.getFullPathName();
        return false;
    }
    // render() multiplies timestamps by the sample rate, so ticks must become seconds. This is
    // done while the tracks are still in the file, since the tempo events of one track apply to
    // the others.
    midi.convertTimestampTicksToSeconds();
    out.clear();
    for (int t = 0; t < midi.getNumTracks(); ++t)
        out.addSequence (*midi.getTrack (t), 0.0);
    out.sort();
    out.updateMatchedPairs();
    return true;
}

bool parseParamSetting (const juce::String& text, ValueKind kind, ParamSetting& out, juce::String& error)
{
    const auto eq = text.indexOfChar ('=');
    const auto value = text.substring (eq + 1).trim();
    // Without an = sign eq is -1 and value is the whole text, so the eq test is what refuses a
    // bare number. An empty id is refused too, and out is left untouched on failure.
    if (eq <= 0 || value.isEmpty() || ! value.containsOnly ("0123456789.-+eE"))
    {
        error = "parameter setting " + text.quoted() + " is not id=number";
        return false;
    }
    out.id = text.substring (0, eq).trim();
    out.value = value.getDoubleValue();
    out.kind = kind;
    return true;
}

namespace
{
// Copies n samples of source, starting at from, into a run of channels and pads with silence past
// its end. With 1000 source samples, from 768 and n 512, it copies 232 and clears 280. Source
// channels repeat when there are too few, so a mono source feeds every channel of the run.
void fillChannels (juce::AudioBuffer<float>& io, int firstChannel, int numChannels, const juce::AudioBuffer<float>& source,
                   juce::int64 from, int n)
{
    for (int c = 0; c < numChannels; ++c)
    {
        auto* dest = io.getWritePointer (firstChannel + c);
        if (source.getNumChannels() == 0)
        {
            juce::FloatVectorOperations::clear (dest, n);
            continue;
        }
        const auto* src = source.getReadPointer (c % source.getNumChannels());
        const auto available = (juce::int64) source.getNumSamples() - from;
        const int copy = (int) juce::jlimit<juce::int64> (0, n, available);
        if (copy > 0)
            juce::FloatVectorOperations::copy (dest, src + from, copy);
        if (copy < n)
            juce::FloatVectorOperations::clear (dest + copy, n - copy);
    }
}
} // namespace

RenderResult render (Plugin& plugin, const RenderJob& job)
{
    RenderResult result;
    // Without a new prepare the plug-in keeps its state from earlier processing, but the rate must
    // match exactly and the block may not exceed the prepared size.
    if (job.prepare)
        plugin.prepare (job.sampleRate, job.blockSize);
    else if (plugin.sampleRate() != job.sampleRate || plugin.maxBlock() < job.blockSize)
    {
        result.error = "the plug-in is prepared for " + juce::String (plugin.sampleRate()) + " Hz, blocks of "
                       + juce::String (plugin.maxBlock()) + ", not for this render";
        return result;
    }

    auto& proc = plugin.processor();
    if (job.program >= 0)
    {
        if (job.program >= proc.getNumPrograms())
        {
            result.error = "no program " + juce::String (job.program) + " (the plug-in has " + juce::String (proc.getNumPrograms()) + ")";
            return result;
        }
        proc.setCurrentProgram (job.program);
    }
    // Set after the program, because a program change may overwrite parameter values. Settings
    // made before a failing one stay applied.
    for (auto& p : job.params)
        if (! plugin.setParameter (p.id, p.value, p.kind, result.error))
            return result;

    const double sr = job.sampleRate;
    double seconds = job.seconds;
    // A negative length means work it out: one second of input with MIDI ending at 1.5 s and a
    // tail of 2 s gives 3.5 s. With neither input nor MIDI it is 1 s.
    if (seconds < 0)
    {
        seconds = job.input.getNumSamples() / sr;
        if (job.midi.getNumEvents() > 0)
            seconds = std::max (seconds, job.midi.getEndTime() + job.tailSeconds);
        if (seconds <= 0)
            seconds = 1.0;
    }
    const auto total = (juce::int64) std::llround (seconds * sr);

    // Must follow prepare(), which sets the play head again from its previous transport.
    plugin.playHead().set (job.transport, sr);

    const int blockSize = std::max (1, job.blockSize);
    juce::AudioBuffer<float> io (plugin.bufferChannels(), blockSize);
    juce::MidiBuffer midi;
    midi.ensureSize (4096);
    result.output.setSize (plugin.totalOutputChannels(), (int) total);
    result.output.clear();

    const int mainIn = plugin.mainInputChannels();
    const int sideIn = plugin.sideChainChannels();
    const int outs = plugin.totalOutputChannels();
    const auto before = plugin.realtimeCounts();

    auto run = [&] {
        int nextEvent = 0;
        const int numEvents = job.midi.getNumEvents();
        for (juce::int64 pos = 0; pos < total;)
        {
            int n = (int) std::min<juce::int64> (blockSize, total - pos);
            // Hosts end a block at the loop end so that every block has one continuous position.
            const auto toLoopEnd = plugin.playHead().samplesToLoopEnd();
            // Values of 0 and -1 leave n alone; taking 0 would make an empty block and the loop
            // would never advance. With 200 samples left to the loop end, a block of 512 shrinks
            // to 200.
            if (toLoopEnd > 0)
                n = (int) std::min<juce::int64> (n, toLoopEnd);

            // Refers to the memory of io rather than copying it. The plug-in writes its output
            // over the input, so the clear removes what the last block left behind.
            juce::AudioBuffer<float> block (io.getArrayOfWritePointers(), io.getNumChannels(), n);
            block.clear();
            fillChannels (block, 0, mainIn, job.input, pos, n);
            fillChannels (block, mainIn, sideIn, job.sideChain, pos, n);

            midi.clear();
            while (nextEvent < numEvents)
            {
                const auto* e = job.midi.getEventPointer (nextEvent);
                const auto at = (juce::int64) std::llround (e->message.getTimeStamp() * sr);
                // An event exactly at the block's end belongs to the next block. At 48000 Hz an
                // event at 0.01 s is sample 480, so with blocks of 256 it lands in the second at
                // offset 224. Times count from the start of the render, so a transport loop does
                // not repeat events.
                if (at >= pos + n)
                    break;
                midi.addEvent (e->message, (int) std::max<juce::int64> (0, at - pos));
                ++nextEvent;
            }

            plugin.process (block, midi);

            for (int c = 0; c < outs; ++c)
                result.output.copyFrom (c, (int) pos, block, c, 0, n);
            // process() has already moved the play head by n. This count does not wrap at the
            // loop, so it can index the input and output.
            pos += n;
        }
    };

    // The lambda refers to locals of this function, which is sound because both ways return only
    // after it has finished.
    if (job.onAudioThread)
        runOnAudioThread (run);
    else
        run();

    // The plug-in's counts run on from load, so only the difference belongs to this render.
    result.realtime = plugin.realtimeCounts().since (before);
    return result;
}

// Returns the sample index of the largest output on the first channel after a unit impulse, or -1
// on error, without outputs or for silence. A plug-in that only delays by 64 samples gives 64.
int impulsePeak (Plugin& plugin, int searchSamples)
{
    RenderJob job;
    job.sampleRate = plugin.sampleRate();
    job.blockSize = plugin.maxBlock();
    job.prepare = false;
    job.seconds = (double) searchSamples / job.sampleRate;
    job.input.setSize (1, searchSamples);
    job.input.clear();
    job.input.setSample (0, 0, 1.0f);
    job.sideChain.setSize (1, 1);
    job.sideChain.clear();
    const auto result = render (plugin, job);
    if (! result.ok() || result.output.getNumChannels() == 0)
        return -1;
    const auto* y = result.output.getReadPointer (0);
    int best = -1;
    float bestValue = 0;
    // The strict comparison keeps the earliest of equal peaks and passes over NaN.
    for (int i = 0; i < result.output.getNumSamples(); ++i)
        if (std::abs (y[i]) > bestValue)
        {
            bestValue = std::abs (y[i]);
            best = i;
        }
    return best;
}

bool readAudioFile (const juce::File& file, juce::AudioBuffer<float>& out, double& sampleRate, juce::String& error)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
    if (reader == nullptr)
    {
        error = "cannot read audio file " + file.getFullPathName();
        return false;
    }
    // Buffer sizes are int, so a longer file would be cut by the casts below.
    if (reader->lengthInSamples > (juce::int64) std::numeric_limits<int>::max())
    {
        error = "audio file too long: " + file.getFullPathName();
        return false;
    }
    out.setSize ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&out, 0, (int) reader->lengthInSamples, 0, true, true);
    sampleRate = reader->sampleRate;
    return true;
}

bool writeWav (const juce::File& file, const juce::AudioBuffer<float>& buffer, double sampleRate, juce::String& error)
{
    // FileOutputStream appends to an existing file, so old contents must go first.
    file.deleteFile();
    auto stream = std::make_unique<juce::FileOutputStream> (file);
    if (! stream->openedOk())
    {
        error = "cannot write " + file.getFullPathName();
        return false;
    }
    juce::WavAudioFormat wav;
    // JUCE writes 32-bit WAV as floating point, so samples beyond 1.0 are not clipped. On failure
    // the stream is still owned here and is freed on return.
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (stream.get(), sampleRate, (unsigned int) std::max (1, buffer.getNumChannels()), 32, {}, 0));
    if (writer == nullptr)
    {
        error = "cannot make a WAV writer for " + file.getFullPathName();
        return false;
    }
    stream.release(); // the writer owns the stream now
    if (! writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples()))
    {
        error = "failed writing " + file.getFullPathName();
        return false;
    }
    return true;
}
} // namespace qv::host
