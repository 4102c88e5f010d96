// The host state: the "VC2!" blob, every property and its default, old names and layouts, and
// blobs that must change nothing.

#include "KickTestSupport.h"

#include "framework/editguard/ValueLists.h"
#include "kick/processor/KickParameters.h"
#include "testing/StateBlobs.h"

namespace qv::kick
{
using namespace kicktest;
using qtest::restore;
using qtest::stateOf;

namespace
{
// Gives the processor a complete gesture with one change in it. The value is in the parameter's
// own units; the conversion to 0 to 1 happens here.
void set (ThumporaProcessor& p, const juce::String& id, float v)
{
    auto* param = p.parameters().getParameter (id);
    param->beginChangeGesture();
    param->setValueNotifyingHost (param->convertTo0to1 (v));
    param->endChangeGesture();
}

// Reads in the same units that set() takes, so both can use the same numbers.
float plain (ThumporaProcessor& p, const juce::String& id) { return p.parameters().getRawParameterValue (id)->load(); }

/** A minimal old-style state: a PARAMS root with the given attributes and children text. */
juce::String stateXml (const juce::String& attributes, const juce::String& children = {})
{
    // The layout mark is not added here. A caller that leaves out paramLayout gets a state that is
    // read as the first layout.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><PARAMS " + attributes + ">" + children + "</PARAMS>";
}
} // namespace

TEST (KickState, BlobIsJuceBinaryXmlOnOneLineWithTheProperties)
{
    ThumporaProcessor p;
    const auto m = stateOf (p);
    const auto* bytes = static_cast<const char*> (m.getData());
    // Nine bytes are the frame alone: four of magic, four of length and a closing zero. Anything
    // above that is text.
    ASSERT_GT (m.getSize(), 9u);
    EXPECT_EQ (juce::String (bytes, 4), "VC2!");
    // The length is little-endian and counts the text only, so the eight bytes before it and the
    // zero after it make up the difference of 9.
    const auto length = juce::ByteOrder::littleEndianInt (bytes + 4);
    EXPECT_EQ ((size_t) length + 9, m.getSize());
    EXPECT_EQ (bytes[8 + length], 0);

    const auto text = juce::String::fromUTF8 (bytes + 8, (int) length);
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    // The host state stays on one line, unlike the preset files, whose lines end in CR LF.
    EXPECT_FALSE (text.containsChar ('\n'));

    const auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "PARAMS");
    EXPECT_EQ (xml->getStringAttribute ("presetName"), "Tight Warm");
    EXPECT_EQ (xml->getDoubleAttribute ("uiScale"), 1.0);
    // The fallback is the opposite of the expected value, so a missing attribute fails here. The
    // next line does the same for darkMode.
    EXPECT_FALSE (xml->getBoolAttribute ("keysOpen", true));
    EXPECT_TRUE (xml->getBoolAttribute ("darkMode", false));
    // Tells a reader that the edit guard's value lists follow the current processor order. A state
    // without it is taken to use the older order.
    EXPECT_EQ (xml->getIntAttribute ("paramLayout"), 2);

    int params = 0;
    for (auto* child : xml->getChildWithTagNameIterator ("PARAM"))
    {
        ++params;
        EXPECT_TRUE (child->hasAttribute ("id"));
        EXPECT_TRUE (child->hasAttribute ("value"));
    }
    EXPECT_EQ (params, 34);

    const auto* guard = xml->getChildByName ("EditGuard");
    ASSERT_NE (guard, nullptr);
    const auto base = editguard::valuesFromText (guard->getStringAttribute ("base"));
    EXPECT_EQ (base.size(), 32u) << "every parameter but volume and bypass";
    // A new instance has not put away any edit, so the element is left out altogether.
    EXPECT_EQ (guard->getChildByName ("Kept"), nullptr);

    // The value of "tune" is written in its own units.
    EXPECT_NEAR (xml->getChildByAttribute ("id", "tune")->getDoubleAttribute ("value"), 47.0, 1e-4);
    // The baseline lists normalised values in processor order.
    auto* tune = p.parameters().getParameter ("tune");
    // The lists carry no ids, so a value is known by its position alone; tune comes first.
    EXPECT_NEAR (base[0], tune->getValue(), 1e-6);
}

