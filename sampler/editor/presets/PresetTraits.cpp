/*
 * Builds the settings that fit the shared preset page to this sampler. The factory table supplies
 * the names and categories; the callbacks for labels and bundles go to the kit code with the two
 * user folders as they were when presetTraits ran.
 */
#include "sampler/editor/presets/PresetTraits.h"

#include "presetbrowser/FamilyWording.h"
#include "sampler/kits/Bundles.h"
#include "sampler/kits/PresetFiles.h"
#include "sampler/processor/FactoryPresets.h"
#include "sampler/processor/UserFolders.h"

namespace qv::sampler::presetui
{
const juce::StringArray& presetCategories()
{
    static const juce::StringArray categories { "keys", "pads", "leads", "beats", "lo-fi" };
    return categories;
}

juce::String categoryOf (const juce::String& name)
{
    // A negative index means the name isn't in the table, as with a user's own preset, and must
    // not reach the lookup below.
    const int index = factoryTable().indexOf (name);
    return index >= 0 ? factoryTable()[index].category : juce::String ("keys");
}

juce::StringArray factoryPresetNames()
{
    // The library's constructor and the page's traits both use this list, so they agree on which
    // names are factory ones.
    return factoryTable().names();
}

presetbrowser::Traits presetTraits()
{
    presetbrowser::Traits t;
    // Both folders are captured by value below, because the callbacks run after this function has
    // returned.
    const auto presetsRoot = kits::userPresetsFolder();
    const auto kitsRoot = kits::userKitsFolder();
    t.store = kits::presetStore (presetsRoot);
    t.settingsName = "Tembrix";
    t.factoryNames = factoryPresetNames();
    t.categories = presetCategories();
    t.categoryOf = [] (const juce::String& name) { return categoryOf (name); };
    t.cleanName = [] (const juce::String& typed) { return presets::cleanFolderPath (typed); };
    t.keys = { "f:all", "f:", "u:all", "u:" };
    // A preset saved without its kit keeps whatever sounds are loaded: the list says so.
    t.userLabel = [presetsRoot] (const juce::String& rel) {
        // An empty label marks a preset that has its kit. PresetRoom::reportLoaded makes the same
        // test after a load.
        return kits::presetHasKit (presetsRoot, rel) ? juce::String() : juce::String ("settings only");
    };
    t.bundles.extension = ".tembrix";
    t.bundles.write = [presetsRoot, kitsRoot] (const juce::StringArray& names, const juce::File& target) {
        return kits::exportBundle (names, target, presetsRoot, kitsRoot);
    };
    t.bundles.install = [presetsRoot, kitsRoot] (const juce::File& bundle, juce::String& problem, const std::atomic<bool>& stop) {
        // The problem text and the stop flag go on by address, so the install works with the
        // caller's own objects.
        return kits::installBundle (bundle, presetsRoot, kitsRoot, &problem, &stop);
    };

    // The sampler's panel is 830 high: the folder column and the list take the extra room, the
    // hint line sits at the panel's foot.
    auto& l = t.layout;
    l.pageTop = 110;
    l.height = 830;
    l.boxesBottom = 742;
    // The box ends at 786 + 44 = 830, the page height set above, so the two change together.
    l.hintBox = { 24, 786, 1072, 44 };

    auto& w = t.words;
    // This assignment replaces every word, so the sampler's own texts must come after it.
    w = presetbrowser::familyWording ("tembrix");
    w.rowHelp = "click: load | double-click: load and close | drag to a folder | right-click: more";
    w.helpText = "PRESETS BRING THEIR SOUNDS AND EVERY SETTING.\n\nMAKE A FOLDER, THEN DRAG ANY PRESET ONTO IT.\n\n"
                 "RIGHT-CLICK A PRESET OR FOLDER FOR MORE.";
    w.newFolderWithPreset = {};
    t.lightInkOnAccent = juce::Colour (0xff2b2824);
    return t;
}
} // namespace qv::sampler::presetui
