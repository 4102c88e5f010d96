#include "sampler/editor/chords/TryChords.h"

#include "chords/player/ProgressionPlayer.h"
#include "sampler/dsp/SoundModes.h"
#include "sampler/editor/PanelLayout.h"
#include "sampler/editor/TembrixFrame.h"
#include "sampler/editor/sound/SoundEdits.h"
#include "sampler/processor/KitModes.h"
#include "uikit/Fonts.h"

namespace qv::sampler
{
namespace
{
int chordsButtonWidth (const juce::String& text)
{
    const float w = uikit::textWidth (uikit::monoFont (9.5f, 0.13f), text.toUpperCase());
    return juce::roundToInt (w / 0.76f) + 8;
}

/** The room spans the button row; it takes no clicks, so only the button covers anything. */
class TryChordsRoom : public Room
{
public:
    explicit TryChordsRoom (TembrixFrame& p)
        : Room ("try chords", "chords page"), panel (p),
          fullWidth (chordsButtonWidth ("try it with chords")), stopWidth (chordsButtonWidth ("stop chords"))
    {
        button.fontHeight = 9.5f;
        button.hint = "hear it play a progression, in time. Click again to stop";
        button.getProperties().set ("hintName", "try it with chords");
        button.onClick = [this] { flip(); };
        addChildComponent (button);
    }

    void refresh (const PanelTick&) override { sync(); }
    void pageShown (const Page&) override { sync(); }
    void kitChanged() override { sync(); }
    void resized() override { sync(); }

private:
    bool playing() const { return panel.services().progression().uiPlay.load(); }

    bool wanted() const
    {
        if (playing())
            return true;
        const auto* z = soundedit::pickedZone (panel.services());
        return z != nullptr && modes::countsMelodic (*z, panel.services().modes().kitMode());
    }

    void flip()
    {
        auto& player = panel.services().progression();
        // Only this thread flips it; the audio thread reads it.
        const bool nowOn = ! player.uiPlay.load();
        player.uiPlay.store (nowOn);
        if (nowOn)
            panel.showStatus ("playing " + player.progression.name.toLowerCase() + ": CHORDS has more", 4000);
        sync();
    }

    void sync()
    {
        const bool show = wanted();
        if (button.isVisible() != show)
            button.setVisible (show);
        if (! show)
            return;

        // Between the row's left group and its right one, with the short caption when the gap is tight.
        // The row's places do not change with what it shows, and a room may be laid out before it.
        const auto follow = panel.followBounds();
        const int r = follow.getWidth() > 0 ? follow.getX() : layout::columnRight;
        const int l = panel.buttonRowLeftEnd() + 8;
        const bool narrow = r - fullWidth - 12 < l;
        const bool on = playing();
        const char* text = on ? (narrow ? "stop chords" : "stop chords  x") : (narrow ? "try chords" : "try it with chords");
        if (button.caption != text)
        {
            button.caption = text;
            button.repaint();
        }
        const int width = narrow ? stopWidth : fullWidth;
        // Always in the row: above it the button would sit on the wave view's foot.
        const juce::Rectangle<int> place (juce::jmax (l, r - 12 - width), 358, width, 26);
        if (button.on != on)
        {
            button.on = button.filled = on;
            button.repaint();
        }
        placeInPanel (button, place);
    }

    TembrixFrame& panel;
    const int fullWidth, stopWidth;
    uikit::Button button { "try it with chords" };
};
} // namespace

void adoptTryChords (TembrixFrame& panel) { panel.adoptRoom (std::make_unique<TryChordsRoom> (panel)); }
} // namespace qv::sampler
