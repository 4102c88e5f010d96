// The output menus of the window: what the picked sound's menu offers (which outputs the host has
// off), a choice reaching its sound by id after the kit changed under the menu, the spread menu's
// three ways and their reports, each as one undo step, the way to the outputs guide, and a sound
// sent to an output from the menu sounding there, and nowhere else, in the built bundle with every
// output on.

#include "sampler/tests/EditorTestSupport.h"
#include "sampler/editor/record/OutputsRoom.h"
#include "sampler/tests/HostedSupport.h"
#include "testing/Measure.h"
#include "tools/vst3host/Plugin.h"
#include "testing/Bundle.h"

namespace qv::sampler
{
namespace
{
using edtest::Rig;

// The cast is to a reference, so a room of another type throws and fails the test at once instead
// of passing on a null pointer.
OutputsRoom& outputsOf (TembrixPanel& panel) { return dynamic_cast<OutputsRoom&> (panel.room ("outputs guide")); }

/** Shown in the panel: it and every parent up to the panel visible (no window is open). */
bool shownIn (const juce::Component& c, const juce::Component& panel)
{
    // Visibility is followed by hand because JUCE's isShowing() is false for a component that is
    // in no window. The panel's own flag is not asked.
    for (auto* at = &c; at != nullptr && at != &panel; at = at->getParentComponent())
        if (! at->isVisible())
            return false;
    return true;
}

// A menu entry copied out as plain values, so that a menu can be checked without being opened.
struct Item
{
    int id;
    juce::String text;
    bool ticked;
};
std::vector<Item> itemsOf (const juce::PopupMenu& menu)
{
    std::vector<Item> items;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        // Separators are left out, so a place in the result counts real entries only. Submenus are
        // not entered.
        if (! item.isSeparator)
            items.push_back ({ item.itemID, item.text, item.isTicked });
    }
    return items;
}

// The output of each sound in kit order, as a list that can be kept and compared before and after
// a change.
std::vector<int> outputsOfZones (TembrixProcessor& p)
{
    std::vector<int> outs;
    for (const auto& z : p.editing().zones())
        outs.push_back (z.outputBus);
    return outs;
}
} // namespace

TEST (TembrixOutputMenus, TheSoundsMenuTicksItsOutputAndSaysWhichTheHostHasOff)
{
    Rig rig;
    auto& p = *rig.processor;
    auto& outputs = outputsOf (rig.panel());
    p.editing().pick (0);
    {
        SCOPED_TRACE ("no extra output on");
        const auto items = itemsOf (outputs.menus.zoneOutputMenu());
        // Main, the 15 extra outputs and the way to the guide make 17.
        ASSERT_EQ (items.size(), 17u);
        EXPECT_EQ (items[0].text, "main");
        EXPECT_TRUE (items[0].ticked);
        // The place in the menu is the bus, and the id is one more, matching the number shown:
        // place 3 has id 4, reads "output 4" and stands for bus 3.
        for (int n = 1; n <= 15; ++n)
        {
            EXPECT_EQ (items[(size_t) n].id, n + 1);
            EXPECT_EQ (items[(size_t) n].text, "output " + juce::String (n + 1) + " (off in your DAW: main till then)");
            EXPECT_FALSE (items[(size_t) n].ticked);
        }
        EXPECT_EQ (items[16].id, OutputMenus::guideItem);
        EXPECT_EQ (items[16].text, "how to use outputs in your DAW");
    }
    {
        SCOPED_TRACE ("output 4 on, the sound on it");
        auto layout = p.getBusesLayout();
        layout.outputBuses.getReference (3) = juce::AudioChannelSet::stereo();
        ASSERT_TRUE (p.setBusesLayout (layout));
        p.kitEdits().setZoneOutput (0, 3);
        // Built anew after the change, as a menu keeps the texts and ticks it was made with.
        // Output 4 loses its note, while its neighbour, still off, keeps it.
        const auto items = itemsOf (outputs.menus.zoneOutputMenu());
        EXPECT_EQ (items[3].text, "output 4");
        EXPECT_TRUE (items[3].ticked);
        EXPECT_FALSE (items[0].ticked);
        EXPECT_EQ (items[4].text, "output 5 (off in your DAW: main till then)");
    }
    p.editing().pick (-1);
    EXPECT_EQ (outputs.menus.zoneOutputMenu().getNumItems(), 0) << "no picked sound, no menu";
}

