// The chord/style player's panel: every control built once and bound to its parameter, with a
// hint; the page toggles; the style tiles and layers; the tab dots; key detection; the step row's
// chord menu and its edits; the macro menus' item ids.

#include "EditorTestSupport.h"

#include "chords/Vocabulary.h"
#include "styleplayer/processor/OvlanderPresets.h"
#include "uikit/Hint.h"

#include <set>

namespace qv::styleplayer
{
using editortest::Rig;

// Sets each slider in the panel's knob map and reads the value back from its parameter, then shows
// the ten pages in turn and asks their visible children for a hint. A knob bound to no parameter,
// or to one with another range, fails by id.
TEST (OvlanderPanel, EveryKnobIsBoundWithAHint)
{
    Rig rig;
    auto& panel = rig.panel();
    // The count is exact, so adding or removing a knob means changing this number too; the loop
    // below cannot notice a knob that was never put in the map.
    EXPECT_EQ (panel.allKnobs().size(), 86u);
    for (auto& [id, knob] : panel.allKnobs())
    {
        ASSERT_NE (knob->param, nullptr) << id;
        EXPECT_FALSE (knob->hint.isEmpty()) << id;
        // Moving the knob moves its parameter.
        const auto range = knob->slider.getRange();
        // A quarter of the way up is a point inside the range, not one of its ends. The
        // synchronous notification makes the slider tell its listeners before the call returns, so
        // the parameter can be read on the next line without running a message loop.
        knob->slider.setValue (range.getStart() + 0.25 * range.getLength(), juce::sendNotificationSync);
        // getValue is normalised to 0..1, so it is converted back to the slider's units first. The
        // tolerance grows with the range: a slider 200 wide may differ by 0.2, one of width 1 or
        // less by 0.001.
        EXPECT_NEAR (knob->param->convertFrom0to1 (knob->param->getValue()), knob->slider.getValue(),
                     1e-3 * std::max (1.0, range.getLength()))
            << id;
    }
    // Every control of the panel's own that a page shows carries a hint (the header's preset
    // pill, dark/light switch and meter are the kit's, and the plain page tabs have none).
    for (const auto& page : { "SOUND", "FRONT", "ENV", "EQ", "MOD", "FX", "LAYERS", "CHORDS", "MACROS", "PROGRESSIONS" })
    {
        panel.showPage (page);
        for (auto* child : panel.getChildren())
        {
            // The cast gives null for children that are not tabs. isDotLit is tested here as a
            // callback that may be unset, not called: a tab without one is a plain page tab and is
            // skipped.
            const auto* tab = dynamic_cast<SwitchTab*> (child);
            const bool kit = child == &panel.presetPill || child == &panel.darkSwitch || child == &panel.outputMeter();
            if (kit || (tab != nullptr && ! tab->isDotLit))
                continue;
            // Children of the other pages stay in the panel but are hidden, so visibility picks
            // out the controls of the page just shown.
            if (child->isVisible() && child != &panel.libraryPage())
            {
                EXPECT_FALSE (uikit::hintOf (*child).isEmpty()) << page << " " << child->getName() << " "
                                                             << typeid (*child).name();
            }
        }
    }
}

// The big tabs act as toggles that remember where they were opened from. Opening layers from EQ
// and macros from layers, then clicking each again, goes back MACROS, LAYERS, EQ. Every step
// starts from the page the previous one left, so the order of the clicks is part of the test.
TEST (OvlanderPanel, BigTabsOpenFromAnyPageAndReturn)
{
    Rig rig;
    auto& panel = rig.panel();
    panel.showPage ("eq");
    panel.layersToggle().onClick();
    EXPECT_EQ (panel.shownPage(), "LAYERS");
    EXPECT_EQ (panel.underlinedPageTab(), &panel.layersToggle());
    panel.macrosToggle().onClick();
    EXPECT_EQ (panel.shownPage(), "MACROS");
    panel.macrosToggle().onClick();
    EXPECT_EQ (panel.shownPage(), "LAYERS");
    panel.layersToggle().onClick();
    EXPECT_EQ (panel.shownPage(), "EQ");
    // Layers and macros came and went without touching the memory of the progressions toggle,
    // which is filled when that toggle opens its page.
    EXPECT_TRUE (panel.pageBeforeProgressionsOpened().isEmpty());
    panel.progressionsToggle().onClick();
    EXPECT_EQ (panel.pageBeforeProgressionsOpened(), "EQ");
    panel.progressionsToggle().onClick();
    EXPECT_EQ (panel.shownPage(), "EQ");
    EXPECT_EQ (panel.underlinedPageTab(), nullptr);
}

// The same tiles do two jobs, depending on the page shown: elsewhere a click chooses the style, on
// the layers page it switches that style's layer level between silent and sounding.
TEST (OvlanderPanel, StyleTilesSetTheStyleAndLayerOnTheLayersPage)
{
    Rig rig;
    auto& panel = rig.panel();
    panel.styles().tiles()[1]->onClick();
    EXPECT_EQ ((int) rig.get ("style"), 1);
    panel.styles().clicked (0);
    EXPECT_EQ ((int) rig.get ("style"), 0);
    // The parameter could be read straight after the click, but the tile's selected look is
    // checked after a tick, when the panel has had a chance to follow its parameters. The captions
    // below are read the same way.
    rig.ticks (1);
    EXPECT_TRUE (panel.styles().tiles()[0]->selected);

    panel.showPage ("layers");
    rig.set ("lpad", 0.0f);
    panel.styles().tiles()[1]->onClick(); // a silent layer comes in at 0.6
    EXPECT_NEAR (rig.get ("lpad"), 0.6f, 1e-3);
    // 0.4 differs from the 0.6 a silent layer starts with, so getting 0.4 back after the mute
    // proves that the level was remembered and not just set to the default again.
    rig.set ("lpad", 0.4f);
    panel.styles().tiles()[1]->onClick(); // a sounding one is silenced and remembered
    EXPECT_NEAR (rig.get ("lpad"), 0.0f, 1e-6);
    panel.styles().tiles()[1]->onClick();
    EXPECT_NEAR (rig.get ("lpad"), 0.4f, 1e-3);
    panel.styles().tiles()[0]->onClick(); // the main style is no layer
    EXPECT_EQ ((int) rig.get ("style"), 0);

    rig.set ("lstrings", 0.3f);
    rig.ticks (1);
    EXPECT_EQ (panel.layersToggle().caption, "layers: pad + strings");
    EXPECT_TRUE (panel.styles().tiles()[1]->layered);
    // Bypassing leaves the layer levels alone: the caption still names pad and strings, but the
    // tile no longer counts as layered.
    rig.set ("layersbypass", 1.0f);
    rig.ticks (1);
    EXPECT_EQ (panel.layersToggle().caption, "layers off: pad + strings");
    EXPECT_FALSE (panel.styles().tiles()[1]->layered);
}

// Turning the chords dot off writes 0 into chordmode, which wipes the chosen mode from the
// parameter, so the mode has to be kept elsewhere for the second click to restore it. Here 3 goes
// to 0 and back to 3.
TEST (OvlanderPanel, TheChordsDotRemembersTheMode)
{
    Rig rig;
    auto& panel = rig.panel();
    // Tabs are fetched by position, in the order of the page names: 7 is CHORDS and 4, used below,
    // is MOD. Reordering the tabs breaks these indices.
    auto* chordsTab = panel.pageTabButtons()[7];
    // Calling an empty std::function throws, so the test stops here if the tab has no dot handler.
    ASSERT_TRUE ((bool) chordsTab->onDotClick);
    rig.set ("chordmode", 3.0f);
    chordsTab->onDotClick();
    EXPECT_EQ ((int) rig.get ("chordmode"), 0);
    EXPECT_FALSE (chordsTab->isDotLit());
    chordsTab->onDotClick();
    EXPECT_EQ ((int) rig.get ("chordmode"), 3);

    // A click on the dot side flips the switch; on the text it opens the page.
    auto* modTab = panel.pageTabButtons()[4];
    const float before = rig.get ("modbypass");
    // x = 4 lies on the dot at the tab's left, while the second click, 6 units from the right
    // edge, lies on the text. The first must change the bypass without opening the page.
    modTab->mouseUp (editortest::mouseAt (*modTab, { 4.0f, 18.0f }));
    EXPECT_NE (rig.get ("modbypass"), before);
    EXPECT_NE (panel.shownPage(), "MOD");
    modTab->mouseUp (editortest::mouseAt (*modTab, { (float) modTab->getWidth() - 6.0f, 18.0f }));
    EXPECT_EQ (panel.shownPage(), "MOD");
}

// Plays three triads and expects one certain answer: C, F and G major give key 0, scale 0; A, D
// and E minor give key 9, scale 1. Both sets use only the white keys, so the detector has to tell
// a major key from its relative minor by the chords themselves.
TEST (OvlanderPanel, DetectsTheKeyFromCaughtChordsAndSetsIt)
{
    struct Case
    {
        std::vector<std::vector<int>> chords;
        int key, scale;
    };
    for (const auto& c : { Case { { { 60, 64, 67 }, { 65, 69, 72 }, { 67, 71, 74 } }, 0, 0 },
                           Case { { { 57, 60, 64 }, { 62, 65, 69 }, { 64, 67, 71 } }, 9, 1 } })
    {
        // A new rig for each case, since detection builds on the history of chords played so far
        // and the first tune would colour the second.
        Rig rig;
        rig.set ("chordmode", 0.0f);
        rig.playChords (c.chords);
        auto& panel = rig.panel();
        EXPECT_EQ (panel.keyDetection().detectedKey, c.key);
        EXPECT_EQ (panel.keyDetection().detectedScale, c.scale);
        // An empty list of guesses is what marks the key as certain; with guesses present showMenu
        // opens a menu instead.
        EXPECT_TRUE (panel.keyDetection().keyGuesses.empty());
        // Transpose is centred on 12, so 14 means two semitones up. The chord key is set below
        // what is heard to make up for it: a detected 0 becomes -2, wrapped to 10, and a detected
        // 9 becomes 7.
        rig.set ("transpose", 14.0f);
        panel.keyDetection().showMenu(); // certain: sets the key at once
        EXPECT_EQ ((int) rig.get ("chordkey"), chords::pitchClass (c.key - 2));
        EXPECT_EQ ((int) rig.get ("chordscale"), c.scale);
        panel.keyDetection().applyMenuResult (100); // listen again
        EXPECT_EQ (panel.keyDetection().detectedKey, -1);
        // The tick would detect the key again from any chords still held in the history, so
        // staying at -1 shows that the history was cleared along with the result.
        rig.ticks (1);
        EXPECT_EQ (panel.keyDetection().detectedKey, -1) << "starts over from an empty history";
    }
}

// The menu reports a pick as a bare number, so two items sharing an id would make one do the
// other's work. Collects the ids of the whole menu, compares their number with that of the
// distinct ones, then checks the names at known ids.
TEST (OvlanderPanel, StepMenuNamesTheKeysChordsWithIdsThatNeverCollide)
{
    Rig rig;
    auto& panel = rig.panel();
    chords::prog::Progression p;
    p.genre = "Yours";
    p.name = "four";
    for (const char* suffix : { "M", "m", "M", "7" })
        p.steps.push_back (chords::prog::makeStep (0, suffix, 4.0));
    rig.processor->setProgression (p);
    rig.set ("chordkey", 0.0f);
    // 12 is the centre of transpose, no shift, so the chord names can be compared with those of
    // plain C.
    rig.set ("transpose", 12.0f);
    auto menu = panel.stepRowArea().buildStepMenu (1);
    std::vector<int> ids;
    editortest::collectIds (menu, ids);
    EXPECT_EQ (std::set<int> (ids.begin(), ids.end()).size(), ids.size()) << "no two items share an id";
    // Seven triads from 100, seven sevenths from 120, twelve roots with twenty chord types each,
    // and fourteen further items: 268 in all. A new chord type or menu entry has to be counted
    // here.
    EXPECT_EQ (ids.size(), 7u + 7u + 12u * 20u + 9u + 5u);
    const char* triads[] = { "I   C", "ii   Dm", "iii   Em", "IV   F", "V   G", "vi   Am", "vii   Bm7b5" };
    const char* sevenths[] = { "I7   Cmaj7", "ii7   Dm7", "iii7   Em7", "IV7   Fmaj7", "V7   G7", "vi7   Am7", "vii7   Bm7b5" };
    for (int i = 0; i < 7; ++i)
    {
        EXPECT_EQ (editortest::itemText (menu, 100 + i), triads[i]);
        EXPECT_EQ (editortest::itemText (menu, 120 + i), sevenths[i]);
    }
    // The menu is built again because its texts were made for the key at the time. In D the third
    // chord has to read F#m, not Gbm, so the spelling follows the key.
    rig.set ("chordkey", 2.0f); // sharps in D
    menu = panel.stepRowArea().buildStepMenu (1);
    EXPECT_EQ (editortest::itemText (menu, 102), "iii   F#m");
    EXPECT_EQ (editortest::itemText (menu, 106), "vii   C#m7b5");
}

// Applies menu choices straight to a list of steps, without panel or processor. The rule behind
// the table is that an edit must not push a following chord off its beat: a chord grows into a
// rest or not at all, and deleting one leaves a rest of the same length.
TEST (OvlanderPanel, StepChoicesEditTheTimeline)
{
    using chords::prog::Step;
    const auto chord = [] (double length) { return chords::prog::makeStep (0, "M", length); };
    // A rest is a step with no notes. It still has a length, so it holds its place on the
    // timeline.
    const auto rest = [] (double length) { return Step { {}, length }; };
    // Reduces the steps to pairs of sounding or not and length, so the table compares timing and
    // ignores which notes are played.
    const auto lengths = [] (const std::vector<Step>& steps) {
        std::vector<std::pair<bool, double>> out;
        for (const auto& s : steps)
            out.push_back ({ ! s.notes.empty(), s.length });
        return out;
    };
    struct Case
    {
        const char* what;
        std::vector<Step> steps;
        int index, choice;
        std::vector<std::pair<bool, double>> expected;
    };
    const Case cases[] = {
        { "longer into a following chord: nothing", { chord (4), chord (4) }, 0, 316, { { true, 4 }, { true, 4 } } },
        { "longer into a rest: it grows", { chord (4), rest (4) }, 0, 316, { { true, 8 } } },
        { "copy after the last chord grows the total", { chord (4), chord (4), chord (4), chord (4) }, 3, 405,
          { { true, 4 }, { true, 4 }, { true, 4 }, { true, 4 }, { true, 4 } } },
        { "copy into a rest fills it", { chord (4), rest (4) }, 0, 405, { { true, 4 }, { true, 4 } } },
        { "delete leaves a gap", { chord (4), chord (4), chord (4) }, 1, 406, { { true, 4 }, { false, 4 }, { true, 4 } } },
        { "delete the only chord: nothing", { chord (4), rest (4) }, 0, 406, { { true, 4 }, { false, 4 } } },
    };
    for (const auto& c : cases)
    {
        auto steps = c.steps;
        // The steps are edited in place, hence the copy of the case above. With choice 316 a
        // four-beat chord before a four-beat rest becomes one step of eight, and the used-up rest
        // is gone from the list.
        StepChordMenu::apply (steps, c.index, c.choice, false);
        EXPECT_EQ (lengths (steps), c.expected) << c.what;
    }
    // Voicing up lifts the lowest note an octave; down drops the highest.
    std::vector<Step> steps { Step { { 0, 4, 7 }, 4 } };
    StepChordMenu::apply (steps, 0, 401, false);
    // The lowest note, 0, goes up to 12 and the list stays sorted: 4, 7, 12. Voicing down then
    // takes the highest, 12, back to 0, so the two choices undo each other here.
    EXPECT_EQ (steps[0].notes, (std::vector<int> { 4, 7, 12 }));
    StepChordMenu::apply (steps, 0, 402, false);
    EXPECT_EQ (steps[0].notes, (std::vector<int> { 0, 4, 7 }));
    // A chord type on a root.
    StepChordMenu::apply (steps, 0, 1000 + 32 * 7 + 2, false);
    EXPECT_EQ (steps[0].notes, chords::prog::makeStep (7, "7", 4).notes);
}

// The first edit of a factory progression makes a copy under Yours and makes it current, so the
// edit lands there. The copy is then edited in place, as its genre is already Yours.
TEST (OvlanderPanel, AFactoryProgressionIsEditedAsACopyOfYourOwn)
{
    Rig rig;
    auto& panel = rig.panel();
    auto all = rig.processor->allProgressions();
    ASSERT_FALSE (all.empty());
    const auto factory = all.front();
    ASSERT_NE (factory.genre, "Yours");
    rig.processor->setProgression (factory);
    panel.stepRowArea().applyStepMenuChoice (0, 401);
    const auto& mine = rig.processor->currentProgression();
    EXPECT_EQ (mine.genre, "Yours");
    EXPECT_EQ (mine.source, "edit");
    EXPECT_EQ (mine.name, factory.name + " (mine)");
    EXPECT_EQ (panel.shownStatusText(), "edited: kept in Yours as " + mine.name);
    EXPECT_TRUE (rig.processor->hasUserProgression (mine.name));

    // Editing the copy changes it in place; the factory one again makes a second copy.
    const auto copies = rig.processor->library().userProgressions.size();
    panel.stepRowArea().applyStepMenuChoice (0, 402);
    EXPECT_EQ (rig.processor->library().userProgressions.size(), copies);
    rig.processor->setProgression (factory);
    panel.stepRowArea().applyStepMenuChoice (0, 401);
    // The name with "(mine)" is taken by the first copy, so the second gets a number instead of
    // overwriting it.
    EXPECT_EQ (rig.processor->currentProgression().name, factory.name + " (mine) 2");
}

// Exports one progression of the user's and one from the library, then takes the text apart: lines
// are split by CR LF with none after the last, and fields by tabs.
TEST (OvlanderPanel, TheExportFileHoldsOneLinePerProgression)
{
    Rig rig;
    auto& panel = rig.panel();
    chords::prog::Progression a, b;
    a.genre = "Yours";
    a.name = "first";
    a.steps = { chords::prog::makeStep (0, "M", 4.0) };
    b = rig.processor->allProgressions().front();
    // The file is offered in a save chooser; cancelled here, it stays in the export folder.
    juce::StringArray titles;
    panel.libraryPage().actions().launchSaveChooser = [&titles] (const presetbrowser::PresetActions::SaveChoice& choice,
                                                 std::function<void (const juce::File&)> then) {
        titles.add (choice.title);
        then ({});
    };
    const auto file = panel.progressionLibrary().exportProgressions ({ a, b }, "mix");
    EXPECT_EQ (titles.joinIntoString ("|"), "Export progressions");
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_EQ (file.getFileName(), "mix.ovprog");
    const auto text = file.loadFileAsString();
    EXPECT_EQ (juce::StringArray::fromTokens (text, "\n", "").size(), 2);
    EXPECT_TRUE (text.contains ("\r\n"));
    EXPECT_FALSE (text.endsWith ("\n"));
    const auto first = juce::StringArray::fromTokens (text.upToFirstOccurrenceOf ("\r\n", false, false), "\t", "");
    ASSERT_EQ (first.size(), 6);
    // The genre is written in lower case. A dash fills a field with nothing to say, which keeps
    // the later fields at their positions.
    EXPECT_EQ (first[0], "yours");
    EXPECT_EQ (first[3], "-");
    EXPECT_EQ (first[5], "-");
    const auto second = juce::StringArray::fromTokens (text.fromFirstOccurrenceOf ("\r\n", false, false), "\t", "");
    // The style field falls back to the genre for the library's progression, while the user's own,
    // with no style set, got a dash there above.
    EXPECT_EQ (second[3], b.style.isNotEmpty() ? b.style : b.genre);
}

// The id ranges are worked out from the number of sets, because a fixed gap between the load and
// delete ranges would overflow once enough sets were saved. With 1200 sets the test puts 12 + 2400
// + 1 ids into one std::set, where insert reports false for a repeat.
TEST (OvlanderPanel, MacroSetMenuIdsNeverCollideHoweverManySetsThereAre)
{
    for (const int sets : { 0, 3, 150, 1200 })
    {
        const auto ids = MacrosArea::MacroSetMenuIds::forCounts (12, sets);
        std::set<int> seen;
        for (int i = 0; i < 12; ++i)
            EXPECT_TRUE (seen.insert (ids.factoryBase + i).second);
        for (int k = 0; k < sets; ++k)
        {
            EXPECT_TRUE (seen.insert (ids.loadBase + k).second) << sets;
            EXPECT_TRUE (seen.insert (ids.deleteBase + k).second) << sets;
        }
        EXPECT_TRUE (seen.insert (ids.showFolder).second);
        // A popup menu returns 0 when it is dismissed, so an item with that id could not be told
        // from no choice at all. The set is sorted, so checking its first element covers the rest.
        EXPECT_GT (*seen.begin(), 0) << "0 stays the dismissed menu";
    }

    // The menu the panel builds holds exactly those ids, with the sets saved on disk.
    Rig rig;
    auto& model = rig.processor->macros();
    // These are real files in the macro folder, since the menu lists what is on disk; they are
    // deleted again further down.
    for (int k = 0; k < 4; ++k)
        ASSERT_TRUE (model.saveMacroFile ("Menu Test " + juce::String (k)));
    MacrosArea::MacroSetMenuIds ids;
    juce::StringArray names;
    const auto menu = rig.panel().macrosArea().buildMacroSetMenu (ids, names);
    std::vector<int> found;
    editortest::collectIds (menu, found);
    // Entries with id -1 are left out first; counted in, they would upset both the comparison for
    // duplicates and the total.
    found.erase (std::remove (found.begin(), found.end(), -1), found.end());
    EXPECT_EQ (std::set<int> (found.begin(), found.end()).size(), found.size());
    // Each saved set has two items, one to load and one to delete, and the 1 is the item that
    // shows the folder.
    EXPECT_EQ ((int) found.size(), ids.factoryCount + 2 * ids.setCount + 1);
    // At least four, not exactly four, as the folder may hold other sets already.
    EXPECT_GE (ids.setCount, 4);
    const int k = names.indexOf ("Menu Test 2");
    // indexOf gives -1 for a missing name, and loadBase - 1 would be some other id, so the test
    // stops before applying it.
    ASSERT_GE (k, 0);
    rig.panel().macrosArea().applyMacroSetChoice (ids, names, ids.loadBase + k);
    EXPECT_TRUE (rig.panel().shownStatusText().contains ("Menu Test 2"));
    for (int j = 0; j < 4; ++j)
        model.macroFolder().getChildFile ("Menu Test " + juce::String (j) + ".ovmacros").deleteFile();

    // The macro menu's own items and the MIDI-learn items do not meet either.
    const auto macroMenu = rig.panel().macrosArea().buildMacroMenu (0);
    std::vector<int> macroIds;
    editortest::collectIds (macroMenu, macroIds);
    EXPECT_EQ (std::set<int> (macroIds.begin(), macroIds.end()).size(), macroIds.size());
}

// While a macro is being mapped, clicking its map button again ends the mode. Links made in
// between stay, and the captions and link rows are rebuilt from them.
TEST (OvlanderPanel, MappingAKnobLinksItToTheMacro)
{
    Rig rig;
    auto& panel = rig.panel();
    auto& model = rig.processor->macros();
    panel.macrosArea().mapButtons[1].onClick();
    EXPECT_EQ (panel.macrosArea().mappingMacro(), 1);
    EXPECT_EQ (panel.macrosArea().mapButtons[1].caption, "mapping...");
    EXPECT_EQ (panel.shownHint().value, "mapping");
    panel.macrosArea().mapKnob ("bright", false);
    EXPECT_TRUE (model.hasLink (1, "bright"));
    // Volume is refused quietly: the mapping mode goes on and no link is made, so the list further
    // down has a single row.
    panel.macrosArea().mapKnob ("volume", false);
    EXPECT_FALSE (model.hasLink (1, "volume")) << "the volume never follows a macro";
    panel.macrosArea().mapButtons[1].onClick();
    EXPECT_EQ (panel.macrosArea().mapButtons[1].caption, "map  1");
    EXPECT_EQ (panel.macrosToggle().caption, "macros: 1 mapped");
    panel.showPage ("macros");
    ASSERT_EQ (panel.macrosArea().linkRows.size(), 1u);
    EXPECT_EQ (panel.macrosArea().linkRows[0].paramId, "bright");
}
} // namespace qv::styleplayer

