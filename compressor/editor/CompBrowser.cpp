#include "compressor/editor/CompBrowser.h"

#include "compressor/processor/FactoryPresets.h"
#include "compressor/processor/SquovalPresets.h"
#include "presetbrowser/FamilyWording.h"

namespace qv::compressor
{
juce::StringArray presetCategories() { return presetbrowser::categoriesInOrder (factoryPresets()); }

juce::String categoryOf (const juce::String& name) { return presetbrowser::categoryIn (factoryPresets(), name); }

presetbrowser::Traits browserTraits()
{
    presetbrowser::Traits t;
    t.store = presetStore();
    t.settingsName = "Squoval";
    t.factoryNames = factoryNames();
    t.categories = presetCategories();
    t.categoryOf = [] (const juce::String& name) { return categoryOf (name); };
    t.keys = { "f:all", "f:", "u:all", "u:" };
    t.words = presetbrowser::familyWording ("squoval");
    t.words.savedTo = "exported {name} to {folder}";
    return t;
}
} // namespace qv::compressor
