/*
 * Turns a drag over the panel into one lit target and a drop into loaded sounds, kits or presets.
 * Each hover move writes its result into the views, and filesDropped reads the key back from the
 * strip's dropKey instead of working it out from the drop's own coordinates. Text drags become
 * file paths and then take the same route. Sound names found in a text wait in a queue, with the
 * key held in lookupKey, until the last answer is in; the files found are then loaded in one go.
 */
#include "sampler/editor/drops/PanelDrops.h"

#include "sampler/drops/HostDrops.h"
#include "sampler/editor/Palettes.h"
#include "sampler/editor/drops/ClipWriter.h"
#include "sampler/editor/drops/DropArea.h"
#include "sampler/editor/drops/DropKinds.h"
#include "sampler/editor/drops/PanelRefresh.h"
#include "sampler/editor/keys/KeyStrip.h"
#include "sampler/editor/keys/WaveView.h"
#include "sampler/processor/DropService.h"
#include "sampler/processor/KitFileService.h"
#include "sampler/processor/KitSamples.h"
#include "sampler/processor/UserFolders.h"

namespace qv::sampler
{
namespace
{
/** Shown within the panel, whether or not the panel itself is on the screen yet. */
bool visibleWithin (const juce::Component& c, const juce::Component& panel)
{
    // The walk stops at the panel without testing the panel's own visibility. If c lies outside
    // the panel, the walk runs out of parents and isParentOf then answers false.
    for (auto* at = &c; at != nullptr && at != &panel; at = at->getParentComponent())
        if (! at->isVisible())
            return false;
    return panel.isParentOf (&c);
}

} // namespace

PanelDrops::PanelDrops (TembrixFrame& p) : panel (p) {}
PanelDrops::~PanelDrops() = default;

KeyStrip* PanelDrops::keyStrip() const { return panel.keyStrip(); }
WaveView* PanelDrops::waveView() const { return panel.waveView(); }
DropArea* PanelDrops::dropArea() const { return panel.dropArea(); }

bool PanelDrops::canRead (const juce::File& f) const { return panel.services().samples().loader().canReadFile (f); }

bool PanelDrops::isInterestedInFileDrag (const juce::StringArray& files)
{
    return dropui::acceptsAny (files, [this] (const juce::File& f) { return canRead (f); });
}

void PanelDrops::fileDragMove (const juce::StringArray& files, int x, int y)
{
    // These defaults mean nothing is lit, so a move with files that don't qualify also clears what
    // an earlier move lit. When the files do qualify, either key is 0 or more or area is true, not
    // both.
    int key = -1;
    bool area = false;
    auto* strip = keyStrip();
    if (dropui::lightsUp (files, [this] (const juce::File& f) { return canRead (f); }))
    {
        area = true;
        if (strip != nullptr && visibleWithin (*strip, panel.frameComponent()))
        {
            // x and y are in the frame component's coordinates, so they are converted before the
            // strip is asked for a key. A point inside the strip with no key under it falls back
            // to lighting the area.
            const auto p = strip->getLocalPoint (&panel.frameComponent(), juce::Point<int> (x, y));
            if (strip->getLocalBounds().contains (p))
            {
                key = strip->keyAt (p.toFloat());
                area = key < 0;
            }
        }
    }
    // Moves arrive continually during a drag, so each view is touched and repainted only when its
    // state differs from the new one.
    if (strip != nullptr && strip->dropKey != key)
    {
        strip->dropKey = key;
        strip->repaint();
    }
    if (dropArea() != nullptr && dropArea()->lit != area)
    {
        dropArea()->lit = area;
        dropArea()->retime();
        dropArea()->repaint();
    }
    if (auto* wave = waveView(); wave != nullptr && wave->dragOver != area)
    {
        wave->dragOver = area;
        wave->repaint();
    }
}

void PanelDrops::fileDragExit (const juce::StringArray&)
{
    if (auto* strip = keyStrip())
    {
        strip->dropKey = -1;
        strip->repaint();
    }
    if (dropArea() != nullptr)
    {
        dropArea()->lit = false;
        dropArea()->retime();
        dropArea()->repaint();
    }
    if (auto* wave = waveView())
    {
        wave->dragOver = false;
        wave->repaint();
    }
}

void PanelDrops::filesDropped (const juce::StringArray& files, int, int)
{
    auto* strip = keyStrip();
    // The key has to be read before fileDragExit, which resets dropKey to -1.
    const int key = strip != nullptr ? strip->dropKey : -1;
    fileDragExit (files);
    loadDroppedFiles (files, key);
}

void PanelDrops::loadDroppedFiles (const juce::StringArray& files, int key)
{
    // A kit dropped by itself is loaded as the kit it is, not taken apart into its sounds.
    if (files.size() == 1)
        if (const auto kit = dropui::droppedKit (kitui::audioBehindAsd (files[0])); kit != juce::File())
        {
            loadDroppedKit (kit);
            return;
        }
    const auto sorted = dropui::sortDrop (files, [this] (const juce::File& f) { return canRead (f); });
    if (! sorted.presets.isEmpty())
        importPresets (sorted.presets);
    // A mixed drop imports its presets and goes on to load its sounds. A drop without sounds ends
    // here, leaving the status and the zones as they are.
    if (sorted.sounds.isEmpty())
        return;
    if (panel.services().drops().addDroppedFiles (sorted.sounds, key))
    {
        // juce::File expects an absolute path, so anything else becomes an empty File and gets no
        // message. Several files or a folder likewise load without a "loading" status from here.
        const juce::File one (sorted.sounds.size() == 1 && juce::File::isAbsolutePath (sorted.sounds[0]) ? sorted.sounds[0] : juce::String());
        if (one != juce::File() && one.existsAsFile() && canRead (one))
            panel.showStatus ("loading " + one.getFileName() + (key >= 0 ? " onto " + kitui::noteName (juce::jmin (key, 127)) : juce::String()),
                              6000);
    }
    else
    {
        panel.showStatus ("we can't read that", 6000);
    }
    refreshZoneControls (panel);
}

void PanelDrops::loadDroppedKit (const juce::File& folder)
{
    const auto name = folder.getFileName();
    // One of the user's own kits keeps its name among them, so saving it again saves it in place.
    const auto userKits = kits::userKitsFolder();
    // The label is a path with forward slashes on every platform. A kit at Drums/Dusty below the
    // user's kits is labelled "Drums/Dusty"; one at Packs/Tape somewhere else gets just its parent
    // and itself, "Packs/Tape".
    const auto label = folder.isAChildOf (userKits) ? folder.getRelativePathFrom (userKits).replaceCharacter ('\\', '/')
                                                    : folder.getParentDirectory().getFileName() + "/" + name;
    if (! panel.services().kitFiles().loadKit (folder, label))
        panel.showStatus ("couldn't load that kit: the file may be damaged", 6000);
    else
        panel.showStatus ("loaded " + name, 6000);
    refreshZoneControls (panel);
}

void PanelDrops::importPresets (const juce::StringArray& files)
{
    // The preset overlay's own import, so a drop reports as its import button does and its
    // bundles go in on the overlay's thread, one install after another.
    juce::Array<juce::File> items;
    for (const auto& p : files)
        items.add (juce::File (p));
    panel.importPresets (items);
}

//==============================================================================
bool PanelDrops::isInterestedInTextDrag (const juce::String& text)
{
    // Names alone are enough to show interest, since their files are looked for only after the
    // drop.
    if (! dawdrop::parseTextDrop (text).isEmpty())
        return true;
    const auto files = kitui::filesInText (text);
    return ! files.isEmpty() && isInterestedInFileDrag (files);
}

void PanelDrops::textDragMove (const juce::String& text, int x, int y)
{
    if (! dawdrop::parseTextDrop (text).isEmpty())
    {
        // The service's sound has no file yet: a name that does not exist reads as one to come.
        fileDragMove ({ dawdrop::droppedFolder().getChildFile ("promised.wav").getFullPathName() }, x, y);
        return;
    }
    fileDragMove (kitui::filesInText (text), x, y);
}

void PanelDrops::textDragExit (const juce::String&) { fileDragExit ({}); }

void PanelDrops::textDropped (const juce::String& text, int x, int y)
{
    const auto names = dawdrop::parseTextDrop (text);
    if (! names.isEmpty())
    {
        auto* strip = keyStrip();
        // The answers come after the highlight has been cleared, so the key is kept here for
        // loadDroppedFiles to use later.
        lookupKey = strip != nullptr ? strip->dropKey : -1;
        fileDragExit ({});
        panel.showStatus ("finding " + names[0] + " on your mac...", 6000);
        wanted = names;
        found.clear();
        missing.clear();
        lookUpNext();
        return;
    }
    juce::StringArray files;
    juce::String clipProblem;
    // One deadline for all the drop's clips: a region left unwritten loads its whole source.
    const auto clipsDue = kitui::clipsDeadline();
    for (const auto& region : dawdrop::parseVstXml (text))
        if (const auto clip = kitui::writeClip (region, &clipProblem, clipsDue); clip.isNotEmpty())
            files.add (clip);
    // The paths in the text are used only when no region produced a clip, so a clip and its source
    // are not both added by this method.
    if (files.isEmpty())
        files = kitui::filesInText (text);
    // filesDropped clears the highlight itself; with nothing to load it has to be cleared here.
    if (files.isEmpty())
        fileDragExit ({});
    else
        filesDropped (files, x, y);
    // Set after filesDropped, so that the loading message doesn't replace it.
    if (clipProblem.isNotEmpty()) // the whole file loads instead, and the status says why
        panel.showStatus ("couldn't write the clip: " + clipProblem, 6000);
}

void PanelDrops::lookUpNext()
{
    // The queue is finished. With two names wanted, one found and one not, the found file is
    // loaded first and then the status names the missing one, replacing the loading message. When
    // several are missing, the status names the first.
    if (wanted.isEmpty())
    {
        if (! found.isEmpty())
            loadDroppedFiles (found, lookupKey);
        if (! missing.isEmpty())
            panel.showStatus (missing[0] + " isn't on your mac yet. drag it into your song first, or get it in the splice app, then drag it here",
                              6000);
        return;
    }
    const auto name = wanted[0];
    // The worker belongs to this object: an answer that arrives after it is gone is dropped.
    lookup.find (name, [this, name] (const juce::File& file) {
        // The name leaves the queue only when its answer arrives, which keeps isLookingUp true in
        // the meantime. It must go before lookUpNext runs again, or the same name would be looked
        // for once more.
        wanted.remove (0);
        if (file.existsAsFile())
            found.add (file.getFullPathName());
        else
            missing.add (name);
        lookUpNext();
    });
}
} // namespace qv::sampler