TEST (KickState, RoundTripRestoresEverythingAndEmptiesTheUndoStacks)
{
    ThumporaProcessor a;
    // The order matters: the edit of program 6 reaches the kept slot only because program 2 is
    // chosen next, and the changes after that make the current sound an edited one too. The state
    // then has to carry both.
    a.setCurrentProgram (6);
    set (a, "decay", 800.0f);   // an edit of Punch Soft...
    a.setCurrentProgram (2);    // ...kept as "your last edit"
    set (a, "volume", -11.0f);  // volume travels with the state
    set (a, "topnoise", 0.8f);  // and the current sound is edited too
    a.uiScale() = 1.5f;
    a.keysOpen() = true;
    a.darkMode() = false;
    ASSERT_TRUE (a.editGuard().hasKept());

    ThumporaProcessor b;
    ASSERT_TRUE (kicktest::settled (b));
    // Gives b a step to lose. Without it, the empty undo stack after the restore would prove
    // nothing.
    set (b, "tune", 100.0f);
    ASSERT_TRUE (qtest::pumpUntil ([&] { return b.history().canUndo(); }, 1000));
    ASSERT_TRUE (b.history().canUndo());

    restore (b, stateOf (a));
    // The restore changes many parameters. Settling first makes sure that no step from them turns
    // up after the stacks are checked.
    ASSERT_TRUE (kicktest::settled (b));
    EXPECT_FALSE (b.history().canUndo());
    EXPECT_FALSE (b.history().canRedo());

    // Volume and bypass are compared as well: a host state brings them back, while loading a
    // preset file leaves them alone.
    for (auto* param : a.getParameters())
    {
        const auto id = dynamic_cast<juce::RangedAudioParameter*> (param)->getParameterID();
        EXPECT_NEAR (b.parameters().getParameter (id)->getValue(), param->getValue(), 1e-6) << id;
    }
    EXPECT_EQ (b.getPresetName(), "Tight Short");
    EXPECT_EQ (b.uiScale().load(), 1.5f);
    EXPECT_TRUE (b.keysOpen().load());
    EXPECT_FALSE (b.darkMode().load());
    EXPECT_EQ (b.editGuard().baseline.size(), a.editGuard().baseline.size());
    for (size_t i = 0; i < a.editGuard().baseline.size(); ++i)
        EXPECT_NEAR (b.editGuard().baseline[i], a.editGuard().baseline[i], 1e-6);
    EXPECT_TRUE (b.editGuard().isEdited (b));
    ASSERT_TRUE (b.editGuard().hasKept());
    EXPECT_EQ (b.editGuard().keptName, "Punch Soft");
    EXPECT_FALSE (b.editGuard().keptUser);
    // The edit of Punch Soft survives next to the current sound, with its value in decay's own
    // units.
    EXPECT_NEAR ((float) b.editGuard().keptState.getChildWithProperty ("id", "decay").getProperty ("value"), 800.0f, 0.01f);
    EXPECT_EQ (b.getCurrentProgram(), a.getCurrentProgram()) << "the program goes with the state";

    // And the restored instance writes the same state again.
    const auto again = stateOf (b);
    // Skips the eight header bytes and drops nine in all, which leaves the XML text. Passing false
    // makes the order of attributes count as well.
    EXPECT_EQ (juce::parseXML (juce::String::fromUTF8 ((const char*) again.getData() + 8, (int) again.getSize() - 9))
                   ->isEquivalentTo (juce::parseXML (juce::String::fromUTF8 ((const char*) stateOf (a).getData() + 8,
                                                                            (int) stateOf (a).getSize() - 9)).get(), false),
               true);
}

TEST (KickState, OldPresetNamesAreRenamed)
{
    // The last two rows must pass through unchanged. "808 bass" differs from an old name only in
    // case, so the match is exact, and "Kicks/One" is a user's own name.
    const std::pair<const char*, const char*> cases[] = {
        { "606 Round", "Tight Warm" }, { "606 Deep", "Tight Deep" }, { "606 Short", "Tight Short" },
        { "808 Long", "Boom Long" },   { "808 Short", "Boom Short" }, { "808 Bass", "Boom Bass" },
        { "909 Soft", "Punch Soft" },  { "707 Round", "Thud Warm" },  { "808 bass", "808 bass" },
        { "Kicks/One", "Kicks/One" },
    };
    for (const auto& [stored, restored] : cases)
    {
        ThumporaProcessor p;
        restore (p, qtest::vc2Blob (stateXml ("presetName=\"" + juce::String (stored) + "\" paramLayout=\"2\"")));
        EXPECT_EQ (p.getPresetName(), restored) << stored;
    }
    ThumporaProcessor p;
    // Moves away from the first program, so that "Tight Warm" must come from the restore and not
    // from start-up.
    p.setCurrentProgram (3);
    restore (p, qtest::vc2Blob (stateXml ("paramLayout=\"2\"")));
    EXPECT_EQ (p.getPresetName(), "Tight Warm") << "a state without a name";
}

