/*
 * Lets the user choose a relative folder path from a menu or type a new name, in one row. Two
 * modes share the space: setFolder shows the pick button and startNewFolder swaps in the editor
 * and cancel button, while getFolder reads whichever source the mode selects. Menu results come
 * back asynchronously through menuItemChosen, which calls one of those two. Once attached, the
 * picker's lifetime follows its window through the component listener.
 */
#include "uikit/menus/FolderPicker.h"

#include "uikit/Fonts.h"
#include "uikit/Look.h"
#include "uikit/TextHelpers.h"
#include "uikit/menus/Menus.h"

namespace qv::uikit
{
namespace
{
const juce::Colour neutralGrey { 0xff808080 };
constexpr const char* topLevelText = "yours (top level)";
} // namespace

FolderPicker::FolderPicker (const juce::StringArray& folderList, const juce::String& initial)
    : folders (folderList)
{
    setComponentID ("folder picker");
    setSize (380, 34);

    pickButton.fontHeight = 10.0f;
    pickButton.hint = "where it goes: one of your folders, or a new one";
    pickButton.onClick = [this] { showMenu(); };

    cancelButton.caption = "x";
    cancelButton.fontHeight = 10.0f;
    cancelButton.hint = "no new folder after all";
    // Cancelling goes to the top level, not back to the folder chosen before.
    cancelButton.onClick = [this] { setFolder ({}); };

    nameEditor.setTextToShowWhenEmpty ("NEW FOLDER NAME", neutralGrey);
    nameEditor.setFont (sansFont (16.0f, 0.03f));
    nameEditor.applyFontToAllText (sansFont (16.0f, 0.03f));
    nameEditor.setIndents (10, 0);
    nameEditor.setJustification (juce::Justification::centredLeft);

    addAndMakeVisible (pickButton);
    addAndMakeVisible (cancelButton);
    addAndMakeVisible (nameEditor);

    // Must follow the addAndMakeVisible calls, which show all three children; setFolder hides the
    // editor and cancel button again.
    setFolder (folders.contains (initial) ? initial : juce::String());
}

FolderPicker::~FolderPicker()
{
    // Covers a picker deleted before its window, which would otherwise keep calling a dead
    // listener. The pointer is null if the picker was never attached or the window is already
    // going.
    if (auto* w = owner.getComponent())
        w->removeComponentListener (this);
}

void FolderPicker::setFolder (const juce::String& relativePath)
{
    newFolderMode = false;
    current = relativePath;
    // Only the caption gets spaced slashes: "Drums/Kicks" reads "Drums / Kicks", while current
    // keeps the plain path.
    pickButton.caption = relativePath.isEmpty() ? juce::String (topLevelText) : relativePath.replace ("/", " / ");
    pickButton.setVisible (true);
    nameEditor.setVisible (false);
    cancelButton.setVisible (false);
    pickButton.repaint();
    repaint();
}

void FolderPicker::startNewFolder()
{
    newFolderMode = true;
    pickButton.setVisible (false);
    nameEditor.setVisible (true);
    cancelButton.setVisible (true);
    nameEditor.clear();
    // JUCE can focus a component only while it is on screen.
    if (isShowing())
        nameEditor.grabKeyboardFocus();
    repaint();
}

juce::String FolderPicker::getFolder() const
{
    // A blank typed name comes back empty, so pathFor treats it as the top level.
    return newFolderMode ? nameEditor.getText().trim() : current;
}

juce::String FolderPicker::pathFor (const juce::String& name) const
{
    const auto folder = getFolder();
    return folder.isEmpty() ? name.trim() : folder + "/" + name.trim();
}

juce::PopupMenu FolderPicker::buildMenu() const
{
    juce::PopupMenu menu;
    menu.addItem (topLevelItem, topLevelText, true, ! newFolderMode && current.isEmpty());
    for (int i = 0; i < folders.size(); ++i)
    {
        const auto& path = folders[i];
        // The slash count gives the indent: "Drums/Kicks" appears as "Kicks" after four spaces.
        // Items keep the order of the list, so a parent stands above its children only if the list
        // puts it there.
        const int depth = path.retainCharacters ("/").length();
        const int slash = path.lastIndexOfChar ('/');
        const auto last = slash >= 0 ? path.substring (slash + 1) : path;
        menu.addItem (firstFolderItem + i, juce::String::repeatedString ("    ", depth) + last, true,
                      ! newFolderMode && path == current);
    }
    menu.addSeparator();
    menu.addItem (newFolderItem, "+ new folder...");
    return menu;
}

void FolderPicker::showMenu()
{
    // The menu outlives this call, and the window may delete the picker before a result arrives;
    // the safe pointer then turns null and the result is dropped.
    juce::Component::SafePointer<FolderPicker> self (this);
    auto menu = buildMenu();
    useLookOf (menu, this);
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&pickButton), [self] (int result) {
        if (self != nullptr && result != 0)
            self->menuItemChosen (result);
    });
}

