#pragma once

// presetbrowser::Library, what the shared preset page asks of a product's processor: the
// loaded preset's name and kind, its edit state, the remembered "your last edit", loading,
// saving and copying presets. A product implements it over its processor (a small adapter in
// the product's editor folder) and hands it to presetbrowser::PresetPage.
//
// Every operation reports failure by its result and shows nothing itself; the page shows the
// messages.
//
// Threading: message thread only, like the page.

#include <juce_core/juce_core.h>

namespace qv::presetbrowser
{
class Library
{
public:
    virtual ~Library() = default;

    /** The loaded preset: a factory name, a user preset's relative name, or any other text. */
    virtual juce::String presetName() const = 0;
    virtual void setPresetName (const juce::String& name) = 0;

    /** Whether the loaded preset is one of the user's files. Products that keep the flag in
        their processor override both; the default keeps it here. */
    virtual bool isUserPreset() const { return userFlag; }
    virtual void setUserPreset (bool isUser) { userFlag = isUser; }

    /** The sound differs from the loaded preset (the edit guard's answer). */
    virtual bool isEdited() = 0;

    /** The remembered edit: whether one is held, the preset it was made on, and the count of
        edits remembered so far (the page announces each new one). */
    virtual bool hasLastEdit() const = 0;
    virtual juce::String lastEditName() const = 0;
    virtual int keptEditCount() const = 0;

    /** Swaps the sound with the remembered edit; false when none is held. */
    virtual bool restoreLastEdit() = 0;

    /** Makes a factory preset the current program (one undo step). */
    virtual void loadFactoryPreset (int index) = 0;
    /** Loads a user preset file; false (and nothing changed) when it cannot be read. */
    virtual bool loadUserPreset (const juce::String& relName) = 0;
    /** Writes the sound under the (cleaned) name and makes it the loaded preset's name. */
    virtual bool savePreset (const juce::String& relName) = 0;
    /** Why the last failed savePreset could not write ("the disk is full"); empty when unknown. */
    virtual juce::String saveFailure() const { return {}; }
    /** Copies (or moves) a factory or user preset into folder under a free name: the new
        relative name, or empty on failure. A move onto its own folder answers its own name. */
    virtual juce::String copyPresetToFolder (int factoryIndex, const juce::String& relName, const juce::String& folder,
                                             bool move) = 0;

    /** Renames a user preset file (the name inside it too, where the product keeps one); false
        (and nothing changed) when the new name is taken or unusable. Products whose page offers
        no row rename keep the default. */
    virtual bool renamePreset (const juce::String& oldRelName, const juce::String& newRelName)
    {
        juce::ignoreUnused (oldRelName, newRelName);
        return false;
    }

private:
    bool userFlag = false;
};
} // namespace qv::presetbrowser