namespace qv::styleplayer
{
// Presses the play button in several chord modes and looks for the keys it holds down. The first
// three sound while the button is held; mode 4 presses no key itself but sets uiPlay and latches,
// so it has to be pressed a second time to stop.
TEST (OvlanderPanel, ThePlayButtonAuditionsWhatTheChordModeDoes)
{
    struct Case
    {
        int mode;
        std::vector<int> notes;
    };
    // The notes depend on the mode, and for mode 2 on the key set below: 50 is a D, matching
    // chordkey 2.
    for (const auto& c : { Case { 0, { 41, 48, 52, 55, 57, 60 } }, Case { 1, { 53 } }, Case { 2, { 50 } }, Case { 4, {} } })
    {
        Rig rig;
        auto& panel = rig.panel();
        rig.set ("chordmode", (float) c.mode);
        rig.set ("chordkey", 2.0f);
        panel.audition().button().mouseDown (editortest::mouseAt (panel.audition().button(), { 10.0f, 10.0f }));
        for (const int n : c.notes)
            EXPECT_TRUE (rig.processor->keyboardState().isNoteOn (1, n)) << c.mode << " " << n;
        // Checked between press and release, because the notes of the other modes are gone once
        // the button is let go.
        EXPECT_EQ (rig.processor->chordPlayer().uiPlay.load(), c.mode == 4) << c.mode;
        EXPECT_EQ (panel.audition().button().latched, c.mode == 4) << "a progression keeps playing after the release";
        panel.audition().button().mouseUp (editortest::mouseAt (panel.audition().button(), { 10.0f, 10.0f }));
        if (c.mode == 4)
            panel.audition().button().mouseDown (editortest::mouseAt (panel.audition().button(), { 10.0f, 10.0f }));
        for (const int n : c.notes)
            EXPECT_FALSE (rig.processor->keyboardState().isNoteOn (1, n)) << c.mode << " " << n;
        EXPECT_FALSE (rig.processor->chordPlayer().uiPlay.load());
    }
}

// Drives the step row with mouse events at fixed places. The timeline starts at x = 300, so the
// chords cover 300 to 425 and 425 to 550, and the rest runs on to 800. Each part builds on the
// steps the previous one left.
TEST (OvlanderPanel, TheStepRowMovesStretchesAndAddsChords)
{
    Rig rig;
    auto& panel = rig.panel();
    chords::prog::Progression p;
    p.genre = "Yours";
    p.name = "row test";
    p.steps = { chords::prog::makeStep (0, "M", 4.0), chords::prog::makeStep (5, "M", 4.0), { {}, 8.0 } };
    rig.processor->setProgression (p);
    panel.showPage ("progressions");
    const int y = panel.stepRowArea().top() + 40;
    // 16 beats over 500 units: a beat is 31.25 wide. The second chord's right edge is at x 550.
    int index = -1;
    // hitStep returns 1 for a chord's right edge and 0 for its body, and puts the step in index.
    // 548 is 2 units from the edge at 550, near enough to grab it.
    EXPECT_EQ (panel.stepRowArea().hitStep ({ 548, y }, index), 1);
    EXPECT_EQ (index, 1);
    EXPECT_EQ (panel.stepRowArea().hitStep ({ 480, y }, index), 0);
    EXPECT_EQ (index, 1);
    // 427 is inside the second chord but 2 units past the first one's edge at 425, and the edge
    // wins. Otherwise a chord with a neighbour could be grabbed from its left side only.
    EXPECT_EQ (panel.stepRowArea().hitStep ({ 427, y }, index), 1) << "where two chords touch the earlier one is found first";
    EXPECT_EQ (index, 0);

    panel.mouseDown (editortest::mouseAt (panel, { 548.0f, (float) y }));
    // The drag covers 64 units, 64 / 31.25 = 2.05 beats, which snaps to 2 and makes the length 6.
    panel.mouseDrag (editortest::dragAt (panel, { 548.0f, (float) y }, { 612.0f, (float) y }));
    panel.mouseUp (editortest::dragAt (panel, { 548.0f, (float) y }, { 612.0f, (float) y }));
    auto steps = rig.processor->currentProgression().steps;
    ASSERT_GE (steps.size(), 2u);
    EXPECT_DOUBLE_EQ (steps[1].length, 6.0) << "stretched two beats into the rest";

    // A double-click in the rest adds the last chord there, one beat long.
    const float restX = 300.0f + 500.0f * 13.5f / 16.0f;
    panel.mouseDown (editortest::mouseAt (panel, { restX, (float) y }, 2));
    panel.mouseUp (editortest::mouseAt (panel, { restX, (float) y }, 2));
    steps = rig.processor->currentProgression().steps;
    const auto spans = chords::prog::stepSpans (steps);
    ASSERT_EQ (spans.size(), 3u);
    EXPECT_DOUBLE_EQ (spans[2].start, 13.0);
    EXPECT_DOUBLE_EQ (spans[2].length, 1.0);
    // Spans list the chords and leave out rests, while steps hold both. A span's own index
    // therefore has to be used to reach its step; its place in the span list may differ.
    EXPECT_EQ (steps[(size_t) spans[2].index].notes, steps[(size_t) spans[1].index].notes);
    EXPECT_EQ (panel.stepRowArea().menuStepShown(), spans[2].index) << "its menu opens";
    ASSERT_EQ (rig.menusShown, 1);
    EXPECT_EQ (editortest::itemText (rig.lastMenu, 402), "voicing down");
    rig.answerMenu (0); // dismissed
    EXPECT_EQ (panel.stepRowArea().menuStepShown(), -1);

    // A click on a chord without a drag opens its menu; a pick edits that chord.
    panel.mouseDown (editortest::mouseAt (panel, { 350.0f, (float) y }));
    panel.mouseUp (editortest::mouseAt (panel, { 350.0f, (float) y }));
    ASSERT_EQ (rig.menusShown, 2);
    rig.answerMenu (1000 + 32 * 9 + 1); // A minor
    EXPECT_EQ (rig.processor->currentProgression().steps[0].notes, chords::prog::makeStep (9, "m", 4.0).notes);

    // The length menu cuts or extends the progression.
    panel.stepRowArea().applyLengthChoice (2);
    double total = 0.0;
    for (const auto& s : rig.processor->currentProgression().steps)
        total += s.length;
    EXPECT_DOUBLE_EQ (total, 8.0);
    EXPECT_EQ (panel.stepRowArea().lengthButton.caption, "2 bars");
    panel.stepRowArea().applyGridChoice (4);
    EXPECT_EQ (panel.stepRowArea().gridButton.caption, "grid: 1/16");
}

// Draws a step with the mouse, fills the whole lane, then splits one step into parts. The fill
// comes before the split, so the split does not hide whether the fill left whole steps.
TEST (OvlanderPanel, LaneStepsAreDrawnAndFilled)
{
    Rig rig;
    auto& panel = rig.panel();
    auto& lane = rig.processor->macros().lanes()[1];
    panel.showPage ("macros");
    panel.macrosArea().stepsButton.onClick();
    ASSERT_TRUE (panel.macrosArea().stepsMode());
    EXPECT_TRUE (panel.macrosArea().stepLanes().laneOnButtons[1].isVisible());
    // Step 3 of lane 1, three quarters up.
    const int x = 376 + 21 * 3 + 5, yTop = 396 + 70;
    panel.mouseDown (editortest::mouseAt (panel, { (float) x, (float) (yTop + 14) }));
    panel.mouseUp (editortest::mouseAt (panel, { (float) x, (float) (yTop + 14) }));
    EXPECT_NEAR (lane.value (3, 0), 0.75f, 0.02f);
    panel.macrosArea().stepLanes().fillStepLane (1, 4); // rising over the lane's length
    const int length = lane.length.load();
    // The rise starts at 1 / length and not at 0, and reaches 1 on the last step: step i gets (i +
    // 1) / length. With 16 steps the first would be 0.0625.
    EXPECT_NEAR (lane.value (0, 0), 1.0f / (float) length, 1e-5f);
    EXPECT_NEAR (lane.value (length - 1, 0), 1.0f, 1e-5f);
    panel.macrosArea().stepLanes().applyLaneStepChoice (1, 2, 103);
    // Choice 103 splits the step into three parts, and only step 2 is touched; step 5 is checked
    // below as still whole.
    EXPECT_EQ (lane.parts[2].load(), 3);
    panel.macrosArea().stepLanes().laneRateButtons[1].onClick();
    panel.macrosArea().stepLanes().laneOnButtons[1].onClick();
    EXPECT_TRUE (lane.on.load());
    EXPECT_EQ (panel.macrosArea().stepLanes().laneOnButtons[1].caption, rig.processor->macros().macroName (1));
    EXPECT_EQ (panel.macrosArea().stepLanes().laneOnButtons[1].colour, uikit::macroColour (1)) << "the lane's colour while it is on";
    EXPECT_EQ (lane.parts[5].load(), 1) << "a fill leaves whole steps";
    // A whole step gives the same value for any part asked for, so part 2 of step 5 equals its
    // part 0.
    EXPECT_NEAR (lane.value (5, 2), lane.value (5, 0), 1e-6f);
    rig.ticks (2);
    editortest::savePicture (*rig.editor, "page-macros-steps");
}
} // namespace qv::styleplayer

