/*
 * Builds and answers the two library menus of the step view, feels and grooves, and takes in
 * dropped files. Opening a menu reads its list into members, and the picked id is later looked up
 * in that same list, so each apply call relies on the show call before it. Changes reach the
 * view's player or the processor's services, and the edits bracketed here by beginEdit and endEdit
 * are one undo step each. Prompts, confirmations and file choosers answer later, through callbacks
 * that hold a weak reference to the view.
 */
#include "sampler/editor/steps/StepsLibrary.h"

#include "platform/PlainFiles.h"
#include "sampler/editor/Palettes.h"
#include "sampler/editor/steps/StepsView.h"
#include "sampler/kits/SettingsFile.h"
#include "sampler/processor/DropService.h"
#include "sampler/processor/GrooveLibrary.h"
#include "sampler/processor/GrooveService.h"
#include "sampler/processor/KitEditing.h"
#include "sampler/processor/KitModes.h"
#include "sampler/processor/KitSamples.h"
#include "sampler/processor/UserFolders.h"
#include "steps/Feels.h"
#include "steps/GrooveImport.h"

namespace qv::sampler
{
namespace steplib
{
// The second trim is needed because removing illegal characters can bare a blank: "/ dusty"
// becomes " dusty" and then "dusty". A name made only of such characters comes out empty, which
// callers must test for.
juce::String feelFileName (const juce::String& typed)
{
    return juce::File::createLegalFileName (typed.trim()).trim().substring (0, 60);
}

juce::File feelsFolder() { return kits::groovesFolder().getChildFile ("Feels"); }

bool grooveLoadBringsSounds() { return kits::getSetting ("grooveLoad") == "kit"; }

// The percentage is rounded first, so the shift fits the whole number the menu shows: 0.66 gives p
// = 66 and a shift of 0.32, and 0.5 gives 0, which is straight. Even sixteenths and velocities
// keep Feel's defaults.
steps::Feel plainSwingFeel (float swing)
{
    steps::Feel feel;
    const int p = juce::roundToInt (swing * 100.0f);
    for (int i = 1; i < 16; i += 2)
        feel.shift[(size_t) i] = 2.0f * (float) p / 100.0f - 1.0f;
    return feel;
}

bool isGrooveFile (const juce::String& path) { return path.endsWithIgnoreCase (".agr"); }
} // namespace steplib

namespace
{
constexpr std::int64_t maxGrooveFileBytes = 67108864;

bool anyGrooveFile (const juce::StringArray& paths)
{
    for (const auto& p : paths)
        if (steplib::isGrooveFile (p))
            return true;
    return false;
}

juce::String firstGrooveFile (const juce::StringArray& paths)
{
    for (const auto& p : paths)
        if (steplib::isGrooveFile (p))
            return p;
    return {};
}

bool sameFeel (const steps::Feel& a, const steps::Feel& b)
{
    for (size_t i = 0; i < 16; ++i)
        if (std::abs (a.shift[i] - b.shift[i]) >= 0.001f || std::abs (a.vel[i] - b.vel[i]) >= 0.001f)
            return false;
    return true;
}

/** A file path from a drop is used only when absolute, so a text never names a file relative to
    wherever the host happens to run. */
juce::File fileOf (const juce::String& path)
{
    return juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
}
} // namespace

void StepsLibrary::status (const juce::String& text) const
{
    if (view.onStatus != nullptr)
        view.onStatus (text);
}

void StepsLibrary::chooseFile (const juce::String& title, const juce::String& patterns, std::function<void (const juce::File&)> then)
{
    // The chooser is a member because launchAsync returns at once and the object must live until
    // the user answers. A cancelled chooser gives an empty path, and then is not called.
    fileChooser = std::make_unique<juce::FileChooser> (title, juce::File::getSpecialLocation (juce::File::userHomeDirectory), patterns);
    // Both callers pass a function that captures this library. The library is reached through the
    // view, so the one check on the view stands for both.
    juce::WeakReference<StepsView> safe (&view);
    fileChooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                              [safe, then] (const juce::FileChooser& chooser) {
                                  const auto file = chooser.getResult();
                                  if (safe != nullptr && file.getFullPathName().isNotEmpty())
                                      then (file);
                              });
}

//==============================================================================
// Feels.

