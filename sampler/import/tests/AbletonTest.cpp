/*
 * Writes small Ableton presets as gzipped XML into a scratch folder, reads them back with
 * readAbletonPreset and compares the regions, counts and error sentences that come out. The string
 * helpers nest: value makes one element, fileRef and part wrap such elements, and preset adds the
 * root and packs the result. References to samples are tested apart from whole presets, by handing
 * resolveFileRef a parsed element and the path of a preset whose neighbouring files were laid out
 * first. The caps on unpacked size, parts, search depth and search entries are taken from the
 * reader's own constants, so most of these inputs grow with them.
 */
#include "sampler/import/Ableton.h"
#include "sampler/import/tests/ImportFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace qv::sampler::importer
{
namespace
{
using importfiles::Folder;

using importfiles::gzipped;

// The body goes in as it is and has to be well-formed XML, while the file's name matters to the
// caller because the record's name is checked against it.
juce::File preset (const juce::File& file, const juce::String& body)
{
    const auto text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Ableton MajorVersion=\"5\">" + body + "</Ableton>";
    // The length is counted in UTF-8 bytes, not characters; a character count would cut the
    // closing tag off a body with non-ASCII text.
    return gzipped (file, text.toRawUTF8(), text.getNumBytesAsUTF8());
}

// Nothing is escaped, so v may not hold a quote, an ampersand or an angle bracket. For example,
// value ("Min", "48") gives <Min Value="48"/>.
juce::String value (const char* name, const juce::String& v) { return juce::String ("<") + name + " Value=\"" + v + "\"/>"; }

// All three elements are written even for empty strings, so "" in a case means an element with an
// empty Value, not one that is absent.
juce::String fileRef (const juce::String& path, const juce::String& relative, const juce::String& name)
{
    return "<SampleRef><FileRef>" + value ("Path", path) + value ("RelativePath", relative) + value ("Name", name) + "</FileRef></SampleRef>";
}

juce::String part (const juce::String& inside) { return "<MultiSamplePart>" + inside + "</MultiSamplePart>"; }

// Null when the text is no XML. The result owns the element, so it has to outlive the raw pointer
// passed to resolveFileRef; a temporary lasts until that call's full expression ends.
std::unique_ptr<juce::XmlElement> element (const juce::String& text) { return juce::parseXML (text); }
} // namespace

// Each case puts one part through the whole reader. Ranges that cross collapse onto their low end
// (48 to 30 becomes 48 to 48), and Volume is a linear gain: 0.5 gives 20 x log10 (0.5) = -6.02 dB,
// while 0 stops at the floor of -60. With loop mode 0 the loop points are still kept, so loop and
// loopStart have to be checked separately.
TEST (AbletonParts, ValuesBecomeRegionFields)
{
    struct Case
    {
        juce::String inside;
        std::function<void (const ImportedRegion&)> check;
    } cases[] = {
        { "", [] (const ImportedRegion& r) { EXPECT_EQ (r.keyLo, 0); EXPECT_EQ (r.keyHi, 127); EXPECT_EQ (r.velLo, 1); EXPECT_EQ (r.root, 60); EXPECT_FALSE (r.loop); EXPECT_EQ (r.loopStart, -1.0); } },
        { "<KeyRange>" + value ("Min", "48") + value ("Max", "30") + "</KeyRange>", [] (const ImportedRegion& r) { EXPECT_EQ (r.keyLo, 48); EXPECT_EQ (r.keyHi, 48); } },
        { "<KeyRange>" + value ("Min", "40") + "</KeyRange>", [] (const ImportedRegion& r) { EXPECT_EQ (r.keyLo, 40); EXPECT_EQ (r.keyHi, 127); } },
        { "<VelocityRange>" + value ("Min", "0") + value ("Max", "90") + "</VelocityRange>", [] (const ImportedRegion& r) { EXPECT_EQ (r.velLo, 1); EXPECT_EQ (r.velHi, 90); } },
        { value ("RootKey", "300") + value ("Detune", "-12.5"), [] (const ImportedRegion& r) { EXPECT_EQ (r.root, 127); EXPECT_FLOAT_EQ (r.tune, -12.5f); } },
        { value ("Volume", "1"), [] (const ImportedRegion& r) { EXPECT_FLOAT_EQ (r.volume, 0.0f); } },
        { value ("Volume", "0.5"), [] (const ImportedRegion& r) { EXPECT_NEAR (r.volume, -6.02f, 0.01f); } },
        { value ("Volume", "0"), [] (const ImportedRegion& r) { EXPECT_FLOAT_EQ (r.volume, -60.0f); } },
        { value ("Panorama", "-3") + value ("SampleStart", "-10") + value ("SampleEnd", "4000"),
          [] (const ImportedRegion& r) { EXPECT_FLOAT_EQ (r.pan, -1.0f); EXPECT_EQ (r.offset, 0.0); EXPECT_EQ (r.end, 4000.0); } },
        { "<SustainLoop>" + value ("Mode", "0") + value ("Start", "100") + value ("End", "900") + "</SustainLoop>",
          [] (const ImportedRegion& r) { EXPECT_FALSE (r.loop); EXPECT_EQ (r.loopStart, 100.0); EXPECT_EQ (r.loopEnd, 900.0); } },
        { "<SustainLoop>" + value ("Mode", "1") + "</SustainLoop>", [] (const ImportedRegion& r) { EXPECT_TRUE (r.loop); EXPECT_EQ (r.loopStart, 0.0); } },
    };
    Folder folder;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.inside);
        const auto record = readAbletonPreset (preset (folder.file ("One.adv"), part (c.inside)).getFullPathName());
        ASSERT_TRUE (record.error.isEmpty()) << record.error;
        // An ASSERT and not an EXPECT, since the next line indexes the first region and must not
        // run on an empty list.
        ASSERT_EQ (record.regions.size(), 1u);
        c.check (record.regions[0]);
    }
}

