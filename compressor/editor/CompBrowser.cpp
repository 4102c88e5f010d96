/*
 * Describes Squoval to the shared preset page: where presets are stored, what the factory table
 * offers and how the page words its messages. The family's wording comes first, a few phrases are
 * then replaced, and the finished set also serves the question asked before presets are deleted.
 */
#include "compressor/editor/CompBrowser.h"

#include "compressor/processor/FactoryPresets.h"
#include "compressor/processor/SquovalPresets.h"
#include "presetbrowser/FamilyWording.h"

namespace qv::compressor
{
juce::StringArray presetCategories() { return factoryTable().categories(); }

juce::String categoryOf (const juce::String& name) { return factoryTable().categoryOf (name); }

presetbrowser::Traits browserTraits()
{
    presetbrowser::Traits t;
    t.store = presetStore();
    t.settingsName = "Squoval";
    t.factoryNames = factoryTable().names();
    t.categories = presetCategories();
    t.categoryOf = [] (const juce::String& name) { return categoryOf (name); };
    t.keys = { "f:all", "f:", "u:all", "u:" };
    // Assigns the whole wording, so it has to come before the single phrases changed below or it
    // would overwrite them.
    t.words = presetbrowser::familyWording ("squoval");
    // On the pink, one near-black ink reads in either look (the dark look's grey turns murky there).
    t.lightInkOnAccent = t.darkInkOnAccent = juce::Colour (0xff221a1e);
    t.words.savedTo = "exported {name} to {folder}";
    t.words.factoryOnly = "factory presets can't be deleted: only yours";
    t.words.deletedOne = "{n} preset to the Trash";
    t.words.deletedMany = "{n} presets to the Trash";
    t.words.deletedFactoryStaysOne = ". {n} factory one stays";
    t.words.deletedFactoryStaysMany = ". {n} factory ones stay";

    // The question names every picked path on one line, the factory rows after it.
    t.deletePickedQuestion = [words = t.words] (const juce::StringArray& paths, int factory)
    {
        // words is a copy taken after those changes, so the callback does not depend on the local
        // t. One path uses the singular phrase; paths a and b give "Move 2 presets to the Trash:
        // a, b?".
        auto text = paths.size() == 1
                        ? presetbrowser::fill (words.deletePickedOne, { { "path", paths[0] } })
                        : presetbrowser::fill ("Move {n} presets to the Trash: {paths}?",
                                               { { "n", juce::String (paths.size()) }, { "paths", paths.joinIntoString (", ") } });
        // Picked factory presets add a sentence, singular for 1 and plural from 2; with 0 the
        // question stands alone.
        if (factory > 0)
            text << " " << presetbrowser::fill (factory == 1 ? words.factoryStaysOne : words.factoryStaysMany, { { "n", juce::String (factory) } });
        return text;
    };
    return t;
}
} // namespace qv::compressor
