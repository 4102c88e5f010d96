#include "uikit/window/ShellEditor.h"

#include <cmath>

namespace qv::uikit
{
ShellEditor::ShellEditor (juce::AudioProcessor& p, std::atomic<float>& store, std::unique_ptr<Shell> s, float smallest)
    : juce::AudioProcessorEditor (p), scaleStore (store), shell (std::move (s)), smallestOpening (smallest)
{
    jassert (shell != nullptr);
    // Read before the limits are set: setting them resizes the editor, and resized() stores the
    // scale of whatever size that is.
    const float k = storedScale();

    setLookAndFeel (&shell->look);
    addAndMakeVisible (*shell);
    setResizable (true, true);
    setDesignHeight ((float) shell->face.height);
    setSize (juce::roundToInt (k * (float) Shell::designWidth), juce::roundToInt (k * designHeight));
    resized();
}

ShellEditor::~ShellEditor()
{
    setLookAndFeel (nullptr);
    shell.reset();
}

float ShellEditor::storedScale() const noexcept
{
    const float stored = scaleStore.load();
    return std::isfinite (stored) ? juce::jlimit (smallestOpening, maxScale, stored) : 1.0f;
}

float ShellEditor::scale() const noexcept { return (float) getWidth() / (float) Shell::designWidth; }

void ShellEditor::setDesignHeight (float height, bool keepShape)
{
    designHeight = height;
    const int minWidth = juce::roundToInt (minScale * Shell::designWidth);
    const int maxWidth = juce::roundToInt (maxScale * Shell::designWidth);
    const int minHeight = juce::jmax (0, juce::roundToInt (minScale * height));
    const int maxHeight = juce::jmax (juce::roundToInt (maxScale * height), minHeight);
    // JUCE's setResizeLimits puts a new resize corner in the old one's place on every call, and a
    // drawer's slide moves the limits on every tick: a corner the user is dragging would be
    // deleted under the pointer and the drag dropped. Once set, the limits change on the
    // constrainer the corner and the host already share, and the corner stays.
    if (limitsSet && getConstrainer() != nullptr)
    {
        getConstrainer()->setSizeLimits (minWidth, minHeight, maxWidth, maxHeight);
        setBoundsConstrained (getBounds());
    }
    else
    {
        setResizeLimits (minWidth, minHeight, maxWidth, maxHeight);
        limitsSet = true;
    }
    if (auto* c = getConstrainer())
        c->setFixedAspectRatio (keepShape && height > 0.0f ? (double) Shell::designWidth / (double) height : 0.0);
}

void ShellEditor::paint (juce::Graphics& g) { g.fillAll (shell->look.palette.back); }

void ShellEditor::resized()
{
    const float k = scale();
    shell->setBounds (0, 0, Shell::designWidth, shell->face.height);
    shell->setTransform (juce::AffineTransform::scale (k));
    if (k > 0.0f)
        scaleStore.store (k);
}
} // namespace qv::uikit
