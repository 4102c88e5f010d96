// The window side of profiles: the panel's list (the built-in styles, then the user's), the
// profile menu and arrows, the "Save profile" dialog, the offer of a learned reference, and the
// name prompt they share with nothing else. The processor's current profile name and its target
// parameters are the truth; the list is only rebuilt from the profile file, never written back.

#include "ducker/editor/NebbitPanel.h"

#include "ducker/processor/NebbitParameters.h"
#include "ducker/processor/Profiles.h"
#include "uikit/menus/Menus.h"

namespace qv::ducker
{
namespace
{
// Profile rows use index + 1 as their menu id, so these three stay distinct only while the list is
// shorter than 1000 entries.
constexpr int saveItem = 1000, deleteItem = 1001, learnItem = 1002;

// Both targets move in 0.5 dB steps, so 0.01 absorbs float noise and still catches a single step.
bool nearlyEqual (float a, float b) { return std::abs (a - b) < 0.01f; }
} // namespace

// The built-in styles come first and builtInCount marks where the user's begin. The menu, the
// delete command and the pill all tell the two kinds apart by comparing an index with it, so this
// order must hold.
void NebbitPanel::reloadProfiles()
{
    profiles = builtInStyles();
    builtInCount = (int) profiles.size();
    for (auto& p : loadUserProfiles())
        profiles.push_back (std::move (p));
    // A deleted profile leaves the current name unchanged, so the name alone would not show that
    // its row is gone. The new version makes refreshReadouts look the index up again.
    ++profilesVersion;
    refreshReadouts();
}

// The first match wins, so a user's profile that shares a built-in style's name resolves to the
// built-in. The result is -1 when the name is in neither part of the list.
int NebbitPanel::currentProfileIndex() const
{
    auto name = processor.getProfileName();
    // The suffix is not part of the stored name: "Pop (edited)" is looked up as "Pop".
    const int edited = name.indexOf (" (edited)");
    if (edited >= 0)
        name = name.substring (0, edited);
    for (size_t i = 0; i < profiles.size(); ++i)
        if (profiles[i].name == name)
            return (int) i;
    return -1;
}

bool NebbitPanel::profileEdited() const { return profileEdited (currentProfileIndex()); }

// Takes the index so that refreshReadouts can pass the one it has cached and skip the search by
// name. Only gap and dip are compared: a changed duck length does not count as an edit, and an
// index of -1 is never edited.
bool NebbitPanel::profileEdited (int i) const
{
    if (i < 0)
        return false;
    const auto& p = profiles[(size_t) i];
    return ! (nearlyEqual (p.gap, processor.plainValue (ids::gaptarget))
              && nearlyEqual (p.dip, processor.plainValue (ids::diptarget)));
}

void NebbitPanel::stepProfile (int step)
{
    if (profiles.empty())
        return;
    const int n = (int) profiles.size();
    const int i = currentProfileIndex();
    // The second "+ n" keeps the result in range for long backward steps: with n = 5, i = 0 and
    // step = -7, (0 + 5 - 7) % 5 is -2, which becomes 3. With no current row, a forward step
    // starts at the first profile and a backward one at the last.
    const int next = i >= 0 ? ((i + n + step) % n + n) % n : (step > 0 ? 0 : n - 1);
    processor.applyProfile (profiles[(size_t) next]);
    refreshReadouts();
}

juce::PopupMenu NebbitPanel::profileMenu() const
{
    const int current = currentProfileIndex();
    juce::PopupMenu menu;
    menu.addSectionHeader ("styles");
    for (int i = 0; i < (int) profiles.size(); ++i)
    {
        // Reached only when at least one user profile follows the built-in ones, so the "yours"
        // header never stands over an empty section.
        if (i == builtInCount)
        {
            menu.addSeparator();
            menu.addSectionHeader ("yours");
        }
        // Ids start at 1 because JUCE reports 0 for a menu closed without a choice.
        menu.addItem (i + 1, profiles[(size_t) i].name, true, i == current);
    }
    menu.addSeparator();
    menu.addItem (saveItem, "save as a profile...");
    // An index of -1 fails this test too, so delete is offered only while one of the user's own
    // profiles is current.
    if (current >= builtInCount)
        menu.addItem (deleteItem, "delete \"" + profiles[(size_t) current].name + "\"");
    menu.addItem (learnItem, "learn from a reference...");
    return menu;
}

void NebbitPanel::showProfileMenu()
{
    auto menu = profileMenu();
    uikit::useLookOf (menu, this);
    // The menu answers later, when the panel may already be gone; the safe pointer is then null
    // and the choice is dropped.
    juce::Component::SafePointer<NebbitPanel> self (this);
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&profilePill), [self] (int id) {
        if (self != nullptr)
            self->profileMenuChosen (id);
    });
}

