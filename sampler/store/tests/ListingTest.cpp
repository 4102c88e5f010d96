/*
 * Checks how extension patterns and sound paths are parsed, then builds small pack folders on disk
 * and compares what listPackFiles reports for them: ids, versions, sounds and kits in order.
 */
#include "sampler/store/Listing.h"
#include "sampler/store/tests/StoreServer.h"

#include <gtest/gtest.h>

namespace qv::sampler::packs::test
{
TEST (PackListing, ReadsExtensionsAndNamesSounds)
{
    // Extensions come out in lower case and once each; the bare wildcards and the pattern without
    // a leading star add nothing.
    EXPECT_EQ (extensionsOf ("*.wav;*.AIFF; *.flac;*.wav;*;*.*;x.mp3").joinIntoString ("|"), ".wav|.aiff|.flac");
    // Only the last extension is cut, and a name that is nothing but an extension stays whole.
    const struct
    {
        const char* path;
        const char* name;
    } names[] = {
        { "/p/Kick.wav", "Kick" }, { "/p/Kick.dry.wav", "Kick.dry" }, { "/p/.wav", ".wav" },
        { "C:\\p\\Snare.aif", "Snare" }, { "/p/noext", "noext" },
    };
    for (const auto& n : names)
        EXPECT_EQ (soundName (n.path), n.name) << n.path;
}

class PackListingOnDisk : public StoreFixture
{
protected:
    void file (const juce::String& relative, const juce::String& text = "x")
    {
        const auto f = packs.getChildFile (relative);
        // The parent must exist before the text is written.
        f.getParentDirectory().createDirectory();
        f.replaceWithText (text);
    }
};

TEST_F (PackListingOnDisk, ListsSoundsInNaturalOrderAndTheNearestKitFirst)
{
    file ("Keys/pack.json", R"({"id": "keys", "version": 2})");
    file ("Keys/b/kit.tbkit");
    file ("Keys/kit.tbkit");
    file ("Keys/a/deep/kit.tbkit");
    file ("Keys/s/Hit 10.wav");
    file ("Keys/s/hit 2.WAV");
    file ("Keys/s/notes.txt");
    file (".store/keys-2.mp3");
    file ("Loose/one.wav");

    const auto listing = listPackFiles ({ ".wav" });
    // Keys and Loose count; .store gets no entry.
    ASSERT_EQ (listing.size(), 2u);
    const auto& keys = listing[0];
    EXPECT_EQ (keys.id, "keys");
    EXPECT_EQ (keys.version, 2);
    const auto base = packs.getChildFile ("Keys").getFullPathName();
    // Numbers compare by value, so 2 precedes 10, and .WAV matches .wav.
    EXPECT_EQ (keys.sounds.joinIntoString ("|"), base + "/s/hit 2.WAV|" + base + "/s/Hit 10.wav");
    // Kits are listed as their folders, by depth: b (one level) precedes a/deep (two).
    EXPECT_EQ (keys.kits.joinIntoString ("|"), base + "|" + base + "/b|" + base + "/a/deep");
    // Without a pack.json the id is empty, yet the sounds are still listed.
    EXPECT_EQ (listing[1].id, "");
    EXPECT_EQ (listing[1].sounds.size(), 1);
}
} // namespace qv::sampler::packs::test