TEST (KickState, EditorPropertiesAndTheirDefaults)
{
    struct Case
    {
        const char* attributes;
        float uiScale;
        bool keysOpen, darkMode;
    };
    // The size is limited to between 0.6 and 2: 3.5 becomes 2 and 0.25 becomes 0.6, while 1.25
    // stays. Text that gives no usable number counts as a missing attribute.
    const Case cases[] = {
        { "uiScale=\"3.5\"", 2.0f, false, true },
        { "uiScale=\"0.25\"", 0.6f, false, true },
        { "uiScale=\"1.25\" keysOpen=\"1\" darkMode=\"0\"", 1.25f, true, false },
        { "uiScale=\"wide\"", 1.0f, false, true }, // not a number: the default size
        { "uiScale=\"nan\"", 1.0f, false, true },
        { "", 1.0f, false, true },
    };
    for (const auto& c : cases)
    {
        ThumporaProcessor p;
        // Each property starts at something other than the expected result, so even a missing
        // attribute must lead to a write.
        p.uiScale() = 1.7f;
        p.keysOpen() = ! c.keysOpen;
        p.darkMode() = ! c.darkMode;
        restore (p, qtest::vc2Blob (stateXml (juce::String (c.attributes) + " paramLayout=\"2\"")));
        EXPECT_FLOAT_EQ (p.uiScale().load(), c.uiScale) << c.attributes;
        EXPECT_EQ (p.keysOpen().load(), c.keysOpen) << c.attributes;
        EXPECT_EQ (p.darkMode().load(), c.darkMode) << c.attributes;
    }
}

TEST (KickState, OldLayoutValueListsAreReorderedAndShortOnesFilledWithDefaults)
{
    // Only supplies the current processor order and the defaults; no state is restored into it.
    ThumporaProcessor reference;
    // Normalised values per id, written in the first layout's order.
    std::map<juce::String, float> values;
    int k = 0;
    // Gives each id a number of its own, 0.01 for the first and 0.02 for the next, so a value that
    // ends up at the wrong parameter is noticed.
    for (const auto& id : kick::legacyParamIds())
        values[id] = 0.01f * (float) ++k;

    // Builds a list as the edit guard stores it: values in the given order without volume and
    // bypass, cut off after count entries.
    const auto listIn = [&] (const juce::StringArray& order, int count)
    {
        std::vector<float> v;
        for (const auto& id : order)
            if (id != "volume" && id != "bypass" && (int) v.size() < count)
                v.push_back (values[id]);
        return editguard::valuesToText (v);
    };

    // 32 is a complete list. 20 stands for a shorter one, whose last twelve values have to be
    // filled in.
    for (int count : { 32, 20 })
    {
        SCOPED_TRACE (count);
        const auto base = listIn (kick::legacyParamIds(), count);
        const auto keptBase = listIn (kick::legacyParamIds(), count);
        ThumporaProcessor p;
        // There is no paramLayout, so both the current and the kept list must be reordered from
        // the first layout.
        restore (p, qtest::vc2Blob (stateXml ("presetName=\"808 Long\"",
                                      "<EditGuard base=\"" + base + "\"><Kept name=\"Kicks/A\" user=\"1\" base=\"" + keptBase
                                          + "\"><PARAMS><PARAM id=\"tune\" value=\"60\"/></PARAMS></Kept></EditGuard>")));
        ASSERT_EQ (p.editGuard().baseline.size(), 32u);
        ASSERT_EQ (p.editGuard().keptBaseline.size(), 32u);

        // Counts through the baseline in processor order. It moves on only for parameters that
        // have a place in the list, so volume and bypass leave no gap.
        int position = 0;
        juce::StringArray legacyWithout;
        for (const auto& id : kick::legacyParamIds())
            if (id != "volume" && id != "bypass")
                legacyWithout.add (id);
        for (auto* param : reference.getParameters())
        {
            const auto id = dynamic_cast<juce::RangedAudioParameter*> (param)->getParameterID();
            if (id == "volume" || id == "bypass")
                continue;
            // The place in the old order decides whether a value was stored. With count 20, index
            // 19 is the last stored one and index 20 takes its default.
            const bool stored = legacyWithout.indexOf (id) < count;
            // A value past the end of a short list takes the default, printed with 6 decimals.
            const float expected = stored ? values[id] : juce::String (param->getDefaultValue(), 6).getFloatValue();
            EXPECT_NEAR (p.editGuard().baseline[(size_t) position], expected, 1e-6) << id;
            EXPECT_NEAR (p.editGuard().keptBaseline[(size_t) position], expected, 1e-6) << id;
            ++position;
        }
        EXPECT_EQ (p.editGuard().keptName, "Kicks/A");
        EXPECT_TRUE (p.editGuard().keptUser);
        EXPECT_EQ (p.getPresetName(), "Boom Long");
    }

    // With the layout mark the lists are taken as they stand.
    const auto asWritten = listIn (kick::processorParamIds(), 32);
    ThumporaProcessor p;
    restore (p, qtest::vc2Blob (stateXml ("paramLayout=\"2\"", "<EditGuard base=\"" + asWritten + "\"/>")));
    // Comparing as text checks the order and the number of values in one go.
    EXPECT_EQ (editguard::valuesToText (p.editGuard().baseline), asWritten);
}

