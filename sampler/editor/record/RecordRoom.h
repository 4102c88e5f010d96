#pragma once

// The record page: the record button, the input bar, where a take comes from, how it starts and
// when it stops, the line that says where the recorder stands, and, once a take is in, the five
// tiles that say what it becomes (or "throw it away"). The side-chain guide takes the page's
// place while it is open.
//
// Threading: message thread only. The tick feeds the input bar, saves a finished take (a file
// written on the message thread, never the audio thread's) and redraws only what changed; with
// the recorder idle it allocates nothing.

#include "sampler/editor/Room.h"
#include "sampler/editor/kit/QuietList.h"
#include "sampler/editor/record/RecordWidgets.h"
#include "sampler/editor/record/SideChainGuide.h"
#include "sampler/editor/sound/ModeTile.h"
#include "uikit/Button.h"

namespace qv::sampler
{
class TembrixFrame;

class RecordRoom : public Room
{
public:
    explicit RecordRoom (TembrixFrame& panel);
    ~RecordRoom() override;

    void refresh (const PanelTick&) override;
    void resized() override;
    void paint (juce::Graphics&) override;

    /** The record button's action. */
    void toggleRecording();
    /** The recorder's step: meter, saving a finished take, what to redraw. */
    void updateRecording();
    /** A tile: the last take as a new sound played this way (4: cut into parts). */
    void useTake (int how);
    void throwTakeAway();

    RecordButton recordButton;
    RecMeter meter;
    QuietList fromList, startList, stopList;
    uikit::Button throwAway { "throw it away" }, connectMic { "how do i connect my mic?" };
    juce::OwnedArray<ModeTile> takeTiles;
    SideChainGuide guide;

private:
    void bindList (QuietList& list, const juce::String& title, const juce::StringArray& words, const juce::String& hint,
                   std::function<int()> get, std::function<void (int)> set);
    void placePill (uikit::Button& b, int x, int y);
    void reportKept (recording::Kept kept);
    void layOutAgain();

    TembrixFrame& panel;
    // What the page showed last, so a tick redraws only on a change.
    int shownState = -1, shownTenths = -1;
    bool shownTake = false, shownGuide = false;
};
} // namespace qv::sampler
