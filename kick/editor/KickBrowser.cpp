#include "kick/editor/KickBrowser.h"

#include "kick/processor/FactoryPresets.h"
#include "presetbrowser/FamilyWording.h"

namespace qv::kick
{
presetbrowser::Traits browserTraits()
{
    presetbrowser::Traits t;
    t.store = presets::Store::forProduct ("Thumpora");
    t.settingsName = "Thumpora";
    t.factoryNames = factoryPresetNames();
    t.categories = { "tight", "boom", "punch", "thud", "styles" };
    t.categoryOf = [] (const juce::String& name) { return presetCategory (name); };
    t.keys = { "f:all", "f:", "u:all", "u:" };
    t.words = presetbrowser::familyWording ("thumpora");
    return t;
}
} // namespace qv::kick