TEST (KickState, BadBlobsChangeNothingButTheUndoHistory)
{
    // Each blob meets an instance that differs from a new one in program, volume and size, so a
    // reset to defaults would be noticed as well as a partial load.
    const auto fresh = []
    {
        auto p = std::make_unique<ThumporaProcessor>();
        p->setCurrentProgram (7);
        set (*p, "volume", -20.0f);
        p->uiScale() = 1.3f;
        return p;
    };

    std::vector<std::pair<const char*, juce::MemoryBlock>> blobs;
    // The header announces five bytes of text and none follow. The size is given because the
    // literal contains zeros.
    blobs.push_back ({ "eight bytes", juce::MemoryBlock ("VC2!\x05\0\0\0", 8) });
    // "<PARAMS/>" is nine bytes long, so the length fits in its lowest byte and clearing that one
    // makes it zero.
    blobs.push_back ({ "zero length", [] { auto m = qtest::vc2Blob ("<PARAMS/>"); static_cast<char*> (m.getData())[4] = 0; return m; }() });
    // Byte 7 is the highest byte of the length. 0x80 sets the sign bit, which makes the number
    // negative when read as a signed integer.
    blobs.push_back ({ "negative length", [] { auto m = qtest::vc2Blob ("<PARAMS/>"); static_cast<unsigned char*> (m.getData())[7] = 0x80; return m; }() });
    // The text inside is a valid state, so the first byte is the only reason to refuse it.
    blobs.push_back ({ "wrong magic", [] { auto m = qtest::vc2Blob (stateXml ("paramLayout=\"2\"")); static_cast<char*> (m.getData())[0] = 'X'; return m; }() });
    blobs.push_back ({ "not XML", qtest::vc2Blob ("this is no state") });
    // The frame and the XML are sound but the root is another one. A name of "x" or a tune of 90
    // would show that it was read anyway.
    blobs.push_back ({ "another root", qtest::vc2Blob ("<PRESET presetName=\"x\"><PARAM id=\"tune\" value=\"90\"/></PRESET>") });
    blobs.push_back ({ "empty", juce::MemoryBlock() });

    for (const auto& [name, blob] : blobs)
    {
        SCOPED_TRACE (name);
        auto p = fresh();
        ASSERT_TRUE (kicktest::settled (*p));
        set (*p, "decay", 999.0f);
        // Commits the edit as a step, so the empty stack below is the work of the restore.
        p->history().commit();
        ASSERT_TRUE (p->history().canUndo());
        const auto before = stateOf (*p);

        restore (*p, blob);
        ASSERT_TRUE (kicktest::settled (*p));
        // Even a refused blob clears the history; everything else is compared byte for byte with
        // the state taken before.
        EXPECT_FALSE (p->history().canUndo());
        EXPECT_EQ (stateOf (*p), before);
        EXPECT_EQ (p->getPresetName(), "Thud Warm");
        EXPECT_FLOAT_EQ (p->uiScale().load(), 1.3f);
    }
}