void FolderPicker::menuItemChosen (int result)
{
    if (result == topLevelItem)
        setFolder ({});
    else if (result == newFolderItem)
        startNewFolder();
    else if (juce::isPositiveAndBelow (result - firstFolderItem, folders.size()))
        setFolder (folders[result - firstFolderItem]);
}

// The first 84 pixels hold the label and a gap. At width 380 the pick button takes the other 296;
// in new-folder mode the same space holds a 256 wide editor, a 6 pixel gap and the 34 wide cancel
// button. From width 85 up, cancel shrinks before it would reach the label, and the editor's width
// stops at zero.
void FolderPicker::resized()
{
    const int w = getWidth(), h = getHeight();
    if (w >= 85)
    {
        const int cancelWidth = juce::jmin (w - 84, 34);
        pickButton.setBounds (84, 0, w - 84, h);
        cancelButton.setBounds (w - cancelWidth, 0, cancelWidth, h);
        nameEditor.setBounds (84, 0, juce::jmax (0, w - 6 - cancelWidth - 84), h);
    }
    else
    {
        pickButton.setBounds (84, 0, 0, h);
        cancelButton.setBounds (84, 0, 0, h);
        nameEditor.setBounds (84, 0, 0, h);
    }
}

void FolderPicker::paint (juce::Graphics& g)
{
    const auto* palette = findPalette (*this);
    drawText (g, "FOLDER", { 0.0f, 0.0f, 76.0f, (float) getHeight() }, monoFont (10.0f, 0.12f),
              palette != nullptr ? palette->dim : neutralGrey, juce::Justification::centredLeft);
}

void FolderPicker::componentBeingDeleted (juce::Component& c)
{
    // Clearing owner keeps the destructor from unregistering a second time. The delete must stay
    // last, as no member may be touched after it.
    c.removeComponentListener (this);
    owner = nullptr;
    delete this;
}

FolderPicker* FolderPicker::addTo (juce::AlertWindow& window, const juce::StringArray& folderList,
                                   const juce::String& initial)
{
    auto* picker = new FolderPicker (folderList, initial);
    window.addCustomComponent (picker);
    picker->setVisible (true);
    picker->owner = &window;
    // This registration is what frees the picker: an AlertWindow does not delete its custom
    // components.
    window.addComponentListener (picker);
    return picker;
}

FolderPicker* FolderPicker::findIn (juce::AlertWindow& window)
{
    for (int i = 0; i < window.getNumCustomComponents(); ++i)
        if (auto* picker = dynamic_cast<FolderPicker*> (window.getCustomComponent (i)))
            return picker;
    return nullptr;
}

FolderPicker* attachFolderPicker (juce::AlertWindow& window, const juce::StringArray& folderList,
                                  const juce::String& initial)
{
    return FolderPicker::addTo (window, folderList, initial);
}

FolderPicker* findFolderPicker (juce::AlertWindow& window)
{
    return FolderPicker::findIn (window);
}
} // namespace qv::uikit