namespace qv::styleplayer
{
// Covers two ways the panel shares control with helpers: its edits go into the processor's undo
// history, and the MIDI-learn menu asks it first about a right click.
TEST (OvlanderPanel, ControlEditsUndoAndMacroKnobsKeepTheirRightClick)
{
    Rig rig;
    auto& panel = rig.panel();
    auto& history = rig.processor->history();
    // Starts from an empty history, so that canUndo below can be true only through the edit made
    // here.
    history.clear();
    const float before = rig.get ("chordkey");
    panel.keyDetection().setKeyAndScale (7, 1);
    // Closes the edit as one step. Key and scale are two parameters, yet they are set together,
    // and a single undo has to bring the key back.
    history.commit();
    ASSERT_TRUE (history.canUndo());
    EXPECT_EQ ((int) rig.get ("chordkey"), 7);
    panel.undoButtons.setVisible (true);
    history.undo();
    EXPECT_EQ (rig.get ("chordkey"), before) << "one undo step takes the panel's edit back";

    // MIDI learn listens to the panel; a right click on a macro knob is the panel's own menu.
    ASSERT_NE (panel.learnMenu(), nullptr);
    ASSERT_TRUE ((bool) panel.learnMenu()->onRightClick);
    // True means that the panel has dealt with the click and the learn menu must stay closed;
    // false, as for a plain knob, lets the learn menu open.
    EXPECT_TRUE (panel.learnMenu()->onRightClick (&panel.knob ("macro2")->slider));
    EXPECT_FALSE (panel.learnMenu()->onRightClick (&panel.knob ("bright")->slider));
    EXPECT_GE (panel.learnMenu()->parameterIndexFor (*panel.knob ("bright")), 0);
    panel.macrosArea().showMacroMenu (1);
    ASSERT_EQ (rig.menusShown, 1);
    EXPECT_EQ (editortest::itemText (rig.lastMenu, 4), "map controls to it");
    // The macro menu takes the place of the learn menu on these knobs, so it has to carry the
    // learn item itself, or macro knobs could not be learned by right click.
    EXPECT_FALSE (editortest::itemText (rig.lastMenu, uikit::MidiLearnUI::learnItem).isEmpty());
    rig.answerMenu (4);
    EXPECT_EQ (panel.macrosArea().mappingMacro(), 1);
}
} // namespace qv::styleplayer

