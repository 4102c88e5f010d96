#include "framework/files/WavWrite.h"

namespace qv::files
{
namespace
{
/** Hands every call to another stream and owns nothing: JUCE's audio format writers delete the
    stream they are given, and the one writeFile gives is its own. */
class LentStream final : public juce::OutputStream
{
public:
    explicit LentStream (juce::OutputStream& destination) : to (destination) {}

    void flush() override { to.flush(); }
    bool setPosition (juce::int64 position) override { return to.setPosition (position); }
    juce::int64 getPosition() override { return to.getPosition(); }
    bool write (const void* data, size_t bytes) override { return to.write (data, bytes); }
    bool writeRepeatedByte (juce::uint8 byte, size_t count) override { return to.writeRepeatedByte (byte, count); }

private:
    juce::OutputStream& to;
};
} // namespace

WriteResult writeWav (const juce::File& target, double sampleRate, int channels, int bitsPerSample,
                      const std::function<bool (juce::AudioFormatWriter&)>& fill, Folders folders)
{
    return writeFile (target, [&] (juce::OutputStream& out)
    {
        auto stream = std::make_unique<LentStream> (out);
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (stream.get(), sampleRate, (unsigned int) channels, bitsPerSample, {}, 0));
        if (writer == nullptr)
            return false;
        stream.release(); // the writer owns it now
        return fill (*writer);
    }, folders); // the writer, gone, has completed its header before the file is checked
}
} // namespace qv::files