TEST (TembrixOutputMenus, AChoiceFindsItsSoundByIdAsOneUndoStep)
{
    Rig rig;
    auto& p = *rig.processor;
    auto& outputs = outputsOf (rig.panel());
    ASSERT_GE (p.editing().zones().size(), 3u);
    // Taken before the kit changes, as an open menu would hold it.
    const int id = p.editing().zones()[0].id;

    // The kit is turned round while the menu is open: the choice still reaches that sound.
    auto turned = p.editing().zones();
    // This moves the sound from the first place to the last, so a choice applied by place would
    // hit another sound.
    std::reverse (turned.begin(), turned.end());
    p.editing().setZones (std::move (turned));
    const int at = (int) p.editing().zones().size() - 1;
    ASSERT_EQ (p.editing().zones()[(size_t) at].id, id);
    // Closes the step that holds the turning round. Without it, the undo below could take back the
    // new order along with the output.
    p.history().commit();
    // Item 6 is output 6, which is bus 5.
    outputs.menus.applyZoneOutputChoice (6, id);
    p.history().commit();
    EXPECT_EQ (p.editing().zones()[(size_t) at].outputBus, 5) << "output 6";
    // The other sounds stay on main, among them the one that now stands where the chosen sound
    // used to be.
    for (int i = 0; i < at; ++i)
        EXPECT_EQ (p.editing().zones()[(size_t) i].outputBus, 0);
    p.history().undo();
    EXPECT_EQ (p.editing().zones()[(size_t) at].outputBus, 0) << "one step back";

    // A sound removed meanwhile: the choice is dropped.
    auto without = p.editing().zones();
    // The chosen sound is the last one, so this removes exactly that one. Its id then matches
    // nothing, and the kit's text must come out unchanged.
    without.pop_back();
    p.editing().setZones (std::move (without));
    const auto before = p.kitState().kitAsText();
    outputs.menus.applyZoneOutputChoice (6, id);
    EXPECT_EQ (p.kitState().kitAsText(), before);
}

TEST (TembrixOutputMenus, SpreadingReportsAndAllBackToMainIsOneStep)
{
    {
        SCOPED_TRACE ("an empty kit");
        // A window of its own, gone at the end of this block before the next one is made.
        Rig rig (edtest::Kit::empty);
        outputsOf (rig.panel()).menus.applySpreadChoice (1);
        EXPECT_EQ (rig.panel().statusLine().text(), "0 sounds on their own outputs. Turn the outputs on in your DAW");
    }
    Rig rig;
    auto& p = *rig.processor;
    auto& menus = outputsOf (rig.panel()).menus;
    const auto onMain = outputsOfZones (p);
    // The rest relies on the kit starting on main: the first choice must find nothing to do, and
    // the later one must bring back just this list.
    ASSERT_TRUE (std::all_of (onMain.begin(), onMain.end(), [] (int o) { return o == 0; }));

    // Item 3 sends all sounds to main. It reports even when nothing moves, so the user sees that
    // the choice was taken.
    menus.applySpreadChoice (3);
    EXPECT_EQ (rig.panel().statusLine().text(), "every sound on the main output");
    EXPECT_EQ (outputsOfZones (p), onMain) << "nothing to change";

    // Item 1 gives sounds outputs of their own. The step is closed straight after, which keeps it
    // apart from the way back to main.
    menus.applySpreadChoice (1);
    p.history().commit();
    const auto spread = outputsOfZones (p);
    const int own = (int) std::count_if (spread.begin(), spread.end(), [] (int o) { return o > 0; });
    EXPECT_GT (own, 1);
    EXPECT_TRUE (rig.panel().statusLine().text().endsWith (" sounds on their own outputs. Turn the outputs on in your DAW"));
    // getIntValue() reads the number the report starts with.
    EXPECT_GT (rig.panel().statusLine().text().getIntValue(), 1);

    menus.applySpreadChoice (3);
    p.history().commit();
    EXPECT_EQ (outputsOfZones (p), onMain);
    // A single undo has to restore the whole spread; if each sound were a step of its own, only
    // one would have moved.
    p.history().undo();
    EXPECT_EQ (outputsOfZones (p), spread) << "every sound back in one step";
}

TEST (TembrixOutputMenus, HowToUseOutputsOpensTheGuideAndOnlyTheSoundsMenuClosesTheSteps)
{
    Rig rig;
    auto& panel = rig.panel();
    auto& menus = outputsOf (panel).menus;
    const auto kit = rig.processor->kitState().kitAsText();

    panel.showStepsView (true);
    // Both menus use the same id for the guide, but they treat the steps view differently: this
    // one leaves it open, the sound's own menu closes it.
    menus.applySpreadChoice (OutputMenus::guideItem);
    EXPECT_TRUE (panel.outputsGuideShown());
    EXPECT_TRUE (panel.stepsShown()) << "the spread menu leaves the steps view";

    panel.setOutputsGuideShown (false);
    // A real sound's id goes along with the guide item, so the kit text checked below shows that
    // the item is not taken for an output number.
    menus.applyZoneOutputChoice (OutputMenus::guideItem, rig.processor->editing().zones()[0].id);
    EXPECT_TRUE (panel.outputsGuideShown());
    EXPECT_FALSE (panel.stepsShown());
    EXPECT_TRUE (panel.room ("outputs guide").isVisible());
    EXPECT_EQ (rig.processor->kitState().kitAsText(), kit) << "no sound changed";

    // The click is called directly; the guide's back button has to clear the panel's state and
    // hide the room too.
    outputsOf (panel).guide.backButton.onClick();
    EXPECT_FALSE (panel.outputsGuideShown());
    EXPECT_FALSE (panel.room ("outputs guide").isVisible());
}

