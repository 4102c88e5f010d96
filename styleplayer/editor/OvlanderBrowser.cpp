#include "styleplayer/editor/OvlanderBrowser.h"

#include "presetbrowser/FamilyWording.h"
#include "styleplayer/processor/OvlanderPresetFiles.h"
#include "styleplayer/processor/OvlanderPresets.h"

namespace qv::styleplayer
{
presetbrowser::Traits browserTraits()
{
    presetbrowser::Traits t;
    t.store = presetStore();
    t.settingsName = "Ovlander";
    t.factoryNames = factoryTable().names();
    for (const auto& s : styleNames())
        t.categories.add (s.toLowerCase());
    t.categoryOf = [] (const juce::String& name) { return factoryTable().categoryOf (name); };
    t.cleanName = [] (const juce::String& typed) { return safeRelativePath (typed); };
    t.keys = { "f:all", "f:", "u:all", "u:" };
    t.words = presetbrowser::familyWording ("ovlander");
    t.words.searchEmpty = "SEARCH PRESETS AND PROGRESSIONS";
    t.layout.helpTop = 500; // the import button sits above the help
    t.lastEditDuringSearch = false; // a search lists what matches it, nothing else
    t.lightInkOnAccent = juce::Colour (0xff1f2a28); // white would fade on the light look's teal
    return t;
}
} // namespace qv::styleplayer