namespace qv::styleplayer
{
// Puts an uncertain result straight into the key detector. Items are numbered from 1 in the order
// of the guesses, since 0 means dismissed; the first is marked most likely, and the flag in the
// second gives it the note about sharing the same notes.
TEST (OvlanderPanel, AnUnsureKeyOffersItsGuessesInAMenu)
{
    Rig rig;
    auto& panel = rig.panel();
    panel.keyDetection().detectedKey = 0;
    panel.keyDetection().detectedScale = 0;
    panel.keyDetection().keyGuesses = { { 0, 0, 0.9, false }, { 9, 1, 0.8, true }, { 7, 0, 0.7, false } };
    panel.keyDetection().showMenu();
    ASSERT_EQ (rig.menusShown, 1);
    EXPECT_EQ (editortest::itemText (rig.lastMenu, 1), "C major  (most likely)");
    EXPECT_EQ (editortest::itemText (rig.lastMenu, 2), "A minor  (the same notes)");
    EXPECT_EQ (editortest::itemText (rig.lastMenu, 3), "G major");
    EXPECT_EQ (editortest::itemText (rig.lastMenu, 100), "listen again (start a new tune)");

    rig.set ("transpose", 9.0f); // three semitones down: picking C sets the key to Eb
    rig.answerMenu (1);
    EXPECT_EQ ((int) rig.get ("chordkey"), 3);
    // With three guesses, 7 is out of range and must be ignored, so the key stays at 3.
    panel.keyDetection().applyMenuResult (7); // a guess that is not there
    EXPECT_EQ ((int) rig.get ("chordkey"), 3);
    // The second guess is A minor: 9 plus the 3 semitones made up for is 12, which wraps to 0.
    panel.keyDetection().applyMenuResult (2);
    EXPECT_EQ ((int) rig.get ("chordkey"), 0);
    EXPECT_EQ ((int) rig.get ("chordscale"), 1);
}

// Stepping back from the first progression lands on the last, and forward from there on the first
// again.
TEST (OvlanderPanel, TheProgressionBarsArrowsWrapRound)
{
    Rig rig;
    auto& panel = rig.panel();
    const auto all = rig.processor->allProgressions();
    // With a single progression both ends would be the same one and the wrap could not be seen.
    ASSERT_GT (all.size(), 1u);
    rig.processor->setProgression (all.front());
    panel.progressionControls().bar().onStep (-1);
    EXPECT_EQ (rig.processor->currentProgression().name, all.back().name);
    EXPECT_EQ (panel.progressionControls().bar().title, all.back().name);
    panel.progressionControls().bar().onStep (1);
    EXPECT_EQ (rig.processor->currentProgression().name, all.front().name);

    // The heart keeps a favourite in the library and takes it back.
    panel.progressionControls().bar().onFavourite();
    EXPECT_TRUE (panel.progressionControls().bar().favourite);
    panel.progressionControls().bar().onFavourite();
    EXPECT_FALSE (panel.progressionControls().bar().favourite);
}
} // namespace qv::styleplayer

