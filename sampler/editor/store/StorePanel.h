#pragma once

// The store's view in the browse area: a search box, a refresh button and the catalogue's packs
// grouped in sections, or, once a pack is picked, that pack's page (cover, author, name, kind and
// size, the listen, download and load buttons, and the installed pack's kits and sounds).
//
// The network, the caches and the installs are the store's (sampler/store); this panel owns one
// packs::Store and shows its state. What it needs from the sampler comes through Services, and
// what it tells comes through the four callbacks, so the browse area plugs it in without the
// panel knowing the processor.
//
// Threading: message thread only. The store's answers reach it as posted messages that do
// nothing once the store (a member) is gone; the listen timer reads the preview player's
// sounding flag through Services::sounding, an atomic the audio thread writes.

#include "sampler/store/Store.h"
#include "uikit/Button.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>
#include <vector>

namespace qv::sampler
{
class StorePanel : public juce::Component,
                   public juce::ListBoxModel,
                   private juce::Timer,
                   private juce::KeyListener,
                   private packs::Store::Listener
{
public:
    /** What the panel uses of the sampler: its preview player, its status line, the "play as you
        pick" setting and the audio formats it reads. Any member may stay unset. */
    struct Services
    {
        std::function<void (const juce::File&)> play; // audition a file
        std::function<void()> stop;
        std::function<bool()> isPlaying; // a file is set and not finished
        std::function<bool()> sounding;  // the audio thread mixed some of it in the last block
        std::function<void (const juce::String&)> setStatus;
        std::function<bool()> autoHear;
        juce::String soundWildcard { "*.wav;*.aif;*.aiff;*.flac;*.mp3;*.ogg" };
    };

    explicit StorePanel (Services services);
    ~StorePanel() override;

    // What the panel tells its owner; each called only when set.
    std::function<void()> onPacksChanged;                               // a download was installed
    std::function<void (const juce::File& file, bool play)> onHear;     // a sound was picked
    std::function<void (const juce::File& kitFolder)> onLoadKit;        // load that kit
    std::function<void()> onPackCover;                                  // ask packCover again

    /** True once a catalogue fetch started: the owner fetches (fresh false) when it first shows
        the store while this is false. */
    bool fetched() const { return store.fetched; }
    void fetchCatalogue (bool fresh) { store.fetchCatalogue (fresh); }

    void openPack (int index);
    void closePack();
    int shownPackIndex() const { return shownPack; }

    /** The shown pack's cover (null while none) and author; false while the list is shown. */
    bool packCover (juce::Image& cover, juce::String& author) const;

    // Row model of the pack list.
    enum RowKind
    {
        section = 0,
        pack = 1,
        message = 2,
        sound = 3
    };
    struct Row
    {
        int kind = message;
        juce::String text;
        int pack = -1;
        juce::String path;
    };
    const std::vector<Row>& listRows() const { return rows; }

    /** "40%" while downloading, else "update" / "installed" for an installed pack, else empty. */
    juce::String badgeFor (const packs::Pack& p) const;

    // juce::Component
    void paint (juce::Graphics&) override;
    void resized() override;
    bool keyPressed (const juce::KeyPress&) override;

    // juce::ListBoxModel
    int getNumRows() override { return (int) rows.size(); }
    void paintListBoxItem (int row, juce::Graphics&, int width, int height, bool selected) override;
    void listBoxItemClicked (int row, const juce::MouseEvent&) override;
    juce::var getDragSourceDescription (const juce::SparseSet<int>& rows) override;

    /** The shown pack's kits and sounds. */
    struct Sounds : public juce::ListBoxModel
    {
        StorePanel* owner = nullptr;
        int getNumRows() override;
        void paintListBoxItem (int row, juce::Graphics&, int width, int height, bool selected) override;
        void listBoxItemClicked (int row, const juce::MouseEvent&) override;
        juce::var getDragSourceDescription (const juce::SparseSet<int>& rows) override;
    };

    packs::Store store;
    std::map<juce::String, juce::Image> covers;
    int shownPack = -1;
    juce::StringArray packSounds, packKits;
    bool listening = false;
    int idleTicks = 0;

    juce::TextEditor searchBox;
    juce::ListBox packList { "store" };
    uikit::Button previewButton { "preview" }, downloadButton { "download" }, loadButton { "load" }, refreshButton { "refresh" };
    Sounds soundsModel;
    juce::ListBox soundsList { "pack sounds" };

    void rebuildRows();
    void refreshPage();
    void setListening (bool on);
    /** A download ended (the store has set its progress and note): refreshes the page and, on
        success, tells the status line and onPacksChanged. */
    void downloadFinished (const juce::String& id, const juce::String& error) override;

private:
    void timerCallback() override;
    bool keyPressed (const juce::KeyPress&, juce::Component*) override;

    // packs::Store::Listener
    void catalogueChanged() override;
    void coverArrived (const juce::String& id, const juce::File& file) override;
    void listenReady (const juce::String& id, const juce::File& clip) override;
    void packChanged (const juce::String& id) override;
    void listingChanged() override;

    /** The cover scaled to fill the square (centred, cropped) inside rounded corners; the dark
        placeholder while there is none. */
    static void drawCover (juce::Graphics&, const juce::Image& cover, juce::Rectangle<float> square, float corner);
    void setUpList (juce::ListBox& list, juce::ListBoxModel& model, int rowHeight, const char* hintName, const char* hint);

    const packs::Pack* shown() const;
    void requestCovers();
    void addSoundRows (const juce::StringArray& tokens);
    bool hear (const juce::String& path, bool play);
    void playListen (const packs::Pack& p);

    Services services;
    std::vector<Row> rows;

    JUCE_DECLARE_NON_COPYABLE (StorePanel)
};
} // namespace qv::sampler
