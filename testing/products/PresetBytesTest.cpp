// What every product writes to disk and to the host, byte for byte: each factory preset copied
// out as a user file, a saved user preset, and a host state after a program change, some edits and
// another program (so that it carries "your last edit"); for the sampler also a preset saved with its
// kit and the states around a swap; for the meters, which keep no files, the host state alone, with
// and without the panel's view settings and after a project of an older version. The expected
// length and hash of each is kept in fixtures/preset-bytes.txt, taken from the code before the
// products moved onto the shared preset service (the meters' from the code they were first hashed
// on); any change to a stored format shows here first. On a mismatch the present list is written
// to the test output folder, so that a deliberate format change can be reviewed line by line
// before the fixture is replaced.

#include "bass/processor/GruntelProcessor.h"
#include "clipper/processor/RazzekProcessor.h"
#include "compressor/processor/SquovalProcessor.h"
#include "framework/presets/Presets.h"
#include "ducker/processor/NebbitProcessor.h"
#include "kick/processor/ThumporaProcessor.h"
#include "meters/processor/LumetraProcessor.h"
#include "sampler/kits/KitFiles.h"
#include "sampler/processor/TembrixProcessor.h"
#include "sampler/processor/UserFolders.h"
#include "styleplayer/processor/OvlanderProcessor.h"
#include "testing/StateBlobs.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <ostream>

