/*
 * Fills in the traits the shared preset page works from: where presets are stored, the factory
 * names and categories, the colours and the wording. browserTraits() builds one struct and returns
 * it by value. Both category functions ask the factory table, so the list of categories and each
 * preset's place in it come from one source.
 */
#include "ducker/editor/NebbitBrowser.h"

#include "ducker/processor/NebbitParameters.h"
#include "presetbrowser/FamilyWording.h"

namespace qv::ducker
{
juce::StringArray presetCategories() { return factoryTable().categories(); }

juce::String categoryOf (const juce::String& name) { return factoryTable().categoryOf (name); }

presetbrowser::Traits browserTraits()
{
    presetbrowser::Traits t;
    t.store = { presetsFolder(), ".nbpreset" };
    t.settingsName = "Nebbit";
    t.factoryNames = factoryPresetNames();
    t.categories = presetCategories();
    t.categoryOf = [] (const juce::String& name) { return categoryOf (name); };
    t.keys = { "f:all", "f:", "u:all", "u:" };
    t.words = presetbrowser::familyWording ("nebbit");
    // The chosen folder row takes the compressor's page's near-black ink in either look; the
    // playing row keeps the palette's background.
    t.lightInkOnAccent = t.darkInkOnAccent = juce::Colour (0xff221a1e);
    t.playingRowOnBackground = true;
    // These lines must stay below the familyWording() assignment, which replaces the whole of
    // words and would wipe them out.
    t.words.factoryOnly = "factory presets can't be deleted: only yours";
    t.words.keptEdit = "your edits to {name} are kept at the top of the presets";
    t.words.deletePickedTitleOne = "Delete {n} preset";
    t.words.deletePickedTitle = "Delete {n} presets";

    // The question lists each path on its own line and keeps the factory count apart.
    t.deletePickedQuestion = [words = t.words] (const juce::StringArray& paths, int factory)
    {
        juce::String text;
        if (paths.size() == 1)
        {
            text = "Move \"" + paths[0] + "\" to the Trash?";
        }
        else
        {
            // At most eight paths are spelled out, which bounds the question's height: ten paths
            // give eight lines and "and 2 more", while exactly eight give no such line.
            constexpr int listed = 8;
            text = "Move these " + juce::String (paths.size()) + " presets to the Trash?\n\n";
            for (int i = 0; i < juce::jmin (listed, paths.size()); ++i)
                text << paths[i] << "\n";
            if (paths.size() > listed)
                text << "and " << (paths.size() - listed) << " more\n";
        }
        // With several paths the text already ends in a line break, so one more leaves a blank
        // line before the factory count; a single path continues on the same line, as in "to the
        // Trash? 1 factory one stays."
        if (factory > 0)
            text << (paths.size() == 1 ? " " : "\n") << factory << " factory " << (factory == 1 ? "one stays" : "ones stay")
                 << ".";
        return text;
    };
    return t;
}
} // namespace qv::ducker
