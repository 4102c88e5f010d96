/*
 * Lets the user pick preset files or folders and passes the choice to its owner through callbacks.
 * The constructor wires the buttons and listens to the browser; every change of root or selection
 * comes back to refreshSummary, which recounts the folder and switches the "import selected"
 * button. The selection, the folder on show and a double-clicked file all end in onImport, and
 * nothing happens while that callback is empty. The overlay does not close itself: that is up to
 * whoever set the callbacks.
 */
#include "bass/editor/PresetImportOverlay.h"

#include "platform/Folders.h"
#include "uikit/Fonts.h"
#include "uikit/Look.h"
#include "uikit/TextHelpers.h"

namespace qv::bass
{
namespace
{
constexpr int browserFlags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles
                             | juce::FileBrowserComponent::canSelectDirectories
                             | juce::FileBrowserComponent::canSelectMultipleItems;
} // namespace

// The browser keeps a pointer to filter, so filter has to stay declared before browser in the
// class: it is then built first and destroyed last.
ImportOverlay::ImportOverlay (const juce::File& initialFolder)
    : browser (browserFlags, initialFolder, &filter, nullptr)
{
    browser.addListener (this);
    addAndMakeVisible (browser);
    for (auto* b : { &importSelectedButton, &importFolderButton, &drivesButton, &documentsButton, &cancelButton })
        addAndMakeVisible (*b);
    summary.setFont (uikit::monoFont (10.0f, 0.08f));
    addAndMakeVisible (summary);

    importSelectedButton.onClick = [this] { importSelected(); };
    importFolderButton.onClick = [this] { importFolder(); };
    // A new root makes the browser call browserRootChanged, so the summary follows without a call
    // here.
    drivesButton.onClick = [this] { browser.setRoot (drivesFolder()); };
    documentsButton.onClick = [this] { browser.setRoot (platform::documentsFolder()); };
    cancelButton.onClick = [this] {
        if (onCancel)
            onCancel();
    };
    // The browser got its first root before this object began listening, so the first count has to
    // be asked for.
    refreshSummary();
}

ImportOverlay::~ImportOverlay()
{
    browser.removeListener (this);
}

juce::File ImportOverlay::drivesFolder()
{
   #if JUCE_MAC
    return juce::File ("/Volumes");
   #else
    // Where the system keeps its drives: the first root the file system reports ("/", "C:\").
    juce::Array<juce::File> roots;
    juce::File::findFileSystemRoots (roots);
    // With no roots reported this is an empty File, not an error.
    return roots.isEmpty() ? juce::File() : roots.getFirst();
   #endif
}

// (1, 0) gives "1 preset file in this folder"; (3, 2) gives "3 preset files in this folder (+ 2
// subfolders, included when you import the folder)".
juce::String ImportOverlay::summaryText (int presetFiles, int subfolders)
{
    juce::String text;
    text << presetFiles << " preset file" << (presetFiles == 1 ? "" : "s") << " in this folder";
    if (subfolders > 0)
        text << " (+ " << subfolders << " subfolder" << (subfolders == 1 ? "" : "s")
             << ", included when you import the folder)";
    return text;
}

void ImportOverlay::refreshSummary()
{
    const auto folder = browser.getRoot();
    // Counts the folder's direct children only, which is why subfolders are mentioned separately.
    // The patterns repeat those of the filter member and must change with them, or the count will
    // not match the list.
    const int files = folder.getNumberOfChildFiles (juce::File::findFiles, "*.fst;*.fxp;*.fxb");
    const int folders = folder.getNumberOfChildFiles (juce::File::findDirectories, "*");
    summary.setText (summaryText (files, folders).toUpperCase(), juce::dontSendNotification);
    // What the user picked in the list: the browser's own count takes the folder on show as one
    // selected file when nothing is picked.
    const auto* display = browser.getDisplayComponent();
    importSelectedButton.setEnabled (display != nullptr && display->getNumSelectedFiles() > 0);
}

// Copies the selection into a list of its own before calling out. Selected folders are passed on
// as folders, not expanded here.
void ImportOverlay::importSelected()
{
    juce::Array<juce::File> files;
    for (int i = 0; i < browser.getNumSelectedFiles(); ++i)
        files.add (browser.getSelectedFile (i));
    if (! files.isEmpty() && onImport)
        onImport (files);
}

void ImportOverlay::importFolder()
{
    // Hands over the folder itself as a single item; finding the files in it is left to the
    // receiver.
    if (onImport)
        onImport ({ browser.getRoot() });
}

void ImportOverlay::fileDoubleClicked (const juce::File& file)
{
    // A folder opens in the browser as usual; a file imports at once.
    if (! file.isDirectory() && onImport)
        onImport ({ file });
}

void ImportOverlay::resized()
{
    const int w = getWidth(), h = getHeight();
    // Each strip is cut from what the previous one left, so the order sets the layout. At 800 x
    // 600 the area is 764 x 564, and the browser gets 564 - 52 - 36 - 24 = 452, less 4 above and
    // below.
    auto area = juce::Rectangle<int> (18, 18, juce::jmax (0, w - 36), juce::jmax (0, h - 36));
    area.removeFromTop (52);
    auto buttons = area.removeFromBottom (36);
    summary.setBounds (area.removeFromBottom (24));
    browser.setBounds (area.reduced (0, 4));

    // Both helpers shorten the same strip through the reference, so the order of the calls below
    // is the order of the buttons from each edge inwards.
    const auto fromRight = [&buttons] (juce::Component& c, int width, int gap) {
        c.setBounds (buttons.removeFromRight (juce::jmin (width, buttons.getWidth())));
        buttons.removeFromRight (juce::jmin (gap, buttons.getWidth()));
    };
    const auto fromLeft = [&buttons] (juce::Component& c, int width, int gap) {
        c.setBounds (buttons.removeFromLeft (juce::jmin (width, buttons.getWidth())));
        buttons.removeFromLeft (juce::jmin (gap, buttons.getWidth()));
    };
    // The right-hand group is placed first and keeps its 530 units when space is short. At a width
    // of 800, 234 remain for the left: "drives" takes 110, the gap 8, and "documents" shrinks from
    // 140 to 116.
    fromRight (cancelButton, 110, 10);
    fromRight (importSelectedButton, 190, 10);
    fromRight (importFolderButton, 210, 0);
    fromLeft (drivesButton, 110, 8);
    fromLeft (documentsButton, 140, 0);
}

void ImportOverlay::paint (juce::Graphics& g)
{
    const auto* found = uikit::findPalette (*this);
    // Without a palette to be found for this component, a fixed one is made so that it can still
    // paint.
    const auto palette = found != nullptr ? *found : uikit::makePalette (true, juce::Colour (0xFFF0913A));
    const auto w = (float) getWidth(), h = (float) getHeight();

    g.setColour (palette.back);
    g.fillRoundedRectangle ({ 0.0f, 0.0f, w, h }, 18.0f);
    g.setColour (palette.accent);
    // The outline is 3 thick and centred on its path, so the inset of 1.5 keeps it inside the
    // bounds.
    g.drawRoundedRectangle ({ 1.5f, 1.5f, juce::jmax (w - 3.0f, 0.0f), juce::jmax (h - 3.0f, 0.0f) }, 18.0f, 3.0f);

    g.setColour (palette.text);
    g.setFont (uikit::monoFont (15.0f, 0.18f));
    g.drawText ("IMPORT PRESETS", juce::Rectangle<float> (22.0f, 12.0f, 400.0f, 30.0f), juce::Justification::centredLeft,
                true);
    g.setColour (palette.dim);
    g.setFont (uikit::monoFont (9.0f, 0.06f));
    g.drawText ("FM + 3-OSC PRESETS (.FST), FM BANKS (.FXP / .FXB): OPEN A FOLDER, THEN IMPORT THIS FOLDER, OR SELECT "
                "FILES AND IMPORT SELECTED",
                juce::Rectangle<float> (22.0f, 42.0f, juce::jmax (w - 44.0f, 0.0f), 20.0f),
                juce::Justification::centredLeft, true);
}
} // namespace qv::bass