namespace qv::qtest::products
{
namespace
{
/** The length and the 64-bit FNV-1a hash of the bytes: any change to what is written shows. */
juce::String hashOf (const juce::MemoryBlock& bytes)
{
    juce::uint64 h = 14695981039346656037ull;
    for (size_t i = 0; i < bytes.getSize(); ++i)
        h = (h ^ (juce::uint8) bytes[i]) * 1099511628211ull;
    return juce::String ((juce::int64) bytes.getSize()) + ":" + juce::String::toHexString ((juce::int64) h);
}

juce::String hashOfFile (const juce::File& f)
{
    juce::MemoryBlock bytes;
    return f.loadFileAsData (bytes) ? hashOf (bytes) : juce::String ("missing");
}

/** Moves the first few parameters that are not the bypass to fixed places of their own ranges. */
void editSome (juce::AudioProcessor& p)
{
    int moved = 0;
    for (auto* param : p.getParameters())
    {
        if (moved == 3)
            break;
        if (param == p.getBypassParameter())
            continue;
        param->setValueNotifyingHost (0.23f + 0.17f * (float) moved++);
    }
}

/** The items of one product, by name, in the order they were made. */
using Items = std::vector<std::pair<juce::String, juce::String>>;

template <typename Processor>
Items presetProductItems (const juce::String& product, Processor& p, std::function<bool (Processor&, const juce::String&)> save)
{
    Items items;
    for (int i = 0; i < p.getNumPrograms(); ++i)
    {
        const auto rel = p.copyPresetToFolder (i, {}, "Copied", false);
        EXPECT_TRUE (rel.isNotEmpty()) << product << " factory " << i;
        const auto file = presets::presetFile (presets::Store::forProduct (product), rel);
        items.push_back ({ "factory " + juce::String (i), hashOfFile (file) });
    }

    p.selectProgram (juce::jmin (1, p.getNumPrograms() - 1));
    editSome (p);
    EXPECT_TRUE (save (p, "Mine/Edited"));
    items.push_back ({ "saved", hashOfFile (presets::presetFile (presets::Store::forProduct (product), "Mine/Edited")) });

    editSome (p);
    p.selectProgram (juce::jmin (2, p.getNumPrograms() - 1));
    items.push_back ({ "state", hashOf (stateOf (p)) });
    return items;
}

/** What the sampler writes beyond the family's items: a preset saved with its kit (the preset file
    and the kit's file), and the host state after that preset was loaded over an edited one and
    after the swap back to "your last edit". */
Items tembrixItems()
{
    sampler::TembrixProcessor p;
    auto items = presetProductItems<sampler::TembrixProcessor> ("Tembrix", p, [] (auto& q, auto& n) { return q.savePreset (n); });

    p.kitState().loadBuiltinKit ("drums");
    p.setPlain ("attack", 420.0f);
    EXPECT_TRUE (p.kitFiles().saveKitWithPreset ("Kits/Drum Set"));
    const auto store = presets::Store::forProduct ("Tembrix");
    items.push_back ({ "kit preset", hashOfFile (presets::presetFile (store, "Kits/Drum Set")) });
    const auto kitFile = sampler::kits::kitFolderOf (sampler::kits::userKitsFolder(), "Kits/Drum Set").getChildFile (sampler::kits::kitFileName);
    items.push_back ({ "kit file", hashOfFile (kitFile) });

    EXPECT_TRUE (p.loadPreset ("Mine/Edited"));
    p.setPlain ("cutoff", 1234.0f);
    EXPECT_TRUE (p.loadPreset ("Kits/Drum Set"));
    items.push_back ({ "state after load", hashOf (stateOf (p)) });
    EXPECT_TRUE (p.swapPresetEdits());
    items.push_back ({ "state after swap", hashOf (stateOf (p)) });
    return items;
}

/** Gruntel's files and states beyond the family's: a "full" preset carrying macros and LFO
    routes, the states after loading a plain and a full file and after swapping with the last
    edit, and a renamed file (which carries its new name). */
Items gruntelItems()
{
    bass::GruntelProcessor p;
    auto items = presetProductItems<bass::GruntelProcessor> ("Gruntel", p, [] (auto& q, auto& n) { return q.savePreset (n); });
    const auto store = presets::Store::forProduct ("Gruntel");
    const auto nudge = [&p] (const char* id, float value) { p.parameters().getParameter (id)->setValueNotifyingHost (value); };

    EXPECT_TRUE (p.addLfoRoute (0, "cutoff", 0.5f));
    EXPECT_TRUE (p.toggleMacroLink (0, "drive"));
    nudge ("cutoff", 0.61f);
    EXPECT_TRUE (p.savePreset ("Mine/Full"));
    items.push_back ({ "full saved", hashOfFile (presets::presetFile (store, "Mine/Full")) });

    nudge ("emphasis", 0.37f);
    EXPECT_TRUE (p.loadPresetFile ("Copied/Fat Bass"));
    items.push_back ({ "state after plain load", hashOf (stateOf (p)) });
    EXPECT_TRUE (p.restoreLastEdit());
    items.push_back ({ "state after swap", hashOf (stateOf (p)) });

    nudge ("contour", 0.44f);
    EXPECT_TRUE (p.loadPresetFile ("Mine/Full"));
    items.push_back ({ "state after full load", hashOf (stateOf (p)) });
    EXPECT_TRUE (p.restoreLastEdit());
    items.push_back ({ "state after second swap", hashOf (stateOf (p)) });

    EXPECT_TRUE (p.renamePreset ("Mine/Full", "Mine/Renamed"));
    items.push_back ({ "renamed", hashOfFile (presets::presetFile (store, "Mine/Renamed")) });
    return items;
}

/** The chord player's own ways beside the family's items: a full file that brings a progression,
    a sound preset loaded over an edit, and the swaps back and forth with "your last edit", each
    followed by the host state it leaves. */
void ovlanderLoadsAndSwaps (styleplayer::OvlanderProcessor& p, Items& items)
{
    const auto store = presets::Store::forProduct ("Ovlander");
    const auto progressions = p.allProgressions();
    EXPECT_GE (progressions.size(), 2u);
    if (progressions.size() < 2)
        return;

    p.setProgression (progressions[1]);
    EXPECT_TRUE (p.savePreset ("Mine/With Progression"));
    items.push_back ({ "saved with progression", hashOfFile (presets::presetFile (store, "Mine/With Progression")) });

    p.setProgression (progressions[0]);
    editSome (p);
    EXPECT_TRUE (p.loadPresetFile ("Copied/" + juce::File::createLegalFileName (p.getProgramName (3))));
    items.push_back ({ "state after a sound preset", hashOf (stateOf (p)) });

    editSome (p);
    EXPECT_TRUE (p.loadPresetFile ("Mine/With Progression"));
    items.push_back ({ "state after a full preset", hashOf (stateOf (p)) });

    // Edited, so that the swap keeps it to swap back to.
    editSome (p);
    EXPECT_TRUE (p.restoreEditBase());
    items.push_back ({ "state after a swap", hashOf (stateOf (p)) });
    EXPECT_TRUE (p.restoreEditBase());
    items.push_back ({ "state after a swap back", hashOf (stateOf (p)) });
}

/** The meters write no files: only the host state, which carries the trim and every view setting
    of the panel. Its items: the state after an edit, the state with every view setting away from
    its start (named markers among them), and the state written after a project of an older
    version, which kept one unnamed marker per meter and no window size, was read back. */
Items lumetraItems()
{
    Items items;
    {
        meters::LumetraProcessor p;
        editSome (p);
        items.push_back ({ "state", hashOf (stateOf (p)) });

        auto& v = p.view();
        v.shown = 1 + 4 + 32;
        v.afterTrim = 5;
        v.orientation = 1;
        v.target = 3;
        p.vuRef() = -20.0f;
        v.width = 480;
        v.height = 700;
        v.dark = false;
        v.markers[0] = { { -9.5f, "verse", 2 }, { -1.0f, "", 4 } };
        v.markers[3] = { { -14.0f, "stream", 1 } };
        v.focus = 3;
        v.focusMarker = 0;
        v.pup = false;
        v.barkAt = 1;
        v.board = true;
        v.breaks = false;
        items.push_back ({ "state with every view setting", hashOf (stateOf (p)) });
    }
    {
        meters::LumetraProcessor p;
        restore (p, vc2Blob (R"(<PARAMS shown="3" target="2" vuRef="-16" w="300" h="500" markers="-10.5,-200,-23">)"
                             R"(<PARAM id="trim" value="-3.5"/><PARAM id="bypass" value="0"/></PARAMS>)"));
        // Read, not refused: the hash below is of what the older project became.
        EXPECT_EQ (p.view().target, 2);
        EXPECT_EQ (p.view().markers[2], (std::vector<meters::Marker> { { -23.0f, "", 0 } }));
        items.push_back ({ "state after an older project", hashOf (stateOf (p)) });
    }
    return items;
}

struct Product
{
    const char* name;
    std::function<Items()> items;
};

void PrintTo (const Product& p, std::ostream* os) { *os << p.name; }

const Product products[] = {
    { "Razzek", []
      {
          clipper::RazzekProcessor p;
          p.selectProgram (3);
          editSome (p);
          return Items { { "state", hashOf (stateOf (p)) } };
      } },
    { "Squoval", []
      {
          compressor::SquovalProcessor p;
          return presetProductItems<compressor::SquovalProcessor> ("Squoval", p, [] (auto& q, auto& n) { return q.savePresetFile (n); });
      } },
    { "Nebbit", []
      {
          ducker::NebbitProcessor p;
          return presetProductItems<ducker::NebbitProcessor> ("Nebbit", p, [] (auto& q, auto& n) { return q.savePresetFile (n); });
      } },
    { "Thumpora", []
      {
          kick::ThumporaProcessor p;
          return presetProductItems<kick::ThumporaProcessor> ("Thumpora", p, [] (auto& q, auto& n) { return q.savePreset (n); });
      } },
    { "Gruntel", [] { return gruntelItems(); } },
    { "Ovlander", []
      {
          styleplayer::OvlanderProcessor p;
          auto items = presetProductItems<styleplayer::OvlanderProcessor> ("Ovlander", p, [] (auto& q, auto& n) { return q.savePreset (n); });
          ovlanderLoadsAndSwaps (p, items);
          return items;
      } },
    { "Tembrix", tembrixItems },
    { "Lumetra", lumetraItems },
};

/** "<product>/<item>" to hash, from the fixture's "<hash>  <product>/<item>" lines. */
std::map<juce::String, juce::String> expectedHashes()
{
    std::map<juce::String, juce::String> out;
    juce::StringArray lines;
    lines.addLines (juce::File (QUORVEL_SOURCE_DIR).getChildFile ("testing/products/fixtures/preset-bytes.txt").loadFileAsString());
    for (auto& line : lines)
        if (line.isNotEmpty())
            out[line.fromFirstOccurrenceOf ("  ", false, false)] = line.upToFirstOccurrenceOf ("  ", false, false);
    return out;
}

class PresetBytes : public ::testing::TestWithParam<Product>
{
};

TEST_P (PresetBytes, FilesAndStatesAreAsTheyWere)
{
    const auto& product = GetParam();
    const auto expected = expectedHashes();
    const auto items = product.items();

    juce::StringArray present;
    int compared = 0;
    for (const auto& [item, hash] : items)
    {
        const auto key = juce::String (product.name) + "/" + item;
        present.add (hash + "  " + key);
        const auto found = expected.find (key);
        if (found == expected.end())
        {
            ADD_FAILURE() << key << " has no expected hash";
            continue;
        }
        EXPECT_EQ (hash, found->second) << key;
        ++compared;
    }

    // Every expected item of the product was made: none went missing from the list.
    int listed = 0;
    for (const auto& [key, hash] : expected)
        listed += key.startsWith (juce::String (product.name) + "/") ? 1 : 0;
    EXPECT_EQ (compared, listed);

    if (::testing::Test::HasFailure())
        juce::File (QUORVEL_TEST_OUTPUT).getChildFile (juce::String ("preset-bytes-") + product.name + ".txt")
            .replaceWithText (present.joinIntoString ("\n") + "\n");
}

INSTANTIATE_TEST_SUITE_P (EveryProduct, PresetBytes, ::testing::ValuesIn (products),
                          [] (const auto& row) { return std::string (row.param.name); });
} // namespace
} // namespace qv::qtest::products