void StepsLibrary::showFeelMenu (juce::PopupMenu& menu)
{
    // The ids tell applyFeelMenu what was picked: 50 to 75 are the swing percentages themselves,
    // 30 and 31 the two commands, 1000 and up the built-in table, 2000 and up the user's files.
    // New items must keep these ranges apart.
    const auto& player = view.player;
    const bool feelOn = player.feelOn.load();
    const int swing = juce::roundToInt (player.swing.load() * 100.0f);
    menu.addSectionHeader ("swing: the off-beat sixteenths later");
    for (const int v : { 50, 54, 58, 62, 66, 70, 75 })
        menu.addItem (v, v == 50 ? juce::String ("50 %: straight") : v == 66 ? juce::String ("66 %: a triplet feel") : juce::String (v) + " %", true,
                      ! feelOn && swing == v);
    menu.addSeparator();
    menu.addSectionHeader ("feels: how every sixteenth sits");
    const auto& table = steps::feelTable();
    for (size_t i = 0; i < table.size(); ++i)
        menu.addItem (1000 + (int) i, table[i].name, true, feelOn && player.feelName == table[i].name);

    feelFiles = steps::listFeelFiles (steplib::feelsFolder());
    // At most 900 files are listed, so their ids end at 2899; a shorter list stays whole.
    feelFiles.removeRange (maxFeelFiles, feelFiles.size());
    juce::PopupMenu yours;
    for (int i = 0; i < feelFiles.size(); ++i)
    {
        // Shown in lower case but compared as the file spells it. The tick needs feelName to equal
        // the file's name, which is why saveFeel and importGrooveFeel name the feel after its
        // file.
        const auto name = juce::File (feelFiles[i]).getFileNameWithoutExtension();
        yours.addItem (2000 + i, name.toLowerCase(), true, feelOn && player.feelName == name);
    }
    if (yours.getNumItems() == 0)
        yours.addItem (-1, "none yet: save one or import a groove", false);
    menu.addSubMenu ("yours", yours);
    menu.addSeparator();
    menu.addItem (30, "import a groove's feel (.agr)...");
    menu.addItem (31, "save this feel...");
}

void StepsLibrary::applyFeelMenu (int id)
{
    const auto& table = steps::feelTable();
    if (id >= 50 && id <= 75)
    {
        view.beginEdit();
        view.header.setSwingPercent ((float) id);
        view.endEdit();
        view.repaint();
    }
    else if (id >= 1000 && id < 1000 + (int) table.size())
    {
        installFeel (table[(size_t) id - 1000]);
        status ("feel: " + view.player.feelName + ". Pick a swing % to go back to plain swing");
    }
    else if (id >= 2000 && id < 2000 + feelFiles.size())
    {
        const auto feel = steps::readFeelFile (juce::File (feelFiles[id - 2000]));
        // The file may have gone or changed since the menu opened; an empty name is taken as a
        // failed read.
        if (feel.name.isNotEmpty())
        {
            installFeel (feel);
            status ("feel: " + feel.name);
        }
        else
            status ("we can't read that feel");
    }
    else if (id == 30)
        chooseFile ("a groove file (.agr)", "*.agr", [this] (const juce::File& f) { importGrooveFeel (f); });
    else if (id == 31 && view.onPrompt != nullptr)
    {
        juce::WeakReference<StepsView> safe (&view);
        const auto initial = view.player.feelOn.load() ? view.player.feelName : juce::String ("my feel");
        view.onPrompt ("save a feel", "how the sixteenths sit, kept with your grooves", initial, [safe] (const juce::String& typed) {
            if (safe != nullptr)
                safe->library.feelNameTyped (typed);
        });
    }
}

// Works out the same file name as saveFeel will, so the question is about the very file to be
// written. With no onConfirm set, it saves directly.
void StepsLibrary::feelNameTyped (const juce::String& typed)
{
    const auto safeName = steplib::feelFileName (typed);
    if (safeName.isEmpty())
        return;
    const auto name = typed.trim();
    if (steplib::feelsFolder().getChildFile (safeName + ".tbfeel").existsAsFile() && view.onConfirm != nullptr)
    {
        juce::WeakReference<StepsView> safe (&view);
        view.onConfirm ("Replace feel?", "\"" + safeName + "\" is already one of your feels. Replace it?", "Replace", [safe, name] {
            if (safe != nullptr)
                safe->library.saveFeel (name);
        });
        return;
    }
    saveFeel (name);
}

// Puts the feel on the player as one undo step. The change count is copied after setFeel, so this
// change already counts as seen when the rows are refreshed.
void StepsLibrary::installFeel (const steps::Feel& feel)
{
    view.beginEdit();
    view.player.setFeel (feel);
    view.changeCountSeen = view.player.changeCount;
    view.refreshRows();
    view.endEdit();
}

