#include "sampler/editor/chords/ProgressionTab.h"

#include "chords/Library.h"
#include "chords/player/MidiFiles.h"
#include "sampler/editor/Palettes.h"
#include "sampler/editor/chords/ProgTimeline.h"
#include "sampler/processor/KitModes.h"
#include "uikit/Fonts.h"
#include "uikit/TextHelpers.h"
#include "uikit/menus/Menus.h"

namespace qv::sampler::chordspage
{
namespace
{
using chords::prog::Progression;
using chords::prog::Step;

double totalBeats (const std::vector<Step>& steps)
{
    double t = 0.0;
    for (const auto& s : steps)
        t += s.length;
    return t;
}

juce::String barsText (double bars)
{
    return std::abs (bars - std::round (bars)) < 1e-6 ? juce::String ((int) std::round (bars)) : juce::String (bars, 1);
}

void show (juce::Component& c, int x, int y, int w, int h)
{
    c.setBounds (x, y, w, h);
    c.setVisible (true);
}
} // namespace

ProgressionTab::ProgressionTab (TabHost& h, ProgressionShelf& s, chords::ProgressionPlayer& p,
                                juce::AudioProcessorValueTreeState& parameters, const KitModes& m, const juce::File& folder)
    : player (p),
      chordMenu (h, p, [this] (const auto& edit) { editProgression (edit); }),
      host (h),
      shelf (s),
      modes (m),
      dragFolder (folder)
{
    host.addButton (previousButton, "the progression before", [this] { stepProgression (-1); });
    host.addButton (pickButton, "pick one: every style, favourites, yours", [this] { showProgressionPicker(); });
    host.addButton (nextButton, "the next progression", [this] { stepProgression (1); });
    host.addButton (favouriteButton, "keep it with your favourites", [this] { toggleFavourite(); });
    host.addButton (playButton, "play it round and round, in time. Again to stop", [this] { togglePlay(); });
    host.addButton (onKeysButton, "the white keys play its chords, from C: C the first, D the second...",
                    [this] { toggleOnTheKeys(); });
    host.addButton (lengthButton, "how many bars it lasts", [this] { showLengthMenu(); });
    host.addButton (gridButton, "the steps a dragged edge snaps to", [this] { showGridMenu(); });
    host.addButton (dragMidiButton, "drag it onto a track: the progression as MIDI", {});
    for (auto* b : { &favouriteButton, &lengthButton, &gridButton, (uikit::Button*) &dragMidiButton })
        b->framed = false;
    dragMidiButton.dragFile = [this] { return progressionMidiFile (player.progression); };

    auto& page = host.page();
    host.bindSwitch (bassSwitch, "progbass", { "NO BASS", "ROOT", "LOW ROOT" }, "bass", "each chord's root underneath it, or none");
    host.bindSwitch (feelSwitch, "progfeel", { "HOLD", "CHOPS" }, "feel", "each chord held, or played in the style's rhythm");
    page.addChildComponent (bassSwitch);
    page.addChildComponent (feelSwitch);
    withDawPill = std::make_unique<uikit::Pill> (parameters, "progsync", "with daw", "it plays along whenever the song plays");
    oncePill = std::make_unique<uikit::Pill> (parameters, "progonce", "once", "one time through, then it stops");
    page.addChildComponent (*withDawPill);
    page.addChildComponent (*oncePill);
    timeline = std::make_unique<ProgTimeline> (*this);
    page.addChildComponent (*timeline);
}

ProgressionTab::~ProgressionTab() = default;

void ProgressionTab::editProgression (const std::function<void (std::vector<Step>&)>& edit)
{
    auto copy = player.progression;
    edit (copy.steps);
    if (copy.steps.empty())
        return;
    auto& user = shelf.library.userProgressions;
    if (copy.genre != "Yours")
    {
        auto name = copy.name + " (mine)";
        for (int n = 2; shelf.userNameTaken (name); ++n)
            name = copy.name + " (mine " + juce::String (n) + ")";
        copy.style = copy.genre;
        copy.genre = "Yours";
        copy.name = name;
        copy.source = "edit";
        copy.folder = {};
        user.push_back (copy);
        shelf.currentUser = (int) user.size() - 1;
    }
    else if (const int at = shelf.storedIndexOf (copy.name); at >= 0)
    {
        // Only the progression that is playing changes, not every one that shares its name.
        user[(size_t) at].steps = copy.steps;
        shelf.currentUser = at;
    }
    else
    {
        // The current one was deleted from the library meanwhile: kept again rather than lost.
        user.push_back (copy);
        shelf.currentUser = (int) user.size() - 1;
    }
    shelf.save();
    player.setProgression (copy);
    host.refreshControls();
    host.refreshLibrary();
}

void ProgressionTab::toggleFavourite()
{
    const auto key = player.progression.genre + "/" + player.progression.name;
    auto& favourites = shelf.library.favouriteProgressions;
    if (favourites.contains (key))
        favourites.removeString (key);
    else
        favourites.add (key);
    shelf.save();
    host.refreshControls();
    host.refreshLibrary();
}

void ProgressionTab::stepProgression (int delta)
{
    const auto list = shelf.allProgressions();
    if (list.empty())
        return;
    int b = 0;
    for (int i = 0; i < (int) list.size(); ++i)
        if (list[(size_t) i].genre == player.progression.genre && list[(size_t) i].name == player.progression.name)
            b = i;
    const int count = (int) list.size();
    const int at = ((count + b + delta) % count + count) % count;
    shelf.makeCurrent (list[(size_t) at]);
    // A factory entry's place among the user's is known exactly from the list.
    const int userCount = (int) shelf.library.userProgressions.size();
    if (at >= count - userCount)
        shelf.currentUser = at - (count - userCount);
    host.refreshControls();
}

void ProgressionTab::pickProgression (const Progression& p)
{
    shelf.makeCurrent (p);
    host.refreshControls();
}

void ProgressionTab::showProgressionPicker()
{
    const auto list = shelf.allProgressions();
    const int factoryCount = (int) list.size() - (int) shelf.library.userProgressions.size();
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
        if (shelf.isFavourite (p))
            favourites.addItem (i + 10000, p.name, true, ticked);
    }
    juce::PopupMenu menu;
    menu.addSubMenu ("favourites", favourites, favourites.containsAnyActiveItems());
    menu.addSubMenu ("yours", yours, yours.containsAnyActiveItems());
    menu.addSeparator();
    for (const auto& g : chords::prog::genreNames())
        if (auto it = genres.find (g); it != genres.end())
            menu.addSubMenu (g, it->second);
    // The tab lives as long as its page, so a page still there answers for it.
    juce::Component::SafePointer<juce::Component> safe (&host.page());
    uikit::showMenu (menu, &pickButton, [this, safe, list, factoryCount] (int id) {
        if (safe == nullptr || id <= 0)
            return;
        const int i = id - (id < 10000 ? 1 : 10000);
        if (i < 0 || i >= (int) list.size())
            return;
        pickProgression (list[(size_t) i]);
        // The entry chosen, not merely the first of its name.
        const auto& user = shelf.library.userProgressions;
        if (i >= factoryCount && i - factoryCount < (int) user.size()
            && user[(size_t) (i - factoryCount)].name == list[(size_t) i].name)
            shelf.currentUser = i - factoryCount;
    });
}

