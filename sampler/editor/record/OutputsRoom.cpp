/*
 * Ties the outputs guide and the output menus to the panel, and keeps two buttons on the sound
 * page that open those menus. The guide is opened and closed by setting the panel's flag, then
 * laying out and repainting the window. After an output edit, the menus' changed callback
 * refreshes the zone controls. Page changes update the buttons' place and visibility, kit changes
 * the output caption.
 */
#include "sampler/editor/record/OutputsRoom.h"

#include "sampler/editor/TembrixFrame.h"
#include "sampler/editor/drops/PanelRefresh.h"
#include "sampler/editor/sound/SoundPage.h"
#include "sampler/editor/widgets/WordRow.h"
#include "sampler/processor/KitEditing.h"

namespace qv::sampler
{
OutputsRoom::OutputsRoom (TembrixFrame& p) : Room ("outputs guide", "record and outputs"), guide (p.services()), menus (p), panel (p)
{
    addAndMakeVisible (guide);
    guide.onBack = [this]
    {
        panel.setOutputsGuideShown (false);
        panel.relayout();
        panel.frameComponent().repaint();
    };
    menus.openGuide = [this] (bool closeSteps)
    {
        // The steps view is closed before the guide is flagged as shown, and only when it is open;
        // the relayout that follows then sees both states settled.
        if (closeSteps && panel.stepsShown())
            panel.showStepsView (false);
        panel.setOutputsGuideShown (true);
        panel.relayout();
        panel.frameComponent().repaint();
    };
    menus.changed = [this]
    {
        refreshZoneControls (panel);
        panel.relayout();
    };

    outputButton.fontHeight = spreadButton.fontHeight = 9.0f;
    panelui::markWordButton (outputButton);
    panelui::markWordButton (spreadButton);
    outputButton.hint = "the main output, or its own (2 to 16): its own track in the DAW";
    spreadButton.hint = "each sound its own output, in key order or by what it is";
    outputButton.onClick = [this] { menus.showZoneOutputMenu (&outputButton); };
    spreadButton.onClick = [this] { menus.showSpreadMenu (&spreadButton); };
    // The panel may have no sound page, in which case the buttons stay without a parent.
    // addChildComponent adds them hidden, so they don't show before placeButtons has decided.
    if (auto* page = panel.soundPage())
    {
        page->addChildComponent (outputButton);
        page->addChildComponent (spreadButton);
    }
    // Sets the caption and the buttons' places from the current state, without waiting for the
    // first kit or page change.
    kitChanged();
    placeButtons();
}

OutputsRoom::~OutputsRoom()
{
    // The buttons live in another room, which may outlive this one while the panel comes down.
    for (auto* b : { &outputButton, &spreadButton })
        if (auto* parent = b->getParentComponent())
            parent->removeChildComponent (b);
}

void OutputsRoom::resized() { guide.setBounds (getLocalBounds()); }

void OutputsRoom::pageShown (const Page&) { placeButtons(); }

void OutputsRoom::placeButtons()
{
    // The buttons' parent page can show on other tabs too, so visibility is decided here and not
    // left to the parent.
    const bool shown = panel.section() == "KEYS" && panel.tab() == "RANGE";
    // The page's room stands at the page area of the table; the buttons keep their panel places.
    const auto origin = layout::pageArea.getPosition();
    // Subtracting the origin turns panel coordinates into the page's own: with a page area at
    // (200, 500), x 474 and y 710 would become 274 and 210.
    outputButton.setBounds (juce::Rectangle<int> (474, 710, 170, 28) - origin);
    spreadButton.setBounds (juce::Rectangle<int> (654, 710, 186, 28) - origin);
    outputButton.setVisible (shown);
    spreadButton.setVisible (shown);
}

juce::String OutputsRoom::outputCaption() const
{
    const auto& list = panel.services().editing().list();
    // outputBus counts from 0, the caption from 1: bus 0 reads "output: main", bus 1 reads
    // "output: 2". An invalid picked index counts as bus 0.
    const int out = list.isValidIndex (panel.services().editing().picked()) ? list.zones()[(size_t) panel.services().editing().picked()].outputBus : 0;
    return out <= 0 ? juce::String ("output: main") : "output: " + juce::String (out + 1);
}

void OutputsRoom::kitChanged()
{
    // With no sound picked the button reads the main output, as a new sound's is, and its menu
    // offers nothing (OutputMenus::showZoneOutputMenu).
    const auto caption = outputCaption();
    // Kit changes that leave the output alone cause no repaint.
    if (caption != outputButton.caption)
    {
        outputButton.caption = caption;
        outputButton.repaint();
    }
}
} // namespace qv::sampler
