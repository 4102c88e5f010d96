#pragma once

// The LIBRARY tab: groups (favourites, yours, the folders, the genres) over a list of
// progressions; picking, playing, the row menu of the user's own (rename, a folder, delete), and
// what brings progressions in: MIDI files (chosen or dropped on the page), a new folder, the
// chord/style player's list.
//
// Threading: message thread only; the player's play flag is an atomic the audio thread reads.

#include "chords/Progression.h"
#include "chords/player/ProgressionPlayer.h"
#include "sampler/editor/chords/ProgressionShelf.h"
#include "sampler/editor/chords/TabHost.h"
#include "uikit/Button.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace qv::sampler
{
class KitModes;
} // namespace qv::sampler

namespace qv::sampler::chordspage
{
class LibraryTab : public juce::ListBoxModel
{
public:
    LibraryTab (TabHost& host, ProgressionShelf& shelf, chords::ProgressionPlayer& player, const KitModes& modes);
    ~LibraryTab() override;

    /** The groups and the selected group's rows, from the stored progressions. */
    void refresh();
    void showRowMenu (int row);
    void rowMenuChosen (const chords::prog::Progression& row, int itemId);
    void renameChosen (const juce::String& oldName, const juce::String& newName);
    int importMidiFiles (const juce::StringArray& paths);
    bool importMidiFile (const juce::File& file, const juce::String& name);
    void chooseMidiFiles();
    void newFolder();
    void bringInOvlanderProgressions();
    void reportImport (int count);
    /** Makes the row current: for one of the user's, that very one of any that share its name. */
    void pickRow (int row);
    /** Whether a drag holds a MIDI file the tab would bring in. */
    static bool wantsFiles (const juce::StringArray& files);
    /** A folder dropped or chosen is searched this many levels down, for at most maxImportFiles. */
    static constexpr int maxImportDepth = 6, maxImportFiles = 500;

    void layout (int w, int h);

    int getNumRows() override { return (int) shownProgressions.size(); }
    void paintListBoxItem (int row, juce::Graphics&, int width, int height, bool selected) override;
    void listBoxItemClicked (int row, const juce::MouseEvent&) override;
    void listBoxItemDoubleClicked (int row, const juce::MouseEvent&) override;

    class GroupModel : public juce::ListBoxModel
    {
    public:
        explicit GroupModel (LibraryTab& t) : tab (t) {}
        int getNumRows() override { return keys.size(); }
        void paintListBoxItem (int row, juce::Graphics&, int width, int height, bool selected) override;
        void listBoxItemClicked (int row, const juce::MouseEvent&) override;
        LibraryTab& tab;
        juce::StringArray keys;
    };

    juce::String selectedGroup { "favourites" };
    std::vector<chords::prog::Progression> shownProgressions;
    /** For each shown row, its index among the user's progressions (-1 for a factory one). */
    std::vector<int> shownUserIndex;

    GroupModel groupModel { *this };
    juce::ListBox groupList { "groups" }, progressionList { "progressions" };
    uikit::Button importButton { "import midi" }, newFolderButton { "new folder" }, fromOvlanderButton { "from ovlander" };

private:
    TabHost& host;
    ProgressionShelf& shelf;
    chords::ProgressionPlayer& player;
    const KitModes& modes;
    std::unique_ptr<juce::FileChooser> chooser;

    JUCE_DECLARE_NON_COPYABLE (LibraryTab)
};
} // namespace qv::sampler::chordspage