// Saves the timing in use: the installed feel, or plain swing turned into one, so 62 % is kept as
// shifts of 0.24 on the odd sixteenths. The file is written before the feel is installed; a failed
// write leaves the player as it was.
bool StepsLibrary::saveFeel (const juce::String& name)
{
    const auto safeName = steplib::feelFileName (name);
    if (safeName.isEmpty())
        return false;
    auto feel = view.player.feelOn.load() ? view.player.getFeel() : steplib::plainSwingFeel (view.player.swing.load());
    feel.name = safeName;
    if (! steps::writeFeelFile (feel, steplib::feelsFolder().getChildFile (safeName + ".tbfeel")))
    {
        status ("couldn't save the feel");
        return false;
    }
    installFeel (feel);
    status ("saved the feel " + safeName.substring (0, 30) + ": in SWING, yours");
    return true;
}

bool StepsLibrary::importGrooveFeel (const juce::File& file)
{
    // A pipe or a device is no file we can read: it would hold the window or never end.
    if (file.getFullPathName().isEmpty() || ! platform::isPlainFile (file))
        return status ("we can't find that file"), false;
    if (file.getSize() > maxGrooveFileBytes)
        return status ("that file is too big to be a groove"), false;
    juce::MemoryBlock bytes;
    // The limit goes to the read as well, since a file can grow after its size was checked.
    if (! platform::readPlainFile (file, bytes, maxGrooveFileBytes))
        return status ("we can't read that file"), false;
    auto result = steps::importGrooveFile (bytes, file.getFileNameWithoutExtension());
    if (result.error.isNotEmpty())
        return status (result.error), false;

    auto name = steplib::feelFileName (result.feel.name);
    if (name.isEmpty())
        name = "imported feel";
    // Importing the same groove twice reuses its file. When a different feel holds the name, the
    // new one goes to a numbered sibling: "dusty" becomes "dusty2". The name is then read back
    // from the target so that file and feel agree.
    auto target = steplib::feelsFolder().getChildFile (name + ".tbfeel");
    if (target.existsAsFile() && ! sameFeel (steps::readFeelFile (target), result.feel))
    {
        target = target.getNonexistentSibling (false);
        name = target.getFileNameWithoutExtension();
    }
    result.feel.name = name;
    if (! steps::writeFeelFile (result.feel, target))
        return status ("couldn't keep the feel"), false;
    installFeel (result.feel);
    status ("feel: " + name.substring (0, 30) + ", from the groove file (kept in yours)");
    return true;
}

//==============================================================================
// Grooves.

void StepsLibrary::collectGrooveEntries (int source)
{
    auto list = grooves::listGrooves (source);
    grooveEntries.insert (grooveEntries.end(), list.begin(), list.end());
}

