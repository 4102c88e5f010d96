// The bass panel's presets view: the family's preset page mounted over the panel, the file
// drops (preset files into the library, FM and 3-osc files to the engine's import), the import
// zone and the import overlay. Message thread only.

#include "bass/editor/GruntelPanel.h"

#include "bass/processor/GruntelPresets.h"
#include "platform/Folders.h"
#include "presetbrowser/Files.h"

namespace qv::bass
{
namespace
{
// Semicolon-separated, the form hasFileExtension takes, so the drag test can append ";vdpreset" to
// the same list.
constexpr const char* fmExtensions = "fst;fxp;fxb";

// Looks through the files presetbrowser::filesBelow finds and stops at the first match. A mixed
// drop uses this to choose which folders also go to the FM import.
bool holdsFmFiles (const juce::File& folder)
{
    for (const auto& f : presetbrowser::filesBelow (folder))
        if (f.hasFileExtension (fmExtensions))
            return true;
    return false;
}

// Paths that are not absolute are left out, since juce::File expects a full path. The result can
// therefore be shorter than the input, or empty.
juce::Array<juce::File> filesOf (const juce::StringArray& paths)
{
    juce::Array<juce::File> files;
    for (const auto& p : paths)
        if (juce::File::isAbsolutePath (p))
            files.add (juce::File (p));
    return files;
}
} // namespace

juce::String& GruntelPanel::lastFmImportFolder()
{
    // A function static: every panel in the process shares this folder. It is empty until the
    // first FM import and is not saved here.
    static juce::String folder;
    return folder;
}

void GruntelPanel::mountPresets()
{
    presetPage.mountIn (*this);
    presetPage.onOpenChanged = [this] (bool open) {
        // The view changes only when it disagrees with the page: opening selects presets, closing
        // goes back to lastView. When the two already agree, a new layout and a repaint are
        // enough.
        if (open != (view == presets))
            setView (open ? int (presets) : lastView);
        else
        {
            resized();
            repaint();
        }
    };
    presetPage.onPresetLoaded = [this] { refreshMacroMapping(); };
    // The event arrives in another component's coordinates, so it is converted to the panel's
    // before the panel's own mouseUp reads its position.
    presetPage.onBackgroundMenu = [this] (const juce::MouseEvent& e) { mouseUp (e.getEventRelativeTo (this)); };
    presetPage.onImportZone = [this] (const juce::MouseEvent& e) {
        if (e.mods.isShiftDown())
            presetPage.pickPresetsToImport();
        else
            showImportOverlay();
    };
    presetPage.onStatusChanged = [this] { repaint (hintBox); };
    // importFmPresets imports through this function object and not through the processor directly,
    // so it has to be set before an import can bring anything in.
    importFm = [this] (const juce::Array<juce::File>& items) { return processor.importPresets (items); };
}

void GruntelPanel::unmountPresets()
{
    // The overlay uses the panel's look, set by pointer in showImportOverlay, so it must not
    // outlive the panel.
    importOverlay.reset();
    presetPage.unmountFrom (*this);
}

void GruntelPanel::layoutPresets()
{
    const bool open = presetPage.layOver (*this);
    // The meter is brought to the front after the page is laid over the panel; the other way round
    // the page would cover it.
    if (open)
    {
        meter.setBounds (900, 652, 196, 34);
        meter.setVisible (true);
        meter.toFront (false);
    }
    if (importOverlay != nullptr)
    {
        // Leaves 40 units at each side and 30 above and below. A panel not yet sized gets 0 and
        // not a negative size: width 60 would otherwise give -20.
        importOverlay->setBounds (40, 30, juce::jmax (getWidth() - 80, 0), juce::jmax (getHeight() - 60, 0));
        importOverlay->toFront (false);
    }
}

void GruntelPanel::tickPresets()
{
    presetPage.setHint (hint);
    presetPage.tick();
}

//==============================================================================
bool GruntelPanel::isInterestedInFileDrag (const juce::StringArray& files)
{
    // One usable item is enough to accept the whole drag. A folder is accepted without a look
    // inside; filesDropped does that search once the drop happens.
    for (const auto& f : filesOf (files))
        if (f.isDirectory() || f.hasFileExtension (juce::String (fmExtensions) + ";vdpreset"))
            return true;
    return false;
}

void GruntelPanel::filesDropped (const juce::StringArray& files, int, int)
{
    const auto items = filesOf (files);
    bool anyPreset = false;
    for (const auto& item : items)
    {
        if (item.isDirectory())
        {
            // Once a preset has been found the flag stays true, and the extension test is skipped
            // for the remaining files.
            for (const auto& f : presetbrowser::filesBelow (item))
                anyPreset = anyPreset || f.hasFileExtension ("vdpreset");
        }
        else
        {
            anyPreset = anyPreset || item.hasFileExtension ("vdpreset");
        }
    }

    // With no preset of our own in the drop, the entire list goes to the FM import, including
    // folders in which nothing was recognised.
    if (! anyPreset)
    {
        importFmPresets (files);
        return;
    }

    // In a mixed drop the preset importer gets all the items, and the FM import gets only those
    // that hold FM files. A folder with both a .vdpreset and a .fst file therefore goes to both.
    presetPage.importPresets (items);
    juce::StringArray fm;
    for (const auto& item : items)
        if (item.isDirectory() ? holdsFmFiles (item) : item.hasFileExtension (fmExtensions))
            fm.add (item.getFullPathName());
    if (! fm.isEmpty())
        importFmPresets (fm);
}

void GruntelPanel::importFmPresets (const juce::StringArray& paths)
{
    const auto items = filesOf (paths);
    if (items.isEmpty())
        return;
    const auto& firstItem = items.getFirst();
    // A folder is remembered as itself, a file by the folder it lies in. This happens before the
    // import, so the place is kept even when nothing could be imported.
    lastFmImportFolder() = (firstItem.isDirectory() ? firstItem : firstItem.getParentDirectory()).getFullPathName();

    // With no import function set, a default result stands in and the rest of the method still
    // runs.
    const auto result = importFm ? importFm (items) : ImportResult();
    const int count = result.count;
    const auto& first = result.first;
    if (count > 0)
        presetLibrary.setUserPreset (true); // the preset now playing is one of the imported files

    presetPage.setStatus (importStatusText (result), 9000);
    presetPage.updatePresetName();
    refreshMacroMapping();
    if (count > 0)
    {
        // Shows the user where the import went. If first is "Bank/Lead" and is listed among the
        // user presets, the group becomes "u:Bank"; a name without a folder, or one not listed,
        // selects "u:all". The group is set before rebuildRows so the new rows are built for it.
        auto group = juce::String ("u:all");
        if (first.containsChar ('/') && listUserPresets().contains (first))
            group = "u:" + first.upToFirstOccurrenceOf ("/", false, false);
        presetPage.selectedGroup = group;
    }
    presetPage.rebuildRows();
    repaint();
}

void GruntelPanel::showImportOverlay()
{
    // Before the first import the remembered path is empty, and the folder may have been removed
    // since. In both cases isDirectory is false and the documents folder is used.
    const juce::File remembered (juce::File::isAbsolutePath (lastFmImportFolder()) ? lastFmImportFolder() : juce::String());
    const auto start = remembered.isDirectory() ? remembered : platform::documentsFolder();

    importOverlay = std::make_unique<ImportOverlay> (start);
    importOverlay->setLookAndFeel (&look);
    juce::Component::SafePointer<GruntelPanel> safe (this);
    // Serves only to tell this overlay from a later one; the pointer is compared in
    // closeImportOverlayLater and not dereferenced there.
    auto* shown = importOverlay.get();
    importOverlay->onCancel = [safe, shown] {
        if (safe != nullptr)
            safe->closeImportOverlayLater (shown);
    };
    importOverlay->onImport = [safe, shown] (const juce::Array<juce::File>& files) {
        if (safe == nullptr)
            return;
        juce::StringArray paths;
        for (const auto& f : files)
            paths.add (f.getFullPathName());
        // The paths have been copied out by now, so the import does not depend on the overlay.
        // Closing comes after it and is deferred.
        safe->importFmPresets (paths);
        safe->closeImportOverlayLater (shown);
    };
    addAndMakeVisible (*importOverlay);
    resized();
}

void GruntelPanel::closeImportOverlayLater (const ImportOverlay* which)
{
    // Only the overlay that asked goes: one opened again meanwhile stays.
    juce::Component::SafePointer<GruntelPanel> safe (this);
    // The request comes from inside the overlay's own callback. Destroying the overlay at once
    // would also destroy the function that is still running, so this waits for the message loop.
    // The panel may be gone by then, hence the safe pointer.
    juce::MessageManager::callAsync ([safe, which] {
        if (safe != nullptr && safe->importOverlay != nullptr && safe->importOverlay.get() == which)
        {
            safe->importOverlay.reset();
            safe->repaint();
        }
    });
}
} // namespace qv::bass
