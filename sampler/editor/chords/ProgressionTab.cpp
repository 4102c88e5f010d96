// The PROGRESSION tab: the current progression's controls, its menus and the one road every
// change of its chords takes (editProgression), which puts an edit of a factory progression
// into a copy of the user's and saves it.

#include "sampler/editor/chords/ChordsPage.h"

#include "chords/Library.h"
#include "chords/player/MidiFiles.h"
#include "sampler/editor/chords/ProgTimeline.h"
#include "sampler/processor/KitModes.h"
#include "uikit/menus/Menus.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace qv::sampler
{
namespace
{
using chords::prog::Progression;
using chords::prog::Step;

// The sum of the step lengths in beats; unlike the timeline's length it has no minimum, so no
// steps give 0.
double totalBeats (const std::vector<Step>& steps)
{
    double t = 0.0;
    for (const auto& s : steps)
        t += s.length;
    return t;
}

// Whole numbers lose their decimals: 2.0 gives "2" and 1.5 gives "1.5". The tolerance absorbs
// rounding left over from summing fractional steps.
juce::String barsText (double bars)
{
    return std::abs (bars - std::round (bars)) < 1e-6 ? juce::String ((int) std::round (bars)) : juce::String (bars, 1);
}
} // namespace

void ChordsPage::buildProgression()
{
    addButton (previousButton, "the progression before", [this] { stepProgression (-1); });
    addButton (pickButton, "pick one: every style, favourites, yours", [this] { showProgressionPicker(); });
    addButton (nextButton, "the next progression", [this] { stepProgression (1); });
    addButton (favouriteButton, "keep it with your favourites", [this] { toggleFavourite(); });
    addButton (playButton, "play it round and round, in time. Again to stop", [this] { togglePlay(); });
    addButton (onKeysButton, "the white keys play its chords, from C: C the first, D the second...", [this] { toggleOnTheKeys(); });
    addButton (lengthButton, "how many bars it lasts", [this] { showLengthMenu(); });
    addButton (gridButton, "the steps a dragged edge snaps to", [this] { showGridMenu(); });
    addButton (dragMidiButton, "drag it onto a track: the progression as MIDI", {});
    // The cast gives the list one pointer type, which the braces need to deduce it.
    for (auto* b : { &favouriteButton, &lengthButton, &gridButton, (uikit::Button*) &dragMidiButton })
        b->framed = false;
    // Runs when a file is asked for, so it takes the progression the player holds at that moment,
    // not the one held when the page was built.
    dragMidiButton.dragFile = [this] { return progressionMidiFile (player.progression); };

    bindSwitch (bassSwitch, "progbass", { "NO BASS", "ROOT", "LOW ROOT" }, "bass", "each chord's root underneath it, or none");
    bindSwitch (feelSwitch, "progfeel", { "HOLD", "CHOPS" }, "feel", "each chord held, or played in the style's rhythm");
    addChildComponent (bassSwitch);
    addChildComponent (feelSwitch);
    withDawPill = std::make_unique<uikit::Pill> (processor.parameters(), "progsync", "with daw", "it plays along whenever the song plays");
    oncePill = std::make_unique<uikit::Pill> (processor.parameters(), "progonce", "once", "one time through, then it stops");
    addChildComponent (*withDawPill);
    addChildComponent (*oncePill);
    timeline = std::make_unique<ProgTimeline> (*this);
    addChildComponent (*timeline);
}

// The factory's come first and the user's last, in stored order. stepProgression and the picker
// rely on this: a list index less the number of factory entries is an index into userProgressions.
std::vector<Progression> ChordsPage::allProgressions() const
{
    auto all = chords::prog::factoryLibrary();
    all.insert (all.end(), library.userProgressions.begin(), library.userProgressions.end());
    return all;
}

// Names are not unique, so the remembered entry wins over the first match. The range and name
// checks let a currentUser that no longer fits fall through to the search.
int ChordsPage::storedIndexOf (const juce::String& name) const
{
    const auto& user = library.userProgressions;
    if (currentUser >= 0 && currentUser < (int) user.size() && user[(size_t) currentUser].name == name)
        return currentUser;
    for (size_t i = 0; i < user.size(); ++i)
        if (user[i].name == name)
            return (int) i;
    return -1;
}

void ChordsPage::makeCurrent (const Progression& p)
{
    player.setProgression (p);
    // Only the genre "Yours" marks a stored progression. With repeated names this may settle on a
    // different entry from the one chosen, so callers that know the exact index set currentUser
    // afterwards.
    currentUser = p.genre == "Yours" ? storedIndexOf (p.name) : -1;
}

void ChordsPage::saveLibrary()
{
    // A save merges in what other instances did, which may move the stored progressions: the
    // current one is found again as the same occurrence of its name.
    const auto& user = library.userProgressions;
    juce::String name;
    int occurrence = -1;
    if (currentUser >= 0 && currentUser < (int) user.size())
    {
        name = user[(size_t) currentUser].name;
        occurrence = 0;
        // Counts the entries of the same name before the current one. With A, B, A and currentUser
        // 2 the occurrence is 1; if the save turns the list into A, C, B, A, the second A is found
        // again at 3.
        for (int i = 0; i < currentUser; ++i)
            occurrence += user[(size_t) i].name == name ? 1 : 0;
    }
    const auto problem = library.save();
    currentUser = -1;
    for (int i = 0, seen = 0; occurrence >= 0 && i < (int) user.size(); ++i)
        if (user[(size_t) i].name == name && seen++ == occurrence)
            currentUser = i;
    if (problem.isNotEmpty())
        status (problem);
}

// Works on a copy, so an edit that leaves no steps is dropped with nothing changed. Otherwise the
// copy goes into the library, is saved, and only then goes to the player. Each branch sets
// currentUser before saveLibrary, which needs it to follow the entry through the merge.
void ChordsPage::editProgression (const std::function<void (std::vector<Step>&)>& edit)
{
    auto copy = player.progression;
    edit (copy.steps);
    if (copy.steps.empty())
        return;
    auto& user = library.userProgressions;
    if (copy.genre != "Yours")
    {
        // A factory "Slow" becomes "Slow (mine)", then "Slow (mine 2)", "Slow (mine 3)" and so on,
        // until the name is free among the user's.
        auto name = copy.name + " (mine)";
        for (int n = 2; userNameTaken (name); ++n)
            name = copy.name + " (mine " + juce::String (n) + ")";
        // The style has to be taken before the genre is overwritten, or the genre it came from
        // would be lost.
        copy.style = copy.genre;
        copy.genre = "Yours";
        copy.name = name;
        copy.source = "edit";
        copy.folder = {};
        user.push_back (copy);
        currentUser = (int) user.size() - 1;
    }
    else if (const int at = storedIndexOf (copy.name); at >= 0)
    {
        // Only the progression that is playing changes, not every one that shares its name.
        user[(size_t) at].steps = copy.steps;
        currentUser = at;
    }
    else
    {
        // The current one was deleted from the library meanwhile: kept again rather than lost.
        user.push_back (copy);
        currentUser = (int) user.size() - 1;
    }
    saveLibrary();
    // Set directly and not through makeCurrent, since currentUser already points at the right
    // entry after the save.
    player.setProgression (copy);
    refreshProgressionControls();
    refreshLibrary();
}

bool ChordsPage::isFavourite (const Progression& p) const
{
    return library.favouriteProgressions.contains (p.genre + "/" + p.name);
}

void ChordsPage::toggleFavourite()
{
    // The same key as in isFavourite. A factory progression can be marked without being copied to
    // the user's, as only the key is stored.
    const auto key = player.progression.genre + "/" + player.progression.name;
    auto& favourites = library.favouriteProgressions;
    if (favourites.contains (key))
        favourites.removeString (key);
    else
        favourites.add (key);
    saveLibrary();
    refreshProgressionControls();
    refreshLibrary();
}

void ChordsPage::stepProgression (int delta)
{
    const auto list = allProgressions();
    if (list.empty())
        return;
    // If the current progression is not in the list, b stays 0: a step forward goes to entry 1 and
    // a step back to the last one.
    int b = 0;
    for (int i = 0; i < (int) list.size(); ++i)
        if (list[(size_t) i].genre == player.progression.genre && list[(size_t) i].name == player.progression.name)
            b = i;
    const int count = (int) list.size();
    // Wraps at both ends: with 10 entries, -1 from entry 0 gives 9, and +1 from entry 9 gives 0.
    const int at = ((count + b + delta) % count + count) % count;
    makeCurrent (list[(size_t) at]);
    // A factory entry's place among the user's is known exactly from the list.
    if (at >= count - (int) library.userProgressions.size())
        currentUser = at - (count - (int) library.userProgressions.size());
    refreshProgressionControls();
}

void ChordsPage::pickProgression (const Progression& p)
{
    makeCurrent (p);
    refreshProgressionControls();
}

void ChordsPage::showProgressionPicker()
{
    // This copy is also what the menu's callback uses, so an id still means the same entry if the
    // library changes while the menu is open.
    const auto list = allProgressions();
    const int factoryCount = (int) list.size() - (int) library.userProgressions.size();
    juce::PopupMenu favourites, yours;
    std::map<juce::String, juce::PopupMenu> genres;
    const auto& current = player.progression;
    for (int i = 0; i < (int) list.size(); ++i)
    {
        const auto& p = list[(size_t) i];
        const bool ticked = p.genre == current.genre && p.name == current.name;
        if (p.genre == "Yours")
            yours.addItem (i + 1, p.folder.isNotEmpty() ? p.folder + ": " + p.name : p.name, true, ticked);
        else
            genres[p.genre].addItem (i + 1, p.name, true, ticked);
        // A favourite appears twice under two ids: entry 4 is 5 in its own submenu and 10004 here.
        // The callback tells them apart at 10000, so the list has to stay below 10000 entries.
        if (isFavourite (p))
            favourites.addItem (i + 10000, p.name, true, ticked);
    }
    juce::PopupMenu menu;
    menu.addSubMenu ("favourites", favourites, favourites.containsAnyActiveItems());
    menu.addSubMenu ("yours", yours, yours.containsAnyActiveItems());
    menu.addSeparator();
    // The submenus follow the order of genreNames(), not the map's alphabetical one; a genre
    // without progressions gets none.
    for (const auto& g : chords::prog::genreNames())
        if (auto it = genres.find (g); it != genres.end())
            menu.addSubMenu (g, it->second);
    // The page may be gone by the time a choice arrives; the safe pointer is then null and the
    // choice is ignored.
    juce::Component::SafePointer<ChordsPage> safe (this);
    uikit::showMenu (menu, &pickButton, [safe, list, factoryCount] (int id) {
        if (safe == nullptr || id <= 0)
            return;
        const int i = id - (id < 10000 ? 1 : 10000);
        if (i < 0 || i >= (int) list.size())
            return;
        safe->pickProgression (list[(size_t) i]);
        // The entry chosen, not merely the first of its name.
        if (i >= factoryCount && i - factoryCount < (int) safe->library.userProgressions.size()
            && safe->library.userProgressions[(size_t) (i - factoryCount)].name == list[(size_t) i].name)
            safe->currentUser = i - factoryCount;
    });
}

void ChordsPage::showLengthMenu()
{
    const double total = totalBeats (player.progression.steps);
    juce::PopupMenu menu;
    // The item id is the number of bars itself, at 4 beats a bar, and goes straight to
    // lengthChosen.
    for (const int bars : { 1, 2, 4, 8, 16 })
        menu.addItem (bars, juce::String (bars) + (bars == 1 ? " bar" : " bars"), true, std::abs (total - 4.0 * bars) < 1e-6);
    juce::Component::SafePointer<ChordsPage> safe (this);
    uikit::showMenu (menu, &lengthButton, [safe] (int id) {
        if (safe != nullptr && id > 0)
            safe->lengthChosen (id);
    });
}

// Cuts or stretches the chords to exactly the chosen length. Lengths 3, 3, 3 at 2 bars (8 beats)
// become 3, 3, 2; lengths 4, 4 at 4 bars become 4, 12, since only the last chord is stretched.
// With no steps the result stays empty and editProgression drops it.
void ChordsPage::lengthChosen (int bars)
{
    const double target = 4.0 * bars;
    editProgression ([target] (std::vector<Step>& steps) {
        std::vector<Step> out;
        double sum = 0.0;
        for (const auto& s : steps)
        {
            // The tolerance keeps a sum that falls just short of the target through rounding from
            // adding a chord of almost no length.
            if (sum >= target - 1e-9)
                break;
            auto copy = s;
            copy.length = std::min (target - sum, s.length);
            sum += copy.length;
            out.push_back (copy);
        }
        if (! out.empty() && sum < target)
            out.back().length += target - sum;
        steps = out;
    });
}

void ChordsPage::showGridMenu()
{
    // Grid steps in beats, matched to the names by position. Both arrays are static, so the
    // callback can still read values after this method has returned.
    static const double values[] = { 4.0, 2.0, 1.0, 0.5, 0.25 };
    static const char* const names[] = { "a bar", "half a bar", "a beat", "1/8", "1/16" };
    juce::PopupMenu menu;
    for (int i = 0; i < 5; ++i)
        menu.addItem (i + 1, names[i], true, std::abs (values[i] - grid) < 1e-9);
    juce::Component::SafePointer<ChordsPage> safe (this);
    uikit::showMenu (menu, &gridButton, [safe] (int id) {
        if (safe == nullptr || id <= 0 || id > 5)
            return;
        safe->grid = values[id - 1];
        safe->refreshProgressionControls();
    });
}

void ChordsPage::togglePlay()
{
    if (! processor.modes().hasMelodicSound())
    {
        status ("progressions need a melodic sound: drop one in or switch a sound to melodic");
        return;
    }
    // Only the flag is flipped here; the audio thread reads it.
    player.uiPlay.store (! player.uiPlay.load());
    refreshProgressionControls();
}

void ChordsPage::toggleOnTheKeys()
{
    // From any other mode this goes to 4; from 4 it goes to 0, not back to the mode that was set
    // before.
    setParameterIndex ("chordmode", parameterIndex ("chordmode") == 4 ? 0 : 4);
    refreshProgressionControls();
}

juce::String ChordsPage::progressionMidiFile (const Progression& p)
{
    return chordspage::midiDragFile (chords::prog::progressionToMidiFile (player, p), p.name, dragFolder);
}

// Derives captions and lit states afresh from the player, the parameters and the library. The
// buttons hold copies of that state, so whatever changes it has to call this afterwards.
void ChordsPage::refreshProgressionControls()
{
    const auto& current = player.progression;
    pickButton.caption = (current.genre + "  .  " + current.name).toLowerCase();
    const bool favourite = isFavourite (current);
    favouriteButton.caption = favourite ? "favourited" : "favourite";
    favouriteButton.on = favourite;
    const bool playing = player.uiPlay.load();
    playButton.caption = playing ? "stop" : "play";
    playButton.on = playButton.filled = playing;
    modeShown = parameterIndex ("chordmode");
    onKeysButton.on = onKeysButton.filled = modeShown == 4;
    // The switch lives in the settings view, which this page's repaint does not reach.
    modeSwitch.repaint();
    const double bars = totalBeats (current.steps) / 4.0;
    lengthButton.caption = "length: " + barsText (bars) + (std::abs (bars - 1.0) < 1e-6 ? " bar" : " bars");
    // Tested from the largest step down, so each value lands on the first threshold it reaches:
    // 0.5 fails 4, 2 and 1 and reads "1/8".
    gridButton.caption = grid >= 4.0 ? "grid: bar" : grid >= 2.0 ? "grid: 1/2" : grid >= 1.0 ? "grid: beat"
                                                   : grid >= 0.5 ? "grid: 1/8" : "grid: 1/16";
    catchButton.on = catchButton.filled = player.catching;
    const bool recording = player.recording.load();
    takeButton.caption = recording ? "stop" : "take";
    takeButton.on = takeButton.filled = recording;
    // With no caught chord picked, or an index past the end of the list, the button offers to
    // clear them all.
    clearButton.caption = pickedCaught >= 0 && pickedCaught < (int) player.catchList.caught.size() ? "clear" : "clear all";
    for (auto* b : { &pickButton, &favouriteButton, &playButton, &onKeysButton, &lengthButton, &gridButton, &catchButton,
                     &takeButton, &clearButton })
        b->repaint();
    if (timeline != nullptr)
        timeline->repaint();
    repaint();
}
} // namespace qv::sampler