void StepsLibrary::showGrooveMenu (juce::PopupMenu& menu)
{
    grooveEntries.clear();
    grooveMenuIds.clear();
    // Source s owns the half-open range from starts[s] to starts[s + 1]. Sources of 3, 0 and 5
    // entries give 0, 3, 3, 8, and the empty one adds no items.
    size_t starts[4] {};
    for (int source = 0; source < 3; ++source)
    {
        starts[source] = grooveEntries.size();
        collectGrooveEntries (source);
    }
    starts[3] = grooveEntries.size();

    // Each source has its thousand ids; a source with more entries than that continues past all
    // three ranges, so no two entries ever share an id.
    int overflow = overflowBase;
    std::vector<std::pair<juce::String, juce::PopupMenu>> factory, packs;
    juce::PopupMenu yours;
    // Finds the submenu of a group or adds it at the end, so groups appear in the order first met.
    // The reference points into the vector and may dangle after the next push_back; the loop below
    // uses it at once.
    const auto groupMenu = [] (std::vector<std::pair<juce::String, juce::PopupMenu>>& groups, const juce::String& group) -> juce::PopupMenu& {
        for (auto& g : groups)
            if (g.first == group)
                return g.second;
        groups.push_back ({ group, {} });
        return groups.back().second;
    };
    for (int source = 0; source < 3; ++source)
        for (size_t m = starts[source]; m < starts[source + 1]; ++m)
        {
            const auto k = m - starts[source];
            // The first 1000 entries of a source get ids from its own range: the second entry of
            // source 2 is 1000 + 2000 + 1 = 3001. Any further entry takes the next overflow id,
            // from 4000 on.
            const int id = k < (size_t) idsPerSource ? groovesBase + idsPerSource * source + (int) k : overflow++;
            grooveMenuIds[id] = m;
            const auto& e = grooveEntries[m];
            const auto text = e.name.toLowerCase() + (e.isKit ? "  (groove kit)" : "");
            const bool ticked = e.name == view.player.grooveName;
            // Source 0 is the factory, 1 the user's own, 2 the packs. Pack groups are lower-cased
            // before the lookup, so names that differ only in case share a submenu.
            auto& target = source == 0 ? groupMenu (factory, e.group) : source == 1 ? yours : groupMenu (packs, e.group.toLowerCase());
            target.addItem (id, text, true, ticked);
        }

    menu.addSectionHeader ("grooves");
    // addSubMenu takes its menu by value, so each submenu has to be complete before it is added to
    // its parent.
    juce::PopupMenu factoryMenu, packsMenu;
    for (auto& g : factory)
        factoryMenu.addSubMenu (g.first, g.second);
    for (auto& g : packs)
        packsMenu.addSubMenu (g.first, g.second);
    menu.addSubMenu ("factory: boom bap, trap, drill, house, afro...", factoryMenu);
    if (yours.getNumItems() == 0)
        yours.addItem (-1, "none yet: save one below", false);
    menu.addSubMenu ("yours", yours);
    if (packsMenu.getNumItems() == 0)
        packsMenu.addItem (-1, "none in your packs yet", false);
    menu.addSubMenu ("from your packs", packsMenu);
    menu.addSeparator();
    menu.addSectionHeader ("load the one picked");
    const bool bringsSounds = steplib::grooveLoadBringsSounds();
    menu.addItem (10, "the pattern onto your sounds", true, ! bringsSounds);
    menu.addItem (11, "the pattern and its sounds (a groove kit)", true, bringsSounds);
    menu.addSeparator();
    menu.addItem (20, "save this pattern as a groove...", StepsHeader::patternHasSteps (view.player, view.player.showing.load()));
    menu.addItem (21, "save pattern and sounds as a groove kit...", ! view.processor.editing().zones().empty());
    menu.addItem (22, "import a midi drum file...");
}

void StepsLibrary::applyGrooveMenu (int id)
{
    if (id == 10 || id == 11)
    {
        // Nothing is loaded here: the choice is kept as a setting that the next picked groove
        // reads. Any value but "kit" means the pattern goes onto the present sounds.
        kits::setSetting ("grooveLoad", id == 10 ? juce::String() : juce::String ("kit"));
        status (id == 10 ? "a groove picked now goes onto your sounds" : "a groove picked now brings its own sounds");
        return;
    }
    if (id == 20 || id == 21)
    {
        if (view.onPrompt == nullptr)
            return;
        const bool asKit = id == 21;
        juce::WeakReference<StepsView> safe (&view);
        const auto initial = view.player.grooveName.isNotEmpty() ? view.player.grooveName : juce::String ("my groove");
        view.onPrompt (asKit ? "save a groove kit" : "save a groove",
                       asKit ? "the kit and its patterns, kept with your grooves" : "this pattern, to put onto any kit's sounds", initial,
                       [safe, asKit] (const juce::String& typed) {
                           if (safe != nullptr)
                               safe->library.saveGrooveNamed (typed, asKit);
                       });
        return;
    }
    if (id == 22)
    {
        chooseFile ("a midi drum file", "*.mid;*.midi", [this] (const juce::File& f) {
            view.processor.grooves().importMidiDrums (f);
            view.refreshRows();
        });
        return;
    }
    // A dismissed menu gives 0, which was never put in the map, and ends here without a change.
    const auto found = grooveMenuIds.find (id);
    if (id < groovesBase || found == grooveMenuIds.end() || found->second >= grooveEntries.size())
        return;
    const auto groove = view.processor.grooves().grooveFromEntry (grooveEntries[found->second]);
    if (steplib::grooveLoadBringsSounds())
        view.processor.grooves().loadGrooveWithSounds (groove);
    else
        view.processor.grooves().placeGrooveOnSounds (groove);
    view.refreshRows();
    if (view.onKitChanged != nullptr)
        view.onKitChanged();
}

