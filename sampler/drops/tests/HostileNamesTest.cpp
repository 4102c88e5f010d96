// Names come from file systems, hosts and sample services: a hostile one of a few hundred
// kilobytes (a drop payload read as a name, mostly separators or bytes that are no UTF-8) is read
// within the family's budget by every reader of names.

#include "sampler/drops/SampleNames.h"
#include "sampler/drops/SoundKeys.h"
#include "sampler/drops/SoundKinds.h"
#include "sampler/drops/WellFormed.h"
#include "testing/Budget.h"

#include <gtest/gtest.h>

namespace qv::sampler
{
namespace
{
juce::String repeated (const char* piece, int times)
{
    juce::MemoryOutputStream out;
    for (int i = 0; i < times; ++i)
        out << piece;
    return out.toString();
}

juce::String notUtf8 (int bytes)
{
    juce::MemoryBlock raw ((size_t) bytes);
    for (int i = 0; i < bytes; ++i)
        static_cast<char*> (raw.getData())[i] = (char) (i % 3 == 0 ? 0xc3 : (i % 3 == 1 ? 0xff : ' '));
    return juce::String (juce::CharPointer_UTF8 (static_cast<const char*> (raw.getData())), (size_t) bytes);
}
} // namespace

TEST (HostileNames, EveryNameReaderKeepsTheBudget)
{
    const std::pair<const char*, juce::String> names[] = {
        { "separators", repeated ("{\"y\": ", 70000) },
        { "slashes", repeated ("/ ", 200000) },
        { "words", repeated ("Kick C3 ", 50000) + ".wav" },
        { "bytes that are no UTF-8", notUtf8 (400000) },
    };
    using Read = std::pair<const char*, std::function<void (const juce::String&)>>;
    const Read readers[] = {
        { "parseSampleName", [] (const juce::String& n) { (void) importer::parseSampleName (n); } },
        { "noteFromName", [] (const juce::String& n) { (void) soundinfo::noteFromName (n, 60.0f); } },
        { "keyFromName", [] (const juce::String& n) { (void) soundinfo::keyFromName (n); } },
        { "kindFromName", [] (const juce::String& n) { (void) soundinfo::kindFromName (n); } },
        { "splitWords", [] (const juce::String& n) { (void) soundinfo::splitWords (n); } },
    };
    for (const auto& [what, name] : names)
        for (const auto& [reader, read] : readers)
        {
            const auto cost = qtest::costOf ([&] { read (name); });
            juce::String spent;
            EXPECT_TRUE (qtest::keeps (cost, {}, spent)) << reader << " over " << what << ": " << spent;
        }
}

TEST (HostileNames, WordsStillSplitAsBefore)
{
    EXPECT_EQ (soundinfo::splitWords ("  Kick--Hard__ (3) .wav  "), juce::StringArray ({ "kick", "hard", "3", "wav" }));
    EXPECT_EQ (importer::parseSampleName ("Piano_C4__v80..wav").note, 60);
    EXPECT_EQ (soundinfo::kindFromName ("//kits///808//Snare 1.wav"), soundinfo::snare);
}
TEST (HostileNames, BytesThatStartNoCharacterAreCleanedWhereverTheyStand)
{
    // Runs of bytes that only continue a character, after a good start: JUCE's byte count stops at
    // the first of them, and stepping through what lies past it reads outside the string.
    for (const char* raw : { "Grand Piano_F#1_pp\x80\x80\x80\x80_take 3 (rel).wav", "\x80", "ok\xbf\xbf.wav",
                             "F#2_pp\xc3\xc3\xc3\x80\x80 take.wav" })
    {
        // As a file system or a host hands them over: the bytes as they are.
        const auto name = juce::String::fromUTF8 (raw, (int) std::strlen (raw));
        const auto clean = drops::wellFormed (name);
        EXPECT_TRUE (juce::CharPointer_UTF8::isValidString (clean.toRawUTF8(), (int) std::strlen (clean.toRawUTF8()))) << raw;
        (void) importer::parseSampleName (name);
        (void) soundinfo::kindFromName (name);
    }
    EXPECT_EQ (drops::wellFormed (juce::String::fromUTF8 ("Kick\x80 C3.wav", 12)), "Kick C3.wav");
}
} // namespace qv::sampler