// A feature that can't be played costs no region: both parts are kept, and the back and forth loop
// still plays as a loop besides being counted.
TEST (AbletonParts, FeaturesItDoesNotPlayAreCounted)
{
    Folder folder;
    const auto record = readAbletonPreset (preset (folder.file ("Rack.adg"),
                                                   part ("<SustainLoop>" + value ("Mode", "2") + "</SustainLoop>" + value ("IsWarped", "true"))
                                                       + part (value ("IsWarped", "True")))
                                               .getFullPathName());
    ASSERT_EQ (record.regions.size(), 2u);
    EXPECT_TRUE (record.regions[0].loop);
    EXPECT_EQ (record.ignored.at ("back and forth loops"), 1);
    EXPECT_EQ (record.ignored.at ("warping (played as recorded)"), 1); // "True" is not counted
    EXPECT_EQ (record.source, "Ableton");
    EXPECT_EQ (record.name, "Rack");
}

// Once a part is found its inside is not searched for more parts, so root 2 yields no region,
// while root 3 is reached although it lies one element deeper than the first.
TEST (AbletonParts, EveryDevicesPartsInOrderAndNoneInsideAnother)
{
    Folder folder;
    const auto body = "<Rack><Device>" + part (value ("RootKey", "1") + part (value ("RootKey", "2"))) + "</Device><Device><Deeper>"
                      + part (value ("RootKey", "3")) + "</Deeper></Device></Rack>";
    const auto record = readAbletonPreset (preset (folder.file ("Rack.adg"), body).getFullPathName());
    ASSERT_EQ (record.regions.size(), 2u);
    EXPECT_EQ (record.regions[0].root, 1);
    EXPECT_EQ (record.regions[1].root, 3);

    // 2100 has to stay at or above maxAbletonParts, or the cap is never reached and the count
    // compared below is 2100 instead.
    juce::String many;
    for (int i = 0; i < 2100; ++i)
        many << "<MultiSamplePart/>";
    const auto big = readAbletonPreset (preset (folder.file ("Big.adg"), many).getFullPathName());
    EXPECT_EQ ((int) big.regions.size(), maxAbletonParts);
}