void NebbitPanel::profileMenuChosen (int id)
{
    if (id <= 0)
        return;
    // Undoes the + 1 of profileMenu: id 1 is profiles[0]. The commands are tested only after this
    // range.
    if (id <= (int) profiles.size())
    {
        processor.applyProfile (profiles[(size_t) (id - 1)]);
        refreshReadouts();
        return;
    }
    if (id == saveItem)
    {
        askSaveProfile();
    }
    else if (id == deleteItem)
    {
        // The current name is left as it is: it then names nothing in the list.
        const int current = currentProfileIndex();
        // The index is looked up again because the current name can change while the menu is open;
        // a built-in style or a name outside the list deletes nothing.
        if (current >= builtInCount)
        {
            if (deleteUserProfile (profiles[(size_t) current]))
                reloadProfiles();
            else
                presets.setStatus ("couldn't delete the profile", 6000);
        }
    }
    else if (id == learnItem)
    {
        showTab ("profile");
        // This only leaves a request for the engine. The button turns to "stop" once a refresh
        // finds that the listen state has moved.
        processor.requestLearn();
        refreshReadouts();
    }
}

void NebbitPanel::askSaveProfile()
{
    const int current = currentProfileIndex();
    // -1 is also below builtInCount, so a name outside the list and a built-in style both suggest
    // "My profile", and the list is not indexed with -1.
    const auto name = current < builtInCount ? juce::String ("My profile") : profiles[(size_t) current].name;
    juce::Component::SafePointer<NebbitPanel> self (this);
    promptForName ("Save profile", "Name it. It keeps kick over bass, bass under the kick and the duck length", "Save", name,
                   [self] (const juce::String& typed) {
                       if (self == nullptr)
                           return;
                       // The targets are read when the dialog is confirmed, not when it opens, so
                       // changes made meanwhile are what gets saved.
                       const auto record = self->processor.profileFromTargets (typed.trim());
                       if (! saveUserProfile (record))
                       {
                           self->presets.setStatus ("couldn't save the profile", 6000);
                           return;
                       }
                       // The name moves only after a successful save, and before the reload, whose
                       // refresh then finds the new row under it. The parameters need no change,
                       // as the record was read from them.
                       self->processor.setProfileName (record.name);
                       self->reloadProfiles();
                   });
}

// The reference is captured by value, so what is applied is what the message showed, even if the
// engine has learned something else since. Both buttons end in useLearnedReference; only a typed
// name leads to a save.
void NebbitPanel::offerLearnedReference (const Profile& reference)
{
    const auto message = "kick over bass " + juce::String (reference.gap, 1) + " dB, bass under the kick "
                         + juce::String (reference.dip, 1) + " dB, duck length "
                         + juce::String (juce::roundToInt (reference.length)) + " ms. Save it as a profile";
    juce::Component::SafePointer<NebbitPanel> self (this);
    promptForName (
        "Reference learned", message, "Save", "My reference",
        [self, reference] (const juce::String& typed) {
            if (self == nullptr)
                return;
            // A failed save still uses what was learned; the list shows only what was kept.
            const auto problem = self->processor.useLearnedReference (reference, typed);
            self->reloadProfiles();
            if (problem.isNotEmpty())
                self->presets.setStatus (problem, 7000);
        },
        "Just use it",
        [self, reference] {
            if (self == nullptr)
                return;
            // The empty name means apply without saving. The profile file is untouched, so a
            // refresh is enough and the list is not reloaded.
            self->processor.useLearnedReference (reference, {});
            self->refreshReadouts();
        });
}

// An empty defaultName means a plain question: the blank-name check is then skipped and onOk runs
// with whatever text arrives. The second button's callback ignores the typed text.
void NebbitPanel::promptForName (const juce::String& title, const juce::String& message, const juce::String& okText,
                                 const juce::String& defaultName, std::function<void (const juce::String&)> onOk,
                                 const juce::String& secondText, std::function<void()> onSecond)
{
    presetbrowser::PromptRequest request;
    request.title = title;
    request.message = message;
    request.button = okText;
    request.cancel = "Cancel";
    request.initialName = defaultName;
    request.second = secondText;
    const bool hasField = defaultName.isNotEmpty();
    // A dialog with a name field does nothing for a blank name.
    auto ok = [hasField, onOk] (const juce::String& typed) {
        if (onOk && (! hasField || typed.trim().isNotEmpty()))
            onOk (typed);
    };
    if (onSecond)
        presets.prompt.ask (request, ok, [onSecond] (const juce::String&) { onSecond(); });
    else
        presets.prompt.ask (request, ok);
}

