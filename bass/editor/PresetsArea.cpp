// The presets area: the family's preset page mounted over the frame, the file drops, the import
// zone and the import overlay. Message thread only.

#include "bass/editor/PresetsArea.h"

#include "bass/processor/GruntelPresets.h"
#include "platform/Folders.h"
#include "presetbrowser/Files.h"

namespace qv::bass::bassui
{
namespace
{
// Semicolon-separated, the form hasFileExtension takes for several extensions at once; the drag
// test appends one more to it.
constexpr const char* fmExtensions = "fst;fxp;fxb";

bool holdsFmFiles (const juce::File& folder)
{
    for (const auto& f : presetbrowser::filesBelow (folder))
        if (f.hasFileExtension (fmExtensions))
            return true;
    return false;
}

// Drops whatever is not an absolute path, since juce::File expects one. The result can therefore
// be shorter than the input, or empty.
juce::Array<juce::File> filesOf (const juce::StringArray& paths)
{
    juce::Array<juce::File> files;
    for (const auto& p : paths)
        if (juce::File::isAbsolutePath (p))
            files.add (juce::File (p));
    return files;
}
} // namespace

PresetsArea::PresetsArea (GruntelProcessor& p, uikit::Shell& shell) : processor (p), frame (shell) {}

juce::String& PresetsArea::lastFmImportFolder()
{
    // One string for all instances, empty until the first import and not stored anywhere from
    // here.
    static juce::String folder;
    return folder;
}

void PresetsArea::mount (Links l)
{
    // The callbacks below read links when they fire, not now, and each checks its own entry, so a
    // caller may leave some unset.
    links = std::move (l);
    presetPage.mountIn (frame);
    presetPage.onOpenChanged = [this] (bool open) {
        if (links.openChanged)
            links.openChanged (open);
    };
    presetPage.onPresetLoaded = [this] {
        if (links.presetLoaded)
            links.presetLoaded();
    };
    presetPage.onBackgroundMenu = [this] (const juce::MouseEvent& e) {
        // Converts the position to the frame's coordinates, as the event arrives relative to a
        // component of the page.
        if (links.backgroundMenu)
            links.backgroundMenu (e.getEventRelativeTo (&frame));
    };
    presetPage.onImportZone = [this] (const juce::MouseEvent& e) {
        // Shift-click picks library presets; a plain click opens the overlay for the other
        // formats.
        if (e.mods.isShiftDown())
            presetPage.actions().pickPresetsToImport();
        else
            showImportOverlay();
    };
    presetPage.onStatusChanged = [this] {
        if (links.statusChanged)
            links.statusChanged();
    };
    // Set here, so an import tried before mount finds it empty and reports a result with nothing
    // in it.
    importFm = [this] (const juce::Array<juce::File>& items) { return processor.importPresets (items); };
}

void PresetsArea::unmount()
{
    // The overlay is a child of the frame and uses its look, so it goes while the frame is still
    // there.
    importOverlay.reset();
    presetPage.unmountFrom (frame);
}

bool PresetsArea::layOver()
{
    return presetPage.layOver (frame);
}

void PresetsArea::layOverlay()
{
    if (importOverlay != nullptr)
    {
        // A margin of 40 at the sides and 30 above and below: a frame of 1120 x 690 gives 1040 x
        // 630.
        importOverlay->setBounds (40, 30, juce::jmax (frame.getWidth() - 80, 0), juce::jmax (frame.getHeight() - 60, 0));
        importOverlay->toFront (false);
    }
}

void PresetsArea::tick (const uikit::Hint& hint)
{
    presetPage.setHint (hint);
    presetPage.tick();
}

//==============================================================================
bool PresetsArea::isInterestedInFileDrag (const juce::StringArray& files) const
{
    // A folder is accepted without looking inside; what it holds is sorted out at the drop.
    for (const auto& f : filesOf (files))
        if (f.isDirectory() || f.hasFileExtension (juce::String (fmExtensions) + ";vdpreset"))
            return true;
    return false;
}

// Looks first for any ".vdpreset", directly or in a dropped folder, then decides who gets what.
// Dropping a.vdpreset, b.fxp and a folder holding both kinds sends all three to the library
// import, and b.fxp and the folder to the engine's import as well.
void PresetsArea::filesDropped (const juce::StringArray& files)
{
    const auto items = filesOf (files);
    bool anyPreset = false;
    for (const auto& item : items)
    {
        if (item.isDirectory())
        {
            for (const auto& f : presetbrowser::filesBelow (item))
                anyPreset = anyPreset || f.hasFileExtension ("vdpreset");
        }
        else
        {
            anyPreset = anyPreset || item.hasFileExtension ("vdpreset");
        }
    }

    if (! anyPreset)
    {
        // With no library preset anywhere, the whole drop goes to the engine's import unsorted.
        importFmPresets (files);
        return;
    }

    presetPage.actions().importPresets (items);
    juce::StringArray fm;
    for (const auto& item : items)
        if (item.isDirectory() ? holdsFmFiles (item) : item.hasFileExtension (fmExtensions))
            fm.add (item.getFullPathName());
    if (! fm.isEmpty())
        importFmPresets (fm);
}

void PresetsArea::importFmPresets (const juce::StringArray& paths)
{
    const auto items = filesOf (paths);
    if (items.isEmpty())
        return;
    const auto& firstItem = items.getFirst();
    // Remembered before the import runs, so a failed one moves it too. A folder is kept as it is,
    // a file gives its parent: "/a/b.fxp" leaves "/a".
    lastFmImportFolder() = (firstItem.isDirectory() ? firstItem : firstItem.getParentDirectory()).getFullPathName();

    const auto result = importFm ? importFm (items) : ImportResult();
    const int count = result.count;
    const auto& first = result.first;
    if (count > 0)
        presetLibrary.setUserPreset (true); // the preset now playing is one of the imported files

    // Set even when nothing came in, so that the notes on what failed are shown.
    presetPage.setStatus (importStatusText (result), 9000);
    presetPage.updatePresetName();
    if (links.presetLoaded)
        links.presetLoaded();
    if (count > 0)
    {
        auto group = juce::String ("u:all");
        // A first preset named "Bass/Deep" selects the group "u:Bass", provided the user presets
        // list it. A name without a slash, or one not listed, leaves "u:all".
        if (first.containsChar ('/') && listUserPresets().contains (first))
            group = "u:" + first.upToFirstOccurrenceOf ("/", false, false);
        presetPage.selectedGroup = group;
    }
    // Comes after the group is chosen, so that the rows are built for the new selection.
    presetPage.rebuildRows();
    frame.repaint();
}

void PresetsArea::showImportOverlay()
{
    // An empty or since deleted folder is not a directory, so the overlay then starts in the
    // documents folder.
    const juce::File remembered (juce::File::isAbsolutePath (lastFmImportFolder()) ? lastFmImportFolder() : juce::String());
    const auto start = remembered.isDirectory() ? remembered : platform::documentsFolder();

    // An overlay still open is replaced, and deleted, by this assignment.
    importOverlay = std::make_unique<ImportOverlay> (start);
    importOverlay->setLookAndFeel (&frame.look);
    // The frame owns this area: while the frame exists, so does the area.
    juce::Component::SafePointer<juce::Component> safe (&frame);
    // Serves only to tell this overlay from another; it is compared, not dereferenced.
    auto* shown = importOverlay.get();
    importOverlay->onCancel = [this, safe, shown] {
        if (safe != nullptr)
            closeImportOverlayLater (shown);
    };
    importOverlay->onImport = [this, safe, shown] (const juce::Array<juce::File>& files) {
        if (safe == nullptr)
            return;
        juce::StringArray paths;
        for (const auto& f : files)
            paths.add (f.getFullPathName());
        importFmPresets (paths);
        // This callback is owned by the overlay, so deleting the overlay here would destroy the
        // function while it runs.
        closeImportOverlayLater (shown);
    };
    frame.addAndMakeVisible (*importOverlay);
    // The new overlay has no size yet; the frame's layout gives it one through layOverlay.
    frame.resized();
}

void PresetsArea::closeImportOverlayLater (const ImportOverlay* which)
{
    // Only the overlay that asked goes: one opened again meanwhile stays.
    juce::Component::SafePointer<juce::Component> safe (&frame);
    juce::MessageManager::callAsync ([this, safe, which] {
        // The frame is checked first: if it has gone, so has this area, and reading importOverlay
        // would touch a dead object.
        if (safe != nullptr && importOverlay != nullptr && importOverlay.get() == which)
        {
            importOverlay.reset();
            safe->repaint();
        }
    });
}
} // namespace qv::bass::bassui
