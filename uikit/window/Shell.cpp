/*
 * Builds the panel's shared header, then keeps it current from a timer. Each tick compares the
 * update flag and the hint under the pointer with what is displayed, touches the screen only on a
 * difference, and ends in the product's tick(). The paint methods take their colours from
 * look.palette, so setDarkMode() changes the palette there and in the stored flag together.
 */
#include "uikit/window/Shell.h"

#include "platform/Shell.h"
#include "uikit/Palette.h"
#include "uikit/TextHelpers.h"

namespace qv::uikit
{
namespace
{
constexpr juce::Point<float> logoAt { 36.0f, 32.0f };
} // namespace

// The About details are read from face, since s has already been moved from when they are built.
Shell::Shell (ShellFace s, ShellBinding binding)
    : face (std::move (s)),
      undoButtons (binding.history),
      power (binding.parameters, binding.bypassId),
      updates (UpdateCheck::shared()),
      about (*this, AboutInfo { face.id, face.name, face.credits }),
      darkMode (binding.darkMode)
{
    const bool dark = darkMode.load();
    look.setPalette (makePalette (dark, face.accent));
    setLookAndFeel (&look);

    darkSwitch.dark = dark;
    darkSwitch.onChange = [this] (bool d) { setDarkMode (d); };
    aboutButton.onClick = [this] { showAbout ("ABOUT"); };
    updateTag.getProperties().set ("hintName", "update");
    updateTag.getProperties().set ("hint", "a newer version is out: click to get it");
    updateTag.onClick = [this] { openUpdatePage(); };

    for (juce::Component* c : { (juce::Component*) &presetPill, (juce::Component*) &undoButtons,
                                (juce::Component*) &darkSwitch, (juce::Component*) &power,
                                (juce::Component*) &aboutButton })
        addAndMakeVisible (c);
    addChildComponent (updateTag);
    updateTag.setVisible (updates != nullptr && updates->hasUpdate.load());

    // During construction a virtual resized() can't reach the derived product, so the header is
    // laid out explicitly below.
    setSize (designWidth, face.height);
    layoutHeader();
    startTimer (tickMs);
}

Shell::~Shell()
{
    stopTimer();
    about.close();
    // look is a member and dies before the Component base, which must not keep pointing at it.
    setLookAndFeel (nullptr);
}

void Shell::layoutHeader()
{
    presetPill.setBounds (340, 30, 440, 60);
    undoButtons.setBounds (232, 56, 64, 32);
    power.setBounds (952, 40, 38, 38);
    darkSwitch.setBounds (1002, 40, 82, 38);
    // Must precede placeUpdateTag(), which reads this button's bounds.
    aboutButton.setBounds (besideLogo (logoAt));
    placeUpdateTag();
    about.layout();
}

void Shell::placeUpdateTag() { placeAfter (aboutButton.getBounds(), updateTag); }

void Shell::timerCallback()
{
    const bool newer = updates != nullptr && updates->hasUpdate.load();
    if (updateTag.isVisible() != newer)
    {
        updateTag.setVisible (newer);
        placeUpdateTag();
    }

    const auto at = pointer.position();
    // With no pointer position the hint becomes empty, which brings back the default line.
    const auto under = at.has_value() ? hintAt (*this, *at) : Hint {};
    if (under != hint)
    {
        hint = under;
        repaint (hintBox);
    }

    tick();
}

void Shell::paintHeader (juce::Graphics& g)
{
    const auto& palette = look.palette;
    g.fillAll (palette.back);
    drawLogo (g, palette, logoAt, face.id);
    g.setColour (palette.accent);
    g.fillRect (0, face.headerRule, designWidth, 3);
}

// The 3-wide stroke is centred on its path: the left side at 263.5 covers 262 to 265 and the right
// side at 856.5 starts at 855, exactly the edges of bandHintBox(). Corners span 30 units, such as
// 263.5 to 293.5.
void Shell::paintFrame (juce::Graphics& g)
{
    g.setColour (look.palette.accent);
    g.fillRect (0, 329, designWidth, 3);
    juce::Path frame;
    frame.startNewSubPath (263.5f, (float) face.height);
    frame.lineTo (263.5f, 361.0f);
    frame.quadraticTo (263.5f, 331.0f, 293.5f, 331.0f);
    frame.lineTo (826.5f, 331.0f);
    frame.quadraticTo (856.5f, 331.0f, 856.5f, 361.0f);
    frame.lineTo (856.5f, (float) face.height);
    g.strokePath (frame, juce::PathStrokeType (3.0f));
}

void Shell::paintHint (juce::Graphics& g)
{
    const auto shown = shownHint();
    drawHint (g, look.palette, hintBox.toFloat(), shown.name, shown.value, shown.text);
}

Hint Shell::shownHint() const
{
    // The name alone decides: a hint with text but no name still gives the default.
    if (hint.name.isEmpty())
        return { face.name.toLowerCase(), {}, defaultHintText };
    return hint;
}

void Shell::setDarkMode (bool dark)
{
    darkMode.store (dark);
    darkSwitch.dark = dark;
    usePalette (look, *this, dark, face.accent);
}

void Shell::showAbout (const juce::String& tab) { about.open (tab); }

void Shell::closeAbout() { about.close(); }

void Shell::openUpdatePage()
{
    if (updates == nullptr)
        return;
    const auto url = updates->getUrl();
    if (url.isNotEmpty())
        platform::openUrl (url);
}
} // namespace qv::uikit