TEST (AbletonFiles, ABombStopsAtTheCapWithASentence)
{
    Folder folder;
    // Blanks, which pack very small, running four steps of 8192 bytes past the cap, so that
    // stopping early can be told from unpacking everything.
    std::vector<char> zeros ((size_t) maxAbletonBytes + (size_t) 8192 * 4, ' ');
    const auto file = gzipped (folder.file ("Bomb.adv"), zeros.data(), zeros.size());
    // The packed file stays under 1 MiB, so its size on disk gives no hint of what it unpacks to.
    ASSERT_LT (file.getSize(), 1 << 20);
    juce::MemoryBlock bytes;
    bool overflowed = false;
    // Passing the cap is no failure of gunzipBytes: it returns true and sets the flag, so a caller
    // has to look at both.
    ASSERT_TRUE (gunzipBytes (file, bytes, overflowed));
    EXPECT_TRUE (overflowed);
    // The overflow is noticed only after a step has gone past the cap, hence more than the cap but
    // at most 8192 bytes more, not the full 32768 extra.
    EXPECT_GT ((juce::int64) bytes.getSize(), maxAbletonBytes);
    EXPECT_LE ((juce::int64) bytes.getSize(), maxAbletonBytes + 8192);
    EXPECT_EQ (readAbletonPreset (file.getFullPathName()).error, "too big once unpacked");
}

