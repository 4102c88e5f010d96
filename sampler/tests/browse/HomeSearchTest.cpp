// The home search's walks and cache: what a walk lists and the text it searches, walks that
// follow no links (a loop back to a parent never ends otherwise), a cache that keeps a bounded
// number of folders, and the terms a search text splits into.

#include "sampler/editor/browse/HomeSearch.h"
#include "sampler/dsp/tests/SoundFiles.h"

#include <gtest/gtest.h>

namespace qv::sampler
{
namespace
{
juce::StringArray textsOf (const std::vector<homesearch::Entry>& entries)
{
    juce::StringArray out;
    for (const auto& e : entries)
        out.add (e.text + (e.isKit ? " [kit]" : ""));
    out.sort (false);
    return out;
}
} // namespace

TEST (TembrixHomeSearch, AWalkListsKitsAndSoundsBelowTheFolderButNothingHiddenAndNoLinks)
{
    testfiles::Folder folder;
    const auto root = folder.file ("Drums");
    for (const auto* name : { "Kicks/Kick Hard.wav", "Kit One/kit.tbkit", "Kit One/snare.wav", ".trash/kick.wav", "Kicks/.hidden/x.wav",
                              "readme.txt", "Loops/Loop.AIF" })
        root.getChildFile (name).getParentDirectory().createDirectory(), root.getChildFile (name).create();
    ASSERT_TRUE (root.createSymbolicLink (root.getChildFile ("Kicks/back up"), true)) << "a loop back up to the walked folder";

    std::vector<homesearch::Entry> out;
    int told = 0;
    EXPECT_TRUE (homesearch::scanFolder (root.getFullPathName(), "wav;aif", out, [&told] (const homesearch::Entry&) { return ++told > 0; }, nullptr));
    EXPECT_EQ (told, (int) out.size());
    EXPECT_EQ (textsOf (out).joinIntoString ("|"), "drums kicks kick hard.wav|drums kit one [kit]|drums kit one snare.wav|drums loops loop.aif");
    for (const auto& e : out)
        EXPECT_EQ (e.name, juce::File (e.path).getFileName());

    // The callback and the stop test both end a walk early.
    out.clear();
    EXPECT_FALSE (homesearch::scanFolder (root.getFullPathName(), "wav;aif", out, [] (const homesearch::Entry&) { return false; }, nullptr));
    EXPECT_EQ (out.size(), 1u);
    out.clear();
    EXPECT_FALSE (homesearch::scanFolder (root.getFullPathName(), "wav", out, nullptr, [] { return true; }));
    EXPECT_TRUE (out.empty());
    EXPECT_TRUE (homesearch::scanFolder ("relative/path", "wav", out, nullptr, nullptr)) << "nothing to walk";
    EXPECT_TRUE (out.empty());
}

TEST (TembrixHomeSearch, TheCacheKeepsFreshListingsAndDropsTheOldestPastItsBound)
{
    homesearch::clearCache();
    const auto listing = std::make_shared<const std::vector<homesearch::Entry>> (1, homesearch::Entry { "/a/b.wav", "a b.wav", "b.wav", false });
    homesearch::storeListing ("/first", listing);
    EXPECT_EQ (homesearch::freshListing ("/first"), listing);
    EXPECT_EQ (homesearch::freshListing ("/First"), nullptr) << "paths compare exactly";
    juce::Thread::sleep (2); // a later time-stamp than the first
    for (size_t i = 0; i < homesearch::maxListings; ++i)
        homesearch::storeListing ("/folder " + juce::String ((int) i), listing);
    EXPECT_EQ (homesearch::cachedListings(), homesearch::maxListings);
    EXPECT_EQ (homesearch::freshListing ("/first"), nullptr) << "the oldest went";
    EXPECT_NE (homesearch::freshListing ("/folder 0"), nullptr);
    homesearch::clearCache();
}

TEST (TembrixHomeSearch, TermsSplitAtSpacesKeepQuotedStretchesAndAllMustMatch)
{
    struct Case { const char* text; const char* terms; };
    for (const auto& c : { Case { "Kick  HARD", "kick|hard" }, Case { "  ", "" }, Case { "\"deep kick\" 808", "\"deep kick\"|808" },
                           Case { "a \"b", "a|\"b" } })
        EXPECT_EQ (homesearch::splitTerms (c.text).joinIntoString ("|"), c.terms) << c.text;

    const homesearch::Entry e { "/p/Drums/Kick Hard.wav", "drums kick hard.wav", "Kick Hard.wav", false };
    struct Match { const char* text; bool matches; };
    for (const auto& c : { Match { "kick", true }, Match { "hard drums", true }, Match { "kick soft", false }, Match { "", true },
                           Match { "\"kick\"", false }, Match { "KICK HARD.WAV", true } })
        EXPECT_EQ (homesearch::matches (e, homesearch::splitTerms (c.text)), c.matches) << c.text;
}
} // namespace qv::sampler

namespace qv::sampler
{
TEST (TembrixHomeSearch, ATermNamingAKeyMatchesSoundsInThatKeyOrItsRelative)
{
    // A sound's key from its name, else from what analysis found for that very file; kits have
    // no key, and a term that names no key still has to be in the text.
    const homesearch::Entry namedAm { "/p/Keys/Pad Am.wav", "keys pad am.wav", "Pad Am.wav", false };
    const homesearch::Entry analysed { "/p/Keys/Pad.wav", "keys pad.wav", "Pad.wav", false };
    const homesearch::Entry plain { "/p/Keys/Other.wav", "keys other.wav", "Other.wav", false };
    const homesearch::Entry kit { "/p/Kits/Night", "kits night", "Night", true };
    std::map<juce::String, soundinfo::SoundKey> found;
    found[analysed.path] = { 7, false, false }; // G major, relative E minor
    const struct
    {
        const char* text;
        bool am, analysed, plain, kit;
    } cases[] = {
        { "am", true, false, false, false },        // "am" is in "Pad Am.wav" and names A minor
        { "cmaj", true, false, false, false },      // the relative major of A minor
        { "em", false, true, false, false },        // the relative minor of the analysed G major
        { "gmajor", false, true, false, false },
        { "pad gmaj", false, true, false, false },  // every term must pass
        { "keys", true, true, true, false },        // no key named: text only
        { "f#m", false, false, false, false },
        { "c", false, false, false, false },        // a letter alone names no key
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        const auto terms = homesearch::splitTerms (c.text);
        const auto keys = homesearch::keyTermsOf (terms, [&found] { return found; });
        EXPECT_EQ (homesearch::matches (namedAm, terms, keys), c.am);
        EXPECT_EQ (homesearch::matches (analysed, terms, keys), c.analysed);
        EXPECT_EQ (homesearch::matches (plain, terms, keys), c.plain);
        EXPECT_EQ (homesearch::matches (kit, terms, keys), c.kit);
    }
}
} // namespace qv::sampler
