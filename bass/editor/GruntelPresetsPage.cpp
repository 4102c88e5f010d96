/*
 * Describes the bass's presets to the shared preset page through one Traits value, and decides
 * whether the loaded preset counts as one of the user's. The traits start from the family's
 * wording, which the bass then overrides entry by entry. The delete question takes its own copy of
 * the finished wording, so an override made after that copy would not reach it. The library works
 * out its user-preset flag once, at construction; later changes come in through setUserPreset.
 */
#include "bass/editor/GruntelPresetsPage.h"

#include "bass/processor/FactoryPresets.h"
#include "bass/processor/GruntelPresets.h"
#include "presetbrowser/FamilyWording.h"
#include "presetbrowser/Messages.h"

namespace qv::bass::bassui
{
const juce::StringArray& presetCategories()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const juce::StringArray categories { "bass", "reese", "log drums", "subs" };
    return categories;
}

juce::String presetCategory (const juce::String& name) { return bass::presetCategory (name); }

namespace
{
// "Move N presets to the Trash: A, B, C, D, E and 2 more?": the first five by their own names.
juce::String deletePickedQuestion (const presetbrowser::Wording& words, const juce::StringArray& paths, int factoryCount)
{
    juce::String text;
    if (paths.size() == 1)
    {
        text = presetbrowser::fill (words.deletePickedOne, { { "path", paths[0] } });
    }
    else
    {
        // Seven paths give the leaf names of the first five and then " and 2 more"; exactly five
        // give five names and no tail.
        juce::StringArray names;
        for (int i = 0; i < juce::jmin (paths.size(), 5); ++i)
            names.add (presetbrowser::leafName (paths[i]));
        text << "Move " << paths.size() << " presets to the Trash: " << names.joinIntoString (", ");
        if (paths.size() > 5)
            text << " and " << (paths.size() - 5) << " more";
        text << "?";
    }
    // Factory presets among the picked ones are reported in an added sentence, with its own
    // wording for exactly one. They are counted apart from paths.
    if (factoryCount > 0)
        text << " " << presetbrowser::fill (factoryCount == 1 ? words.factoryStaysOne : words.factoryStaysMany,
                                            { { "n", juce::String (factoryCount) } });
    return text;
}
} // namespace

presetbrowser::Traits presetTraits()
{
    presetbrowser::Traits t;
    t.store = presetStore();
    t.settingsName = "Gruntel";
    t.factoryNames = factoryPresetNames();
    t.categories = presetCategories();
    t.categoryOf = [] (const juce::String& name) { return presetCategory (name); };
    t.cleanName = [] (const juce::String& typed) { return cleanPresetPath (typed); };
    t.keys = { "f:all", "f:", "u:all", "u:" };
    t.openOnTopFolder = true;
    t.stepByDirectionFromNowhere = true;
    t.importShowsYours = true;
    t.importZone = true;
    t.layout.actionsTop = 314;
    t.layout.hintBox = { 24, 646, 856, 44 };

    auto& w = t.words;
    w = presetbrowser::familyWording ("gruntel");
    w.renameItem = "rename...";
    w.renamePresetMessage = "New name";
    w.renameRowTitle = "Rename preset";
    w.renameRowMessage = "New name";
    w.renameRefusedTitle = "Can't rename";
    w.renameRefusedMessage = "\"{name}\" is taken here, or the name can't be used.";
    w.unnamedPreset = "Preset";
    w.loadFailedMessage = "The file may be damaged or from another plugin.";
    w.factoryOnly = "factory presets can't be deleted: only yours";
    w.importTag = "import";
    w.importChoose = "CHOOSE FILES...";
    w.importDrop = "OR DROP THEM HERE";
    w.importNote = "FM + 3-OSC PRESETS  .FST\nFM BANKS  .FXP / .FXB\nGOES TO ITS OWN FOLDER";
    // The lambda outlives this function, so it holds the words by value: a reference to w would
    // point into the local t.
    const auto words = w;
    t.deletePickedQuestion = [words] (const juce::StringArray& paths, int factoryCount) {
        return deletePickedQuestion (words, paths, factoryCount);
    };
    return t;
}

PresetLibrary::PresetLibrary (GruntelProcessor& p) : ProcessorLibrary (p, p.presetService())
{
    // The loaded preset is a user file when it is no factory name but one of the user's presets.
    const auto name = p.getPresetName();
    // The factory test comes first, so a user preset that shares a factory name is not flagged as
    // the user's.
    setUserPreset (factoryIndexOf (name) < 0 && listUserPresets().contains (name));
}
} // namespace qv::bass::bassui