TEST (TembrixOutputMenus, TheButtonsStandOnKeysRangeAndNameThePickedSoundsOutput)
{
    Rig rig;
    auto& panel = rig.panel();
    auto& outputs = outputsOf (panel);
    panel.showPage (PageId ("RANGE"));
    EXPECT_TRUE (shownIn (outputs.outputButton, panel));
    EXPECT_TRUE (shownIn (outputs.spreadButton, panel));
    // The difference of two screen positions gives the button's place within the panel, whatever
    // parents lie between them.
    EXPECT_EQ (outputs.outputButton.getScreenBounds().getTopLeft() - panel.getScreenBounds().getTopLeft(), juce::Point<int> (474, 724))
        << "its place on the page, 14 down with the page";
    EXPECT_EQ (outputs.outputButton.caption, "output: main");

    rig.processor->editing().pick (0);
    // Item 5 is bus 4, but the caption shows the number the menu uses.
    outputs.menus.applyZoneOutputChoice (5, rig.processor->editing().zones()[0].id);
    EXPECT_EQ (outputs.outputButton.caption, "output: 5");

    panel.showPage (PageId ("TUNE"));
    EXPECT_FALSE (shownIn (outputs.outputButton, panel));
    EXPECT_FALSE (shownIn (outputs.spreadButton, panel));
}

TEST (TembrixOutputMenusThroughHost, ASoundSentToAnOutputSoundsThereAndNowhereElse)
{
    // The first extra output, one from the middle and the last: buses 1, 8 and 15.
    for (const int choice : { 2, 9, 16 })
    {
        SCOPED_TRACE ("item " + juce::String (choice));
        // Only the saved state and the key leave the block below, so the window and its processor
        // are gone before the bundle is loaded.
        juce::MemoryBlock component;
        int key = 0;
        {
            Rig rig;
            auto& p = *rig.processor;
            const auto& tone = p.editing().zones()[0];
            key = tone.keyLow;
            // Another sound on this key would play on the main output and spoil the check for
            // silence elsewhere.
            ASSERT_EQ (p.kitEdits().zonesOnKey (key).size(), 1) << "only the tone on its key";
            outputsOf (rig.panel()).menus.applyZoneOutputChoice (choice, tone.id);
            ASSERT_EQ (p.editing().zones()[0].outputBus, choice - 1);
            p.getStateInformation (component);
        }

        auto plugin = qtest::loadBundle ("Tembrix", 48000.0, 512);
        ASSERT_NE (plugin, nullptr);
        auto& instance = plugin->processor();
        ASSERT_EQ (instance.getBusCount (false), 16);
        // Every output must be on: as the menu says, a sound on an output that is off plays on
        // main.
        for (int b = 0; b < 16; ++b)
            ASSERT_EQ (instance.getChannelCountOfBus (false, b), 2) << "output " << b + 1 << " on";
        const auto state = hosted::hostedState (component);
        instance.setStateInformation (state.getData(), (int) state.getSize());

        // Played until its bus sounds (the state settles through the message loop), then measured.
        const int bus = choice - 1;
        // All buses lie one after another in a single buffer. With two channels each, bus 8 starts
        // at channel 16.
        const int first = instance.getChannelIndexInProcessBlockBuffer (false, bus, 0);
        juce::AudioBuffer<float> buffer (plugin->bufferChannels(), 512);
        std::vector<double> energy ((size_t) buffer.getNumChannels(), 0.0);
        int block = 0;
        const bool sounded = qtest::pumpUntil ([&]
        {
            juce::MidiBuffer midi;
            // The note is struck again every 40 blocks, about 0.43 s, because the first ones may
            // come before the kit has loaded and would then be lost.
            if (block++ % 40 == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, key, (juce::uint8) 110), 0);
            buffer.clear();
            plugin->process (buffer, midi);
            return buffer.getMagnitude (first, 0, 512) > 0.01f;
        }, 30000);
        ASSERT_TRUE (sounded);
        // A fresh note is measured over 40 blocks, so the varying length of the wait above does
        // not enter into it.
        for (int b = 0; b < 40; ++b)
        {
            juce::MidiBuffer midi;
            if (b == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, key, (juce::uint8) 110), 0);
            buffer.clear();
            plugin->process (buffer, midi);
            // Adds up each block's level per channel; divided by 40 below, it is the average over
            // the blocks.
            for (int c = 0; c < buffer.getNumChannels(); ++c)
                energy[(size_t) c] += buffer.getRMSLevel (c, 0, 512);
        }
        for (int c = 0; c < buffer.getNumChannels(); ++c)
        {
            // Both channels of the chosen output must sound. All the others, the main pair
            // included, must stay 200 times below that limit, which catches a sound sent to its
            // output and to main as well.
            if (c == first || c == first + 1)
                EXPECT_GT (energy[(size_t) c] / 40.0, 0.02) << "channel " << c << " of output " << bus + 1;
            else
                EXPECT_LT (energy[(size_t) c] / 40.0, 1.0e-4) << "channel " << c << " (output " << c / 2 + 1 << ")";
        }
    }
}
} // namespace qv::sampler
