// The page inside a product's window shell.

#include "presetbrowser/PresetPage.h"

#include "uikit/window/Shell.h"

namespace qv::presetbrowser
{
// Connects the page to a shell and shares the shell's hint box with it. mountIn adds the page
// hidden; opening it calls shell.resized(), and layOver sets its bounds, visibility and hint area.
// The stored callbacks hold plain pointers and references, so page and shell must both be alive
// whenever one runs.
void PresetPage::mountIn (uikit::Shell& shell)
{
    shell.presetPill.onLeft = [this] { stepPreset (-1); };
    shell.presetPill.onRight = [this] { stepPreset (1); };
    shell.presetPill.onMiddle = [this] { setOpen (! isOpen()); };
    onOpenChanged = [&shell] (bool) {
        shell.resized();
        shell.repaint();
    };
    onStatusChanged = [this, &shell] {
        if (! isOpen())
            shell.repaint (shell.hintBox);
    };
    attachKeys (shell);
    shell.addChildComponent (*this);
    attachPill (&shell.presetPill);
}

void PresetPage::unmountFrom (uikit::Shell& shell)
{
    detachKeys (shell);
    prompt.close();
}

bool PresetPage::layOver (uikit::Shell& shell)
{
    setBounds (shell.getLocalBounds());
    setVisible (open);
    shell.hintBox = open ? hintArea() : uikit::Shell::bandHintBox();
    return open;
}

// An open page's hint wins, then a pending status, then the caller's own.
uikit::Hint PresetPage::hintOver (const uikit::Hint& otherwise) const
{
    if (open)
        return shownHint();
    if (statusText.isNotEmpty())
        return { statusName.isNotEmpty() ? statusName : juce::String ("presets"), {}, statusText };
    return otherwise;
}

int PresetPage::importDropped (const juce::StringArray& paths)
{
    juce::Array<juce::File> items;
    // juce::File expects absolute paths.
    for (const auto& p : paths)
        items.add (juce::File (p));
    return presetActions.importPresets (items);
}
} // namespace qv::presetbrowser