TEST (KickState, AStateWithoutEditGuardIsUneditedAndVolumeIsRestored)
{
    ThumporaProcessor p;
    // Starts from an edited sound, so "unedited" afterwards means that the restored values became
    // the new baseline.
    set (p, "decay", 1200.0f);
    ASSERT_TRUE (p.editGuard().isEdited (p));
    // A lower-case root is read too; parameters it leaves out take their defaults.
    restore (p, qtest::vc2Blob ("<params paramLayout=\"2\" presetName=\"Mine\"><PARAM id=\"volume\" value=\"-15\"/>"
                        "<PARAM id=\"tune\" value=\"70\"/></params>"));
    // The volume in the state is applied, in contrast to the volume in a preset file.
    EXPECT_NEAR (plain (p, "volume"), -15.0f, 1e-4);
    EXPECT_NEAR (plain (p, "tune"), 70.0f, 1e-3);
    auto* decay = p.parameters().getParameter ("decay");
    // Decay stood at 1200 before the restore, so the default shows that a missing entry does not
    // leave the old value in place.
    EXPECT_EQ (decay->getValue(), decay->getDefaultValue());
    EXPECT_FALSE (p.editGuard().isEdited (p));
    EXPECT_EQ (p.editGuard().baseline.size(), 32u);
    EXPECT_EQ (p.parameters().state.getType().toString(), "PARAMS");
    EXPECT_EQ (p.getPresetName(), "Mine");
}

TEST (KickState, ValuesThatAreNotNumbersNeverReachTheParameters)
{
    ThumporaProcessor p;
    // Both the current sound and the kept one hold a value that is not a number next to a good
    // one. The good neighbours, drop and flat, must still be read.
    restore (p, qtest::vc2Blob (stateXml ("paramLayout=\"2\"",
                                  "<PARAM id=\"tune\" value=\"nan\"/><PARAM id=\"decay\" value=\"inf\"/>"
                                  "<PARAM id=\"drop\" value=\"20\"/>"
                                  "<EditGuard base=\"\"><Kept name=\"k\" user=\"0\" base=\"\"><PARAMS>"
                                  "<PARAM id=\"drive\" value=\"nan\"/><PARAM id=\"flat\" value=\"0.9\"/></PARAMS></Kept></EditGuard>")));
    for (auto* param : p.getParameters())
        EXPECT_TRUE (std::isfinite (param->getValue()));
    auto* tune = p.parameters().getParameter ("tune");
    EXPECT_EQ (tune->getValue(), tune->getDefaultValue());
    EXPECT_NEAR (plain (p, "drop"), 20.0f, 1e-4f);

    // Restoring the kept edit is a second way for stored values to reach the parameters, so the
    // same check is made again after it.
    ASSERT_TRUE (p.restoreLastEdit());
    for (auto* param : p.getParameters())
        EXPECT_TRUE (std::isfinite (param->getValue()));
    EXPECT_NEAR (plain (p, "flat"), 0.9f, 1e-5f);

    // Follows a volume that is not a number through to the sound, where it would spread to the
    // samples it is multiplied with.
    kicktest::Kick kick;
    restore (*kick.processor, qtest::vc2Blob (stateXml ("paramLayout=\"2\"", "<PARAM id=\"volume\" value=\"nan\"/>")));
    const auto out = kick.render (9600, { kicktest::noteOn (0, 36) });
    EXPECT_TRUE (qtest::allFinite (out.data(), (int) out.size()));
    // Silence would also pass the check for finite samples, so the note must be heard as well.
    EXPECT_GT (qtest::peak (out), 0.1);
}

TEST (KickState, NamesFromAStateAreCleanedBeforeAnyFileSeesThem)
{
    ThumporaProcessor p;
    // The ".." parts are dropped, not resolved, so "/abs/../x|y" keeps "abs" and becomes "abs/xy".
    // The colon and the bar are removed, and the leading slash goes too, which leaves relative
    // names.
    restore (p, qtest::vc2Blob (stateXml ("paramLayout=\"2\" presetName=\"../../etc/pass:wd\"",
                                  "<EditGuard base=\"\"><Kept name=\"/abs/../x|y\" user=\"1\" base=\"\"><PARAMS/></Kept></EditGuard>")));
    EXPECT_EQ (p.getPresetName(), "etc/passwd");
    // The kept name is cleaned as well, because restoring that edit makes it the current preset
    // name.
    EXPECT_EQ (p.editGuard().keptName, "abs/xy");
}
} // namespace qv::kick
