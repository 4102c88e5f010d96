#include "uikit/InfoButton.h"

#include "uikit/Fonts.h"
#include "uikit/Look.h"
#include "uikit/TextHelpers.h"

namespace qv::uikit
{
InfoButton::InfoButton()
{
    getProperties().set ("hintName", "about");
    getProperties().set ("hint", "the version, the credits and how to reach us");
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

InfoButton::~InfoButton() = default;

void InfoButton::paint (juce::Graphics& g)
{
    auto* palette = findPalette (*this);
    if (palette == nullptr)
        return;

    const auto colour = hovered ? palette->accent : palette->dim;
    const auto square = juce::Rectangle<float> (17.0f, 17.0f).withCentre (getLocalBounds().toFloat().getCentre());
    g.setColour (colour);
    g.drawEllipse (square.reduced (0.8f), 1.6f);
    drawText (g, "i", square.translated (0.0f, 0.5f), sansFont (13.0f, 0.0f), colour, juce::Justification::centred);
}
} // namespace qv::uikit