//==============================================================================
void NebbitPanel::refreshReadouts()
{
    // This runs on every tick: every text below is made only when what it says moved, and the
    // rest is compared as numbers, so a settled panel makes no string.
    balance = processor.liveBalance();
    // The previous report goes in so that its status text can be reused while the status stays the
    // same.
    listenCache = processor.listenReport (listenCache);
    bool changed = ! readoutsShown;
    readoutsShown = true;

    const auto current = processor.getProfileName();
    // The search by name runs only when the name or the list has changed; other ticks use the
    // cached index.
    if (current != shownProfileName || profilesVersion != shownProfilesVersion)
    {
        shownProfileName = current;
        shownProfilesVersion = profilesVersion;
        shownProfileIndex = currentProfileIndex();
        // -1 equals neither 0 nor 1, so the pill's texts are rebuilt below even if the new profile
        // has the same edited state.
        pillEdited = -1;
    }
    const int i = shownProfileIndex;
    const int edited = profileEdited (i) ? 1 : 0;
    if (edited != pillEdited)
    {
        pillEdited = edited;
        profilePill.title = i < 0 ? (current.isNotEmpty() ? current : juce::String ("custom")) : profiles[(size_t) i].name;
        // The second of five built-in styles reads "profile  .  2 / 5", with "  .  edited" added
        // once gap or dip differs.
        juce::String line = i < 0 ? juce::String ("profile")
                            : i < builtInCount ? "profile  .  " + juce::String (i + 1) + " / " + juce::String (builtInCount)
                                               : juce::String ("profile  .  yours");
        if (edited == 1)
            line << "  .  edited";
        profilePill.subtitle = line;
        changed = true;
    }

    // Kind 1 is learning and kind 2 matching, the same numbers requestLearn and requestMatch send.
    const bool learning = listenCache.state == 1 && listenCache.kind == 1;
    const bool matching = listenCache.state == 1 && listenCache.kind == 2;
    const auto caption = [&changed] (uikit::Button& b, const char* text) {
        if (b.caption != text)
        {
            b.caption = text;
            changed = true;
        }
    };
    caption (matchButton, matching ? "stop" : "match to profile");
    caption (learnButton, learning ? "stop" : "learn");
    // Each run locks the other's button. Its own stays enabled, because it is now the one that
    // stops it.
    matchButton.enabled = ! learning;
    learnButton.enabled = ! matching;

    // Values are compared in whole tenths, so jitter does not repaint: 7.26 and 7.31 both become
    // 73.
    const auto tenth = [] (float v) { return juce::roundToInt (v * 10.0f); };
    const ReadoutNumbers numbers { (int) matchButton.enabled,
                                   (int) learnButton.enabled,
                                   (int) balance.kickHeard,
                                   (int) balance.bassHeard,
                                   (int) balance.balanceKnown,
                                   tenth (balance.gap),
                                   tenth (balance.dip),
                                   tenth (balance.gapTarget),
                                   tenth (balance.dipTarget),
                                   tenth (balance.duckNow),
                                   juce::roundToInt (balance.kickHz),
                                   juce::roundToInt (balance.bassHz),
                                   listenCache.state,
                                   juce::roundToInt (listenCache.progress * 100.0f),
                                   tenth (listenCache.seconds),
                                   listenCache.status,
                                   tenth (listenCache.statusGap),
                                   tenth (listenCache.statusDip),
                                   (int) look.palette.dark };
    if (numbers != readoutNumbers || tab != readoutTab)
    {
        readoutNumbers = numbers;
        readoutTab = tab;
        changed = true;
    }
    if (changed)
    {
        // One mark over the readouts: the right column with the dip meter it runs into, and on
        // the profile page the page, pill and buttons included. A window merges the marks of a
        // tick, and a mark inside or partly over another makes it allocate.
        auto area = juce::Rectangle<int> (870, 380, 240, 260).getUnion (dipArea);
        if (tab != "DUCK")
            area = area.getUnion ({ 262, 380, 596, 260 });
        else
        {
            profilePill.repaint();
            matchButton.repaint();
            learnButton.repaint();
        }
        readoutsMark = area.getIntersection (getLocalBounds());
        repaint (readoutsMark);
        repaint (hintBox); // the invitation follows whether a kick is heard
        waveView.repaint();
    }

    const auto& engine = processor.engine();
    const int last = engine.lastCell.load();
    // Starts as zeros, so without a valid last cell the cell entries compare equal from tick to
    // tick.
    ViewNumbers view {};
    view[0] = (float) last;
    if (last >= 0 && last < DuckEngine::numCells)
    {
        const auto& cell = engine.barCells[(size_t) last];
        view[1] = cell.kick.load();
        view[2] = cell.bassIn.load();
        view[3] = cell.bassOut.load();
        view[4] = cell.gainDb.load();
        // The integer division lets the stamp trigger a repaint only once per 4000 counts: 7999
        // gives 1 and 8000 gives 2.
        view[5] = (float) (cell.stamp.load() / 4000u);
    }
    view[6] = processor.plainValue (ids::depth);
    view[7] = (float) engine.barMode.load();
    if (view != viewNumbers)
    {
        viewNumbers = view;
        waveView.repaint();
    }
}
} // namespace qv::ducker
