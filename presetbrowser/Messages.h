#pragma once

// The page's composite sentences: questions and reports whose shape depends on counts. The
// fragments are the product's wording (Traits.h); the shape is the family's.
//
// Threading: plain functions, message thread only.

#include "presetbrowser/Traits.h"

#include <vector>

namespace qv::presetbrowser
{
/** A folder as the messages name it: the user word ("yours") for the top level, else its leaf. */
juce::String folderShown (const Wording& words, const juce::String& folder);

/** One preset put into a folder: its name, whether it was moved (else copied), whether it worked. */
struct PutResult
{
    juce::String name;
    bool moved = false;
    bool ok = false;
};

/** "moved X to F" / "copied X to F" / "couldn't put X in F" for one row; for several "moved n, copied
    m to F (k couldn't)" with each part present only when it applies. */
juce::String moveReport (const Wording& words, const std::vector<PutResult>& results, const juce::String& folder);

/** The confirmation of deleting picked presets (family form unless the traits give their own). */
juce::String deletePickedQuestion (const Traits& traits, const juce::StringArray& paths, int factoryCount);

/** The report after deleting picked presets; the factory rows that were picked too are named
    only where the wording has a sentence for them. */
juce::String deletePickedReport (const Traits& traits, int deleted, int failed, int factoryCount = 0);

/** "Move "F" (and its n presets) to the Trash?" */
juce::String deleteFolderQuestion (const Wording& words, const juce::String& folder, int count);

/** "n presets imported, into yours", or the nothing-found sentence for 0. */
juce::String importReport (const Wording& words, int count);

/** "1 picked" / "n picked: drag them onto a folder". */
juce::String pickedStatus (const Wording& words, int count);
} // namespace qv::presetbrowser