namespace qv::styleplayer
{
// Writes the progression to a temporary MIDI file, as dragging the pill would, then reads it back
// to see that the notes are in the chosen key and not in C.
TEST (OvlanderPanel, TheProgressionDragsOutAsAMidiFileInTheKey)
{
    Rig rig;
    auto& panel = rig.panel();
    chords::prog::Progression p;
    p.genre = "Yours";
    p.name = "Drag/Test";
    p.steps = { chords::prog::makeStep (0, "M", 4.0), chords::prog::makeStep (7, "M", 4.0) };
    rig.processor->setProgression (p);
    rig.set ("chordkey", 2.0f);
    const auto path = panel.progressionControls().dragPill().makeDragFile();
    const juce::File file (path);
    ASSERT_TRUE (file.existsAsFile()) << path;
    EXPECT_TRUE (file.isAChildOf (panel.progressionLibrary().tempRoot.getChildFile ("Ovlander chords")));
    // A slash would split a file name into folders, so it is written as "over". The key's name is
    // added at the end.
    EXPECT_EQ (file.getFileName(), "Drag over Test in D.mid");
    juce::MidiFile midi;
    juce::FileInputStream in (file);
    ASSERT_TRUE (midi.readFrom (in));
    std::set<int> pitchClasses;
    double firstOn = -1.0;
    for (int t = 0; t < midi.getNumTracks(); ++t)
        for (const auto* e : *midi.getTrack (t))
            if (e->message.isNoteOn())
            {
                if (firstOn < 0.0 || e->message.getTimeStamp() < firstOn)
                    firstOn = e->message.getTimeStamp();
                // Keeps the test to the start of the first chord. The second, A major in this key,
                // would add C# and E to the set.
                if (e->message.getTimeStamp() < 960.0)
                    pitchClasses.insert (e->message.getNoteNumber() % 12);
            }
    // The step's notes 0, 4, 7 are moved up by the key, 2, giving 2, 6, 9. Pitch classes are
    // compared, so the octave and voicing in the file are free to change.
    EXPECT_EQ (pitchClasses, (std::set<int> { 2, 6, 9 })) << "the first chord in D: D, F# and A";

    // Nothing to drag without a chord.
    p.steps = { { {}, 4.0 } };
    // The progression still has a step and a length, but no notes, so an empty path comes back in
    // place of a silent file.
    rig.processor->setProgression (p);
    EXPECT_TRUE (panel.progressionControls().dragPill().makeDragFile().isEmpty());
}
} // namespace qv::styleplayer
