#pragma once

// The feels and grooves library of the step view: the feels menu behind SWING (plain swing, the
// built-in feels, the user's feel files, a groove file's feel brought in, the current feel saved),
// the grooves menu behind GROOVE (built-in, the user's and the packs' grooves and groove kits, how
// a picked groove lands, saving the pattern as a groove or a groove kit, a MIDI drum file brought
// in), and the drops: a groove file anywhere gives a feel, sounds on a row replace its sound and
// sounds below the rows make new rows.
//
// Every list is read from disk when its menu opens. Menus, prompts and file choosers answer later;
// each answer first checks that the view still exists.
//
// Threading: message thread only.

#include "steps/GrooveList.h"
#include "steps/Step.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <memory>
#include <vector>

namespace qv::sampler
{
class StepsView;

namespace steplib
{
/** The typed name trimmed, made a legal file name, trimmed again and cut to 60 characters. */
juce::String feelFileName (const juce::String& typed);
/** "Feels" inside the grooves folder. */
juce::File feelsFolder();
/** The sampler setting "grooveLoad" reads "kit": a picked groove brings its own sounds. */
bool grooveLoadBringsSounds();
/** The feel of the plain pattern swing: the odd sixteenths later by 2 x p / 100 - 1. */
steps::Feel plainSwingFeel (float swing);
bool isGrooveFile (const juce::String& path);
} // namespace steplib

class StepsLibrary
{
public:
    static constexpr int maxFeelFiles = 900, idsPerSource = 1000, groovesBase = 1000, overflowBase = 4000;

    explicit StepsLibrary (StepsView& v) : view (v) {}

    void showFeelMenu (juce::PopupMenu& menu);
    void applyFeelMenu (int itemId);
    void showGrooveMenu (juce::PopupMenu& menu);
    void applyGrooveMenu (int itemId);
    void installFeel (const steps::Feel& feel);
    bool saveFeel (const juce::String& name);
    void feelNameTyped (const juce::String& typed);
    bool importGrooveFeel (const juce::File& file);
    void saveGrooveNamed (const juce::String& typed, bool asKit);
    void saveGrooveNow (const juce::String& name, bool asKit);
    void collectGrooveEntries (int source);
    void addDroppedSounds (const juce::StringArray& paths, int target);

    bool interestedIn (const juce::DragAndDropTarget::SourceDetails&) const;
    bool interestedIn (const juce::StringArray& files) const;
    void dropped (const juce::DragAndDropTarget::SourceDetails&);
    void dropped (const juce::StringArray& paths, juce::Point<int> at);

    juce::StringArray feelFiles;
    std::vector<steps::GrooveEntry> grooveEntries;
    std::map<int, size_t> grooveMenuIds;
    std::unique_ptr<juce::FileChooser> fileChooser;

private:
    void status (const juce::String& text) const;
    void chooseFile (const juce::String& title, const juce::String& patterns, std::function<void (const juce::File&)> then);

    StepsView& view;
};
} // namespace qv::sampler