TEST (AbletonFiles, DamagedPresetsSayWhy)
{
    Folder folder;
    // Proper XML with a part in it, but not gzipped, so the missing packing is the only ground for
    // refusing it.
    const auto plain = importfiles::text (folder, "Plain.adv", "<Ableton><MultiSamplePart/></Ableton>");
    // The array counts its terminating null, so the case passes sizeof less 1: the 7 characters
    // alone.
    const char junk[] = "not xml";
    struct Case
    {
        juce::File file;
        const char* error;
    } cases[] = {
        { plain, "not an Ableton preset" },
        { gzipped (folder.file ("Junk.adv"), junk, sizeof (junk) - 1), "not an Ableton preset" },
        { preset (folder.file ("Empty.adv"), "<Device/>"), "no samples in it (only Simpler and Sampler presets are read)" },
        { folder.file ("Absent.adv"), "not an Ableton preset" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (readAbletonPreset (c.file.getFullPathName()).error, c.error) << c.file.getFileName();
    // A file that can't be opened reads as empty text here, with no separate sign of failure.
    EXPECT_TRUE (gunzipText (folder.file ("Absent.adv")).isEmpty());
    EXPECT_EQ (gunzipText (gzipped (folder.file ("Text.adv"), "<a/>", 4)), "<a/>");
}

TEST (AbletonFiles, ReferencesResolveInTheirOrder)
{
    Folder folder;
    // Piano.adv is never written; only its path is used, as the place the search starts from.
    const auto presetFile = folder.file ("Presets/Keys/Piano.adv");
    presetFile.getParentDirectory().createDirectory();
    // Reached from "Samples/Imported" only by going up: Presets/Keys has no such folder, but its
    // parent Presets does.
    const auto imported = importfiles::tone (folder, "Presets/Samples/Imported/Kick.wav", 100.0);
    const auto beside = importfiles::tone (folder, "Presets/Keys/Snare.wav", 100.0);
    const auto below = importfiles::tone (folder, "Presets/Keys/deep/er/Hat.wav", 100.0);
    // The relative path already ends with the name apart from case, so the name must not be added
    // again; Tom.WAV/tom.wav would not exist.
    const auto tom = importfiles::tone (folder, "Presets/Samples/Other/Tom.WAV", 100.0);
    // A second Kick.wav, so the result shows which step chose it. It is also where
    // "../../Elsewhere" would lead from Presets/Keys, so getting the fallback there proves that
    // the climb was refused and not merely that nothing was found.
    const auto elsewhere = importfiles::tone (folder, "Elsewhere/Kick.wav", 100.0);
    struct Case
    {
        const char* what;
        juce::String ref;
        // Not always a file that exists: when nothing is found, a path is still expected, either
        // the absolute one as given or the name placed beside the preset.
        juce::String expected;
    } cases[] = {
        { "relative and name, found from a parent", fileRef ("", "Samples/Imported", "Kick.wav"), imported.getFullPathName() },
        { "relative that ends with the name", fileRef ("", "Samples/Other/Tom.WAV", "tom.wav"), tom.getFullPathName() },
        { "relative from its pieces", "<SampleRef><FileRef><RelativePath><RelativePathElement Dir=\"Samples\"/><RelativePathElement Dir=\"Imported\"/></RelativePath>"
                                          + value ("Name", "Kick.wav") + "</FileRef></SampleRef>", imported.getFullPathName() },
        { "an absolute path that exists wins", fileRef (elsewhere.getFullPathName(), "Samples/Imported", "Kick.wav"), elsewhere.getFullPathName() },
        { "an absolute path that is missing is the fallback", fileRef ("/nowhere/Gone.wav", "", ""), "/nowhere/Gone.wav" },
        { "the name beside the preset", fileRef ("/nowhere/Snare.wav", "", ""), beside.getFullPathName() },
        { "the name below the preset", fileRef ("", "", "Hat.wav"), below.getFullPathName() },
        { "the name is no wildcard", fileRef ("", "", "*.wav"), folder.file ("Presets/Keys/*.wav").getFullPathName() },
        { "neither path nor name", "<SampleRef/>", folder.file ("Presets/Keys/missing").getFullPathName() },
        { "a relative path may not climb", fileRef ("", "../../Elsewhere", "Kick.wav"), folder.file ("Presets/Keys/Kick.wav").getFullPathName() },
        { "a server's path is never tried", fileRef ("//host/share/Snare.wav", "", ""), beside.getFullPathName() },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto ref = element (c.ref);
        // Catches a mistyped case, since a null reference is valid input for resolveFileRef and
        // gives an empty string.
        ASSERT_NE (ref, nullptr);
        EXPECT_EQ (resolveFileRef (ref.get(), presetFile), c.expected);
    }
    EXPECT_EQ (resolveFileRef (nullptr, presetFile), "");
}

TEST (AbletonFiles, TheSearchBelowThePresetIsCappedAndFollowsNoLinks)
{
    Folder folder;
    const auto presetFile = folder.file ("Home/Piano.adv");
    // The loop's <= makes one folder more than the allowed depth: with a depth of 2 that is
    // Home/d0/d1/d2, and Deep.wav lies in the last.
    juce::String deep ("Home");
    for (int i = 0; i <= maxAbletonSearchDepth; ++i)
        deep << "/d" << i;
    const auto tooDeep = importfiles::tone (folder, deep + "/Deep.wav", 100.0);
    const auto outside = importfiles::tone (folder, "Outside/Linked.wav", 100.0);
    std::error_code e;
    std::filesystem::create_directory_symlink (folder.file ("Outside").getFullPathName().toStdString(),
                                               folder.file ("Home/link").getFullPathName().toStdString(), e);
    // Without the link the Linked.wav check would pass for the wrong reason, as nothing would lead
    // to Outside.
    ASSERT_FALSE (e);
    // What resolveFileRef returns after a search that found nothing: the bare name beside the
    // preset.
    const auto fallback = [&] (const char* name) { return folder.file (juce::String ("Home/") + name).getFullPathName(); };
    EXPECT_EQ (resolveFileRef (element (fileRef ("", "", "Deep.wav")).get(), presetFile), fallback ("Deep.wav"));
    EXPECT_EQ (resolveFileRef (element (fileRef ("", "", "Linked.wav")).get(), presetFile), fallback ("Linked.wav"));
    // One level less deep is found.
    const auto reachable = importfiles::tone (folder, deep.upToLastOccurrenceOf ("/", false, false) + "/Reach.wav", 100.0);
    EXPECT_EQ (resolveFileRef (element (fileRef ("", "", "Reach.wav")).get(), presetFile), reachable.getFullPathName());

    // Past the entry cap the search gives up rather than walk on.
    for (int i = 0; i < maxAbletonSearchEntries + 10; ++i)
        folder.file ("Home/a" + juce::String (i)).create();
    // Reach.wav is still in place and was found above, so only the added files can have changed
    // the answer.
    EXPECT_EQ (resolveFileRef (element (fileRef ("", "", "Reach.wav")).get(), presetFile), fallback ("Reach.wav"));
}
} // namespace qv::sampler::importer
