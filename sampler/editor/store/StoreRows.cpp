/*
 * Turns the catalogue and the search text into one flat vector of rows, draws them, and handles
 * clicks, drags and keys. rebuildRows picks between a state message, the grouped catalogue and
 * search results, then asks for covers and refreshes the page. A pack row holds a catalogue index
 * and a sound row a file path, so the rows must be rebuilt whenever the catalogue changes. Sounds
 * picked by mouse or keyboard end in hear, which passes them to the owner; the key handler serves
 * the open pack's sounds list as well.
 */
#include "sampler/editor/store/StorePanel.h"

#include "sampler/editor/Palettes.h"
#include "uikit/Fonts.h"
#include "uikit/TextHelpers.h"

namespace qv::sampler
{
namespace
{
// Bounds the rows one search can add; a short query could otherwise match every installed sound.
constexpr int maxSoundRows = 200;

juce::StringArray tokensOf (const juce::String& query)
{
    juce::StringArray tokens;
    // Two spaces in a row produce an empty token, which the next line drops: "dark  kick" becomes
    // "dark" and "kick".
    tokens.addTokens (query, " ", "\"");
    tokens.removeEmptyStrings();
    return tokens;
}

// Every token must occur somewhere, in any order and also inside a word, so "ick" finds "kick".
// The comparison is case-sensitive; callers pass both sides in lower case.
bool matchesAll (const juce::String& text, const juce::StringArray& tokens)
{
    for (const auto& t : tokens)
        if (! text.contains (t))
            return false;
    return true;
}

juce::String packText (const packs::Pack& p)
{
    // The spaces keep the end of one field and the start of the next from forming a word that is
    // in neither.
    return (p.name + " " + p.category + " " + p.about + " " + p.by + " " + p.tags.joinIntoString (" ")).toLowerCase();
}

} // namespace

// Callers set shownPack beforehand, as the refreshPage at the end uses it to decide whether the
// list is visible at all.
void StorePanel::rebuildRows()
{
    rows.clear();
    auto add = [this] (int kind, const juce::String& text, int packIndex = -1) { rows.push_back ({ kind, text, packIndex, {} }); };
    const auto query = searchBox.getText().trim().toLowerCase();
    const auto& catalogue = store.catalogue;

    // Loading and error come before the search, so in those states the message is the sole row,
    // whatever has been typed.
    if (store.status == "loading")
        add (message, "looking for packs...");
    else if (store.status == "error")
        add (message, store.problem);
    else if (query.isEmpty())
    {
        // The fixed names set the order of the first groups; other categories follow in the order
        // the catalogue first mentions them. Matching is case-sensitive, so "drums" would become a
        // group of its own.
        juce::StringArray categories { "Drums", "Percussion", "Bass", "Keys", "Orchestral" };
        for (const auto& p : catalogue)
            if (p.section == "quorvel" && p.category.isNotEmpty() && ! categories.contains (p.category))
                categories.add (p.category);
        auto addGroup = [&] (const juce::String& heading, auto&& belongs)
        {
            bool first = true;
            for (int i = 0; i < catalogue.size(); ++i)
                if (belongs (catalogue.getReference (i)))
                {
                    // The heading is added just ahead of the first match, so a category without
                    // packs leaves no trace. The row keeps the catalogue index i, not its place in
                    // the group, because openPack needs the former.
                    if (std::exchange (first, false))
                        add (section, heading);
                    add (pack, catalogue.getReference (i).name, i);
                }
            return ! first;
        };
        for (const auto& category : categories)
            addGroup (category, [&category] (const packs::Pack& p) { return p.section == "quorvel" && p.category == category; });
        addGroup ("more", [] (const packs::Pack& p) { return p.section == "quorvel" && p.category.isEmpty(); });
        // Unlike the categories, these two keep their heading when empty and show the "coming
        // soon" text under it. A pack whose section is neither of these nor the one tested above
        // turns up in searches only.
        const struct
        {
            const char *id, *title, *soon;
        } groups[] = { { "special", "special packs", "coming soon: packs made by producers" },
                       { "community", "community", "coming soon: share packs of your own" } };
        for (const auto& group : groups)
        {
            add (section, group.title);
            bool any = false;
            for (int i = 0; i < catalogue.size(); ++i)
                if (catalogue.getReference (i).section == group.id)
                {
                    add (pack, catalogue.getReference (i).name, i);
                    any = true;
                }
            if (! any)
                add (message, group.soon);
        }
    }
    else
    {
        const auto tokens = tokensOf (query);
        // Marks where the results begin: an unchanged size means no pack has matched yet, so the
        // heading is still due, and after addSoundRows it means that nothing matched at all.
        const auto before = rows.size();
        for (int i = 0; i < catalogue.size(); ++i)
            if (matchesAll (packText (catalogue.getReference (i)), tokens))
            {
                if (rows.size() == before)
                    add (section, "packs");
                add (pack, catalogue.getReference (i).name, i);
            }
        addSoundRows (tokens);
        if (rows.size() == before)
            add (message, "nothing matches that");
    }

    requestCovers();
    packList.updateContent();
    packList.repaint();
    refreshPage();
    resized();
    repaint();
}

void StorePanel::addSoundRows (const juce::StringArray& tokens)
{
    // From the store's listing: the packs folders are walked on a worker, never per keystroke.
    int added = 0;
    for (const auto& installed : store.installedFiles())
    {
        const juce::File folder (installed.folder);
        const auto folderName = folder.getFileName();
        for (const auto& path : installed.sounds)
        {
            // Counts sounds across all installed packs, not per pack, and returns outright, so
            // packs later in the listing may go unseen once 200 are reached.
            if (added >= maxSoundRows)
                return;
            // Separators become spaces, so folder names can be searched like words. For
            // Kicks/Deep.wav in the folder Dust the text is "dust kicks deep.wav", which "dust
            // deep" matches. The second argument has two spaces because each replaced character
            // needs its own counterpart.
            const auto relative = juce::File (path).getRelativePathFrom (folder).replaceCharacters ("/\\", "  ");
            if (! matchesAll ((folderName + " " + relative).toLowerCase(), tokens))
                continue;
            // The old count is tested, so the heading is added once, before the first match, and
            // doesn't count towards the limit.
            if (added++ == 0)
                rows.push_back ({ section, "sounds in your packs", -1, {} });
            rows.push_back ({ sound, packs::soundName (path), -1, path });
        }
    }
}

void StorePanel::requestCovers()
{
    for (const auto& p : store.catalogue)
    {
        if (covers.count (p.id) > 0)
            continue;
        // The blank entry goes in before the request and marks the pack as asked for. rebuildRows
        // runs on each change of the search text, and without the marker it would request missing
        // covers every time; coverArrived fills in the picture later.
        covers[p.id] = juce::Image();
        const auto cached = store.fetchCover (p);
        if (cached != juce::File())
            covers[p.id] = juce::ImageFileFormat::loadFrom (cached);
    }
}

void StorePanel::paintListBoxItem (int row, juce::Graphics& g, int w, int h, bool selected)
{
    if (row < 0 || row >= (int) rows.size())
        return;
    const auto& r = rows[(size_t) row];
    const auto& palette = kitui::paletteOf (this);
    const auto left = juce::Justification::centredLeft;
    switch (r.kind)
    {
        case section:
            uikit::drawText (g, r.text.toUpperCase(), juce::Rectangle<float> (0.0f, 8.0f, (float) w, (float) juce::jmax (0, h - 8)),
                           uikit::monoFont (7.5f, 0.12f), kitui::onColour (palette), left);
            break;
        case message:
            uikit::drawText (g, r.text.toUpperCase(), juce::Rectangle<int> (0, 0, w, h).toFloat(), uikit::legibleMonoFont (6.5f, 0.04f),
                           palette.dim, left);
            break;
        case sound:
            if (selected)
            {
                g.setColour (palette.accent);
                g.fillRoundedRectangle (juce::Rectangle<int> (0, 2, w, h - 4).toFloat(), 8.0f);
            }
            uikit::drawText (g, r.text.toUpperCase(), juce::Rectangle<int> (8, 0, w - 8, h).toFloat(), uikit::monoFont (7.5f, 0.04f),
                           selected ? kitui::inkOnAccent (palette) : palette.text, left);
            break;
        case pack:
        {
            const auto p = store.catalogue[r.pack]; // by value: a default pack when out of range
            const auto it = covers.find (p.id);
            drawCover (g, it != covers.end() ? it->second : juce::Image(), juce::Rectangle<int> (2, 2, h - 4, h - 4).toFloat(), 4.0f);
            const auto badge = badgeFor (p);
            const auto badgeFont = uikit::legibleMonoFont (6.5f, 0.06f);
            const float badgeWidth = uikit::textWidth (badgeFont, badge.toUpperCase()) + 4.0f;
            // What is left beside the cover and the badge. For a row 300 by 28 with a badge width
            // of 44 this is 272 - 44 - 10 = 218: the text runs from 32 to 250 and the badge starts
            // at 252.
            const float textWidth = (float) (w - h) - badgeWidth - 10.0f;
            uikit::drawText (g, p.name.toUpperCase(), { (float) h + 4.0f, 2.0f, textWidth, (float) h / 2.0f }, uikit::monoFont (8.0f, 0.04f),
                           palette.text, left);
            uikit::drawText (g, (p.by + juce::String::fromUTF8 ("  \xc2\xb7  ") + p.size).toUpperCase(),
                           { (float) h + 4.0f, (float) h / 2.0f, textWidth, (float) h / 2.0f - 2.0f }, uikit::legibleMonoFont (6.5f, 0.04f),
                           palette.dim, left);
            if (badge.isNotEmpty())
                uikit::drawText (g, badge.toUpperCase(), { (float) w - badgeWidth - 4.0f, 0.0f, badgeWidth, (float) h }, badgeFont,
                               badge == "installed" ? palette.dim : kitui::onColour (palette), juce::Justification::centredRight);
            break;
        }
        default:
            break;
    }
}

void StorePanel::listBoxItemClicked (int row, const juce::MouseEvent& e)
{
    packList.grabKeyboardFocus();
    if (row < 0 || row >= (int) rows.size())
        return;
    // A copy, because openPack and hear run the owner's callbacks; if one of those led to
    // rebuildRows, a reference into rows would dangle.
    const auto r = rows[(size_t) row];
    if (r.kind == pack)
        openPack (r.pack);
    else if (r.kind == sound && ! e.mods.isShiftDown() && ! e.mods.isCommandDown())
        hear (r.path, services.autoHear ? services.autoHear() : true);
}

// Gives the same text form as the sounds list, so a drop target treats both alike. Headings,
// messages and packs in the selection are passed over.
juce::var StorePanel::getDragSourceDescription (const juce::SparseSet<int>& selected)
{
    juce::StringArray paths;
    for (int i = 0; i < selected.size(); ++i)
    {
        const int row = selected[i];
        if (row >= 0 && row < (int) rows.size() && rows[(size_t) row].kind == sound)
            paths.add (rows[(size_t) row].path);
    }
    return paths.isEmpty() ? juce::var() : juce::var ("file:" + paths.joinIntoString ("\n"));
}

// The result says whether a sound was handed on, not whether it plays. The space key relies on it
// to fall back to the pack's preview.
bool StorePanel::hear (const juce::String& path, bool play)
{
    if (path.isEmpty() || ! onHear)
        return false;
    onHear (juce::File (path), play);
    return true;
}

bool StorePanel::keyPressed (const juce::KeyPress& key, juce::Component*) { return keyPressed (key); }

bool StorePanel::keyPressed (const juce::KeyPress& key)
{
    // Picks the list the keys act on. An open pack without installed files has its sounds list
    // hidden, so the keys then work on the pack list's rows, though that list isn't visible.
    const bool soundsMode = shownPack >= 0 && soundsList.isVisible();
    auto& list = soundsMode ? soundsList : packList;
    const int kits = packKits.size();
    const int count = soundsMode ? kits + packSounds.size() : (int) rows.size();
    // Empty for whatever can't be heard: kits, headings, packs and rows out of range. hear then
    // does nothing and returns false.
    auto soundOf = [&] (int r) -> juce::String
    {
        if (r < 0 || r >= count)
            return {};
        if (soundsMode)
            return r >= kits ? packSounds[r - kits] : juce::String();
        return rows[(size_t) r].kind == sound ? rows[(size_t) r].path : juce::String();
    };
    const bool plain = key.getModifiers().isAnyModifierKeyDown() == false;

    if (key.getKeyCode() == juce::KeyPress::spaceKey && plain)
    {
        // Space stops whatever the player is playing, including a sound picked from a list, so the
        // preview button is reset along with it.
        if (services.isPlaying && services.isPlaying())
        {
            if (services.stop)
                services.stop();
            setListening (false);
            return true;
        }
        // Of several selected rows the topmost counts. With none, -1 yields an empty path, and the
        // open pack's preview plays instead.
        const auto first = list.getSelectedRows().isEmpty() ? -1 : list.getSelectedRows()[0];
        if (! hear (soundOf (first), true))
            if (const auto* p = shown())
                playListen (*p);
        return true;
    }
    if ((key.getKeyCode() == juce::KeyPress::upKey || key.getKeyCode() == juce::KeyPress::downKey) && plain)
    {
        const int delta = key.getKeyCode() == juce::KeyPress::upKey ? -1 : 1;
        const auto selected = list.getSelectedRows();
        // With nothing selected, down starts at row 0, while up gives -2 and ends at the range
        // check below.
        int r = (selected.isEmpty() ? -1 : selected[0]) + delta;
        auto isStop = [&] (int i) { return soundsMode || rows[(size_t) i].kind == sound; };
        // Skips rows that can't be heard: from sound row 3, with a heading at 4, down lands on 5.
        // The range is tested before isStop because isStop indexes rows directly. In the sounds
        // list kits are stops too, but they stay silent.
        while (r >= 0 && r < count && ! isStop (r))
            r += delta;
        // At either end the key is still reported as used; otherwise the list box would act on it
        // and select a heading or a pack.
        if (r < 0 || r >= count)
            return true;
        list.selectRow (r);
        list.scrollToEnsureRowIsOnscreen (r);
        hear (soundOf (r), services.autoHear ? services.autoHear() : true);
        return true;
    }
    return false;
}
} // namespace qv::sampler