void StepsLibrary::saveGrooveNamed (const juce::String& typed, bool asKit)
{
    const auto name = typed.trim();
    if (name.isEmpty())
        return;
    if (view.processor.grooves().grooveExists (name, asKit) && view.onConfirm != nullptr)
    {
        // A name with a folder, such as "lofi/dusty", is asked about as "dusty"; one without a
        // slash is shown whole.
        const auto shown = name.fromLastOccurrenceOf ("/", false, false);
        juce::WeakReference<StepsView> safe (&view);
        view.onConfirm (asKit ? "Replace groove kit?" : "Replace groove?",
                        "\"" + shown + "\" is already one of your " + (asKit ? "groove kits" : "grooves") + ". Replace it?", "Replace",
                        [safe, name, asKit] {
                            if (safe != nullptr)
                                safe->library.saveGrooveNow (name, asKit);
                        });
        return;
    }
    saveGrooveNow (name, asKit);
}

void StepsLibrary::saveGrooveNow (const juce::String& name, bool asKit)
{
    if (asKit)
        view.processor.grooves().saveGrooveKit (name);
    else
        view.processor.grooves().saveGroove (name);
    view.refreshRows();
}

//==============================================================================
// Drops.

bool StepsLibrary::interestedIn (const juce::DragAndDropTarget::SourceDetails& d) const
{
    return d.description.toString().startsWith ("file:");
}

bool StepsLibrary::interestedIn (const juce::StringArray& files) const
{
    for (const auto& f : files)
        if (steplib::isGrooveFile (f) || view.processor.samples().loader().canReadFile (fileOf (f)))
            return true;
    return false;
}

void StepsLibrary::dropped (const juce::DragAndDropTarget::SourceDetails& d)
{
    const auto text = d.description.toString();
    juce::StringArray paths;
    // What follows the first colon is one path per line. Cutting at the first colon alone lets a
    // Windows path such as C:\kick.wav keep its own.
    if (text.containsChar (':'))
        paths.addLines (text.fromFirstOccurrenceOf (":", false, false));
    paths.removeEmptyStrings();
    dropped (paths, d.localPosition.toInt());
}

// A groove file decides the whole drop: the first one gives its feel, wherever it lands, and
// sounds dropped along with it are not added.
void StepsLibrary::dropped (const juce::StringArray& paths, juce::Point<int> at)
{
    if (anyGrooveFile (paths))
    {
        view.updateDropRow (std::nullopt);
        importGrooveFeel (fileOf (firstGrooveFile (paths)));
        return;
    }
    // updateDropRow turns the position into view.dropRow: a row index, -1 for the strip below the
    // rows, or -2 for no target. The value is copied and the mark cleared before the sounds go in,
    // so the highlight does not outlast the drop.
    view.updateDropRow (at);
    const int target = view.dropRow;
    if (target != -2)
    {
        view.dropRow = -2;
        view.repaint();
        addDroppedSounds (paths, target);
    }
}

// Adds the drop as one undo step, however many sounds it holds. On a row only the first readable
// file counts; a target that is no valid row index, such as -1, asks for a new row per file.
void StepsLibrary::addDroppedSounds (const juce::StringArray& paths, int target)
{
    juce::StringArray kept;
    for (const auto& p : paths)
        if (const auto f = fileOf (p); f.existsAsFile() && view.processor.samples().loader().canReadFile (f))
            kept.add (f.getFullPathName());
    if (kept.isEmpty())
        return status ("we can't read that");

    auto& processor = view.processor;
    view.beginEdit();
    if (target >= 0 && target < (int) view.rows.size())
    {
        const auto row = view.rows[(size_t) target];
        if (processor.drops().addDroppedFiles ({ kept[0] }, row.homeKey))
            status (juce::File (kept[0]).getFileNameWithoutExtension() + " in place of " + row.name + ", its steps kept");
    }
    else
    {
        int firstKey = -1;
        for (const auto& f : kept)
        {
            // Asked again for each file, because the sound added just before may have taken the
            // last answer.
            const int key = processor.modes().nextFreeKey();
            if (firstKey < 0)
                firstKey = key;
            processor.drops().addDroppedFiles ({ f }, key);
        }
        const auto note = kitui::noteName (juce::jlimit (0, 127, firstKey));
        status (kept.size() == 1 ? juce::File (kept[0]).getFileNameWithoutExtension() + " on " + note + ": a new row"
                                 : juce::String (kept.size()) + " sounds, a new row each from " + note);
    }
    view.endEdit();
    view.refreshRows();
    if (view.onKitChanged != nullptr)
        view.onKitChanged();
}
} // namespace qv::sampler