void ProgressionTab::showLengthMenu()
{
    const double total = totalBeats (player.progression.steps);
    juce::PopupMenu menu;
    for (const int bars : { 1, 2, 4, 8, 16 })
        menu.addItem (bars, juce::String (bars) + (bars == 1 ? " bar" : " bars"), true, std::abs (total - 4.0 * bars) < 1e-6);
    juce::Component::SafePointer<juce::Component> safe (&host.page());
    uikit::showMenu (menu, &lengthButton, [this, safe] (int id) {
        if (safe != nullptr && id > 0)
            lengthChosen (id);
    });
}

void ProgressionTab::lengthChosen (int bars)
{
    const double target = 4.0 * bars;
    editProgression ([target] (std::vector<Step>& steps) {
        std::vector<Step> out;
        double sum = 0.0;
        for (const auto& s : steps)
        {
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

void ProgressionTab::showGridMenu()
{
    static const double values[] = { 4.0, 2.0, 1.0, 0.5, 0.25 };
    static const char* const names[] = { "a bar", "half a bar", "a beat", "1/8", "1/16" };
    juce::PopupMenu menu;
    for (int i = 0; i < 5; ++i)
        menu.addItem (i + 1, names[i], true, std::abs (values[i] - grid) < 1e-9);
    juce::Component::SafePointer<juce::Component> safe (&host.page());
    uikit::showMenu (menu, &gridButton, [this, safe] (int id) {
        if (safe == nullptr || id <= 0 || id > 5)
            return;
        grid = values[id - 1];
        host.refreshControls();
    });
}

void ProgressionTab::togglePlay()
{
    if (! modes.hasMelodicSound())
    {
        host.status ("progressions need a melodic sound: drop one in or switch a sound to melodic");
        return;
    }
    player.uiPlay.store (! player.uiPlay.load());
    host.refreshControls();
}

void ProgressionTab::toggleOnTheKeys()
{
    host.setParameterIndex ("chordmode", host.parameterIndex ("chordmode") == 4 ? 0 : 4);
    host.refreshControls();
}

juce::String ProgressionTab::progressionMidiFile (const Progression& p)
{
    return midiDragFile (chords::prog::progressionToMidiFile (player, p), p.name, dragFolder);
}

void ProgressionTab::refresh (int chordMode)
{
    const auto& current = player.progression;
    pickButton.caption = (current.genre + "  .  " + current.name).toLowerCase();
    const bool favourite = shelf.isFavourite (current);
    favouriteButton.caption = favourite ? "favourited" : "favourite";
    favouriteButton.on = favourite;
    const bool playing = player.uiPlay.load();
    playButton.caption = playing ? "stop" : "play";
    playButton.on = playButton.filled = playing;
    onKeysButton.on = onKeysButton.filled = chordMode == 4;
    const double bars = totalBeats (current.steps) / 4.0;
    lengthButton.caption = "length: " + barsText (bars) + (std::abs (bars - 1.0) < 1e-6 ? " bar" : " bars");
    gridButton.caption = grid >= 4.0 ? "grid: bar" : grid >= 2.0 ? "grid: 1/2" : grid >= 1.0 ? "grid: beat"
                                                   : grid >= 0.5 ? "grid: 1/8" : "grid: 1/16";
    for (auto* b : { &pickButton, &favouriteButton, &playButton, &onKeysButton, &lengthButton, &gridButton })
        b->repaint();
    if (timeline != nullptr)
        timeline->repaint();
}

void ProgressionTab::layout (int w, int h)
{
    show (previousButton, 0, 36, 30, 30);
    show (pickButton, 36, 36, w - 390, 30);
    show (nextButton, w - 348, 36, 30, 30);
    show (favouriteButton, w - 312, 36, 100, 30);
    show (playButton, w - 206, 36, 100, 30);
    show (dragMidiButton, w - 100, 36, 100, 30);
    const int b = (w - 170) / 4;
    show (onKeysButton, 0, 74, b, 26);
    show (*withDawPill, b + 6, 74, b, 26);
    show (*oncePill, 2 * b + 12, 74, b, 26);
    show (lengthButton, 3 * b + 18, 74, 146, 26);
    show (gridButton, 3 * b + 170, 74, w - 3 * b - 170, 26);
    const int a = (w - 12) / 2;
    show (bassSwitch, 0, 108, a, 26);
    show (feelSwitch, a + 12, 108, w - a - 12, 26);
    const int d = modes.hasMelodicSound() ? 0 : 20;
    show (*timeline, 0, 144, w, std::max (h - 144 - d, 40));
}

void ProgressionTab::paint (juce::Graphics& g)
{
    if (modes.hasMelodicSound())
        return;
    auto& page = host.page();
    const auto& palette = kitui::paletteOf (&page);
    const float w = (float) page.getWidth(), h = (float) page.getHeight();
    uikit::drawText (g, needsMelodic, { 0.0f, h - 16.0f, w, 14.0f }, uikit::monoFont (7.5f, 0.04f), palette.accent,
                   juce::Justification::centredLeft);
}
} // namespace qv::sampler::chordspage
