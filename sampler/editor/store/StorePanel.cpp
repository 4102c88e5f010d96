/*
 * Builds the panel, wires its controls to the store and the sampler's services, and turns the
 * store's answers into updates of the view. shownPack picks the view: -1 is the list, a catalogue
 * index is that pack's page, and a change takes effect through refreshPage or rebuildRows, which
 * ends in refreshPage. A preview starts in playListen and reaches listenReady either directly or
 * through the store's later answer; from then on a timer watches the player and puts the button
 * back once the sound is over.
 */
#include "sampler/editor/store/StorePanel.h"

#include "sampler/editor/Palettes.h"
#include "uikit/Fonts.h"

namespace qv::sampler
{
StorePanel::StorePanel (Services s) : services (std::move (s))
{
    store.setListener (this);
    // Reads the member, because the parameter s has been moved from by now.
    store.setSoundExtensions (packs::extensionsOf (services.soundWildcard));

    searchBox.setTextToShowWhenEmpty ("search packs", juce::Colour (0xff808080));
    searchBox.setFont (uikit::monoFont (9.0f, 0.06f));
    searchBox.onTextChange = [this]
    {
        // Typing leaves an open pack's page, since the results can only be seen in the list.
        shownPack = -1;
        rebuildRows();
    };
    searchBox.getProperties().set ("hintName", "search");
    searchBox.getProperties().set ("hint", "name, kind, genre, bpm, key, or a sound's name");
    addAndMakeVisible (searchBox);

    refreshButton.fontHeight = 8.0f;
    refreshButton.setTooltip ("look again for new packs and updates");
    refreshButton.onClick = [this] { store.fetchCatalogue (true); };
    addAndMakeVisible (refreshButton);

    setUpList (packList, *this, 28, "store", "click a pack to see it");
    packList.setVisible (true);
    // The owner has to be set before setUpList: setModel asks the model for its row count, which
    // is read through owner.
    soundsModel.owner = this;
    setUpList (soundsList, soundsModel, 22, "the pack's sounds", "click to hear, drag onto the keys");

    // A clicked list holds the keyboard focus. As a listener the panel sees its keys before the
    // list box does, so it can skip headings and play sounds.
    packList.addKeyListener (this);
    soundsList.addKeyListener (this);

    for (auto* b : { &previewButton, &downloadButton, &loadButton })
    {
        b->fontHeight = 9.0f;
        b->filled = false;
        b->framed = false;
        addChildComponent (*b);
    }
    previewButton.setTooltip ("a short listen (again to stop)");
    loadButton.setTooltip ("its main kit into the sampler (or pick one of its kits below)");
    previewButton.onClick = [this]
    {
        if (listening)
        {
            if (services.stop)
                services.stop();
            setListening (false);
        }
        else if (const auto* p = shown())
            playListen (*p);
    };
    downloadButton.onClick = [this]
    {
        if (const auto* p = shown())
            store.startDownload (*p);
    };
    loadButton.onClick = [this]
    {
        if (! packKits.isEmpty() && onLoadKit)
            onLoadKit (juce::File (packKits[0]));
    };

    store.refreshListing();
    rebuildRows();
}

StorePanel::~StorePanel()
{
    // The store is declared before rows and services and so is destroyed after them; an answer
    // arriving in between would reach a panel that is half gone.
    store.setListener (nullptr);
    packList.removeKeyListener (this);
    soundsList.removeKeyListener (this);
    // The lists must let go of their models for the same reason: soundsModel is destroyed after
    // soundsList, but rows, which this panel's own model reads, goes before packList.
    packList.setModel (nullptr);
    soundsList.setModel (nullptr);
    // The store member ends its requests and waits for its workers in its own destructor.
}

// Adds the list hidden. The constructor shows the pack list itself, and refreshPage switches both
// lists from then on.
void StorePanel::setUpList (juce::ListBox& list, juce::ListBoxModel& model, int rowHeight, const char* hintName, const char* hint)
{
    list.setModel (&model);
    list.setRowHeight (rowHeight);
    list.setOutlineThickness (0);
    list.setMultipleSelectionEnabled (true);
    list.setColour (juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
    list.getProperties().set ("hintName", hintName);
    list.getProperties().set ("hint", hint);
    addChildComponent (list);
}

void StorePanel::drawCover (juce::Graphics& g, const juce::Image& cover, juce::Rectangle<float> square, float corner)
{
    if (! cover.isValid())
    {
        g.setColour (juce::Colour (0xff050307));
        g.fillRoundedRectangle (square, corner);
        return;
    }
    // Restores the clip region on return; without it the rounded corners would cut off whatever is
    // painted next.
    juce::Graphics::ScopedSaveState state (g);
    juce::Path clip;
    clip.addRoundedRectangle (square, corner);
    g.reduceClipRegion (clip);
    // Scales by the larger ratio so that no edge stays bare: a 200 by 100 cover in a 120 square
    // becomes 240 by 120 and loses 60 on either side.
    g.drawImage (cover, square, juce::RectanglePlacement::centred | juce::RectanglePlacement::fillDestination);
}

// Points into the catalogue's own array, so don't keep the result across a catalogue change. An
// index out of range, -1 included, gives null, which callers read as "the list is shown".
const packs::Pack* StorePanel::shown() const
{
    return shownPack >= 0 && shownPack < store.catalogue.size() ? &store.catalogue.getReference (shownPack) : nullptr;
}

void StorePanel::openPack (int index)
{
    shownPack = index;
    refreshPage();
    resized();
    repaint();
    if (onPackCover)
        onPackCover();
}

// shownPack is reset first because rebuildRows, further down, ends in refreshPage, which brings
// the list back only when no pack is shown.
void StorePanel::closePack()
{
    shownPack = -1;
    if (services.stop)
        services.stop();
    listening = false;
    previewButton.caption = "preview";
    stopTimer();
    resized();
    repaint();
    rebuildRows();
    if (onPackCover)
        onPackCover();
}

bool StorePanel::packCover (juce::Image& cover, juce::String& author) const
{
    const auto* p = shown();
    if (p == nullptr)
        return false;
    const auto it = covers.find (p->id);
    cover = it != covers.end() ? it->second : juce::Image();
    author = p->by;
    return true;
}

juce::String StorePanel::badgeFor (const packs::Pack& p) const
{
    // A negative progress counts as no download and falls through to the version check; 0.4 gives
    // "40%".
    if (const auto it = store.progress.find (p.id); it != store.progress.end() && it->second >= 0.0f)
        return juce::String (juce::roundToInt (it->second * 100.0f)) + "%";
    const auto installed = store.installedVersionOf (p.id);
    if (installed > 0)
        return installed < p.version ? "update" : "installed";
    return {};
}

void StorePanel::setListening (bool on)
{
    listening = on;
    previewButton.caption = on ? "stop" : "preview";
    if (on)
        startTimer (120);
    else
        stopTimer();
    // "stop" is narrower than "preview", so the buttons to its right have to move.
    resized();
    repaint();
}

// Silence is tolerated for eight ticks, which covers short gaps. After the last tick with sound,
// the ninth silent one, 9 x 120 ms or about 1.1 s later, puts the button back. The player itself
// isn't touched here, and an unset sounding counts as silence.
void StorePanel::timerCallback()
{
    if (services.sounding && services.sounding())
    {
        idleTicks = 0;
        return;
    }
    if (++idleTicks > 8)
    {
        idleTicks = 0;
        setListening (false);
    }
}

void StorePanel::playListen (const packs::Pack& p)
{
    // A file returned here can be played at once. An empty one means there is nothing to play yet;
    // the store can still deliver it through listenReady, and the repaint shows the store's
    // current note.
    const auto clip = store.playListen (p);
    if (clip != juce::File())
        listenReady (p.id, clip);
    else
        repaint();
}

void StorePanel::resized()
{
    const int w = getWidth(), h = getHeight();
    // The jmin and jmax calls keep sizes from going negative in a tiny panel. At height 500 the
    // top strip is 26 and the list gets 500 - 26 - 6 = 468; at height 20 the strip takes all 20
    // and gap and list are 0.
    const int top = juce::jmin (h, 26), control = juce::jmax (0, top - 2);
    const int f = juce::jmin (w, juce::roundToInt (uikit::textWidth (uikit::monoFont (8.0f, 0.13f), "REFRESH")) + 18);
    refreshButton.setBounds (w - f, 1, juce::jmax (0, f), control);
    searchBox.setBounds (0, 1, juce::jmax (0, (w - f) - juce::jmin (w - f, 6)), control);
    const int gap = juce::jmin (h - top, 6);
    packList.setBounds (0, top + gap, w, h - top - gap);

    // Each button is 12 wider than its caption, so starting at -6 puts the first caption on the
    // left edge. A caption of 50 gives a button from -6 to 56 and the next one starts at 60.
    // Hidden buttons take no room.
    int x = -6;
    for (auto* b : { &previewButton, &downloadButton, &loadButton })
    {
        if (! b->isVisible())
            continue;
        const int c = juce::roundToInt (uikit::textWidth (uikit::monoFont (9.0f, 0.13f), b->caption.toUpperCase()));
        b->setBounds (x, 210, c + 12, 24);
        x += c + 16;
    }
    soundsList.setBounds (0, 296, w, juce::jmax (0, h - 296));
}

// Store answers -------------------------------------------------------------------------------

void StorePanel::catalogueChanged()
{
    refreshButton.enabled = store.canRefresh();
    refreshButton.repaint();
    // A new catalogue can be shorter: with index 4 open and three packs left, the panel goes back
    // to the list.
    if (shownPack >= store.catalogue.size())
        shownPack = -1;
    rebuildRows();
}

void StorePanel::coverArrived (const juce::String& id, const juce::File& file)
{
    // Replaces the blank image that requestCovers left as a marker. A file that can't be decoded
    // gives a null image, so the dark placeholder stays.
    covers[id] = juce::ImageFileFormat::loadFrom (file);
    packList.repaint();
    repaint();
    if (onPackCover)
        onPackCover();
}

void StorePanel::listenReady (const juce::String&, const juce::File& clip)
{
    if (services.play)
        services.play (clip);
    setListening (true);
}

void StorePanel::packChanged (const juce::String&)
{
    refreshPage();
    packList.repaint();
    repaint();
}

void StorePanel::listingChanged()
{
    // The sound rows of a search and the page's lists come from the listing.
    if (searchBox.getText().trim().isNotEmpty())
        rebuildRows();
    else
    {
        // Without a search the rows come from the catalogue alone, so a new listing changes just
        // the badges and the open page.
        refreshPage();
        packList.repaint();
    }
}

void StorePanel::downloadFinished (const juce::String&, const juce::String& error)
{
    refreshPage();
    packList.repaint();
    repaint();
    if (error.isNotEmpty())
        return;
    if (services.setStatus)
        services.setStatus ("pack downloaded: it's in HOME, under PACKS");
    if (onPacksChanged)
        onPacksChanged();
}
} // namespace qv::sampler
