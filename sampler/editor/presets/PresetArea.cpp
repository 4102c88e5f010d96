#include "sampler/editor/presets/PresetArea.h"

#include "framework/presets/service/Service.h"
#include "sampler/editor/TembrixFrame.h"
#include "sampler/editor/presets/PresetTraits.h"
#include "sampler/editor/presets/SoundDrops.h"
#include "sampler/kits/PresetFiles.h"
#include "sampler/processor/UserFolders.h"
#include "uikit/window/Shell.h"

namespace qv::sampler
{
namespace presetui
{

PresetRoom::PresetRoom (TembrixFrame& p)
    : Room ("presets", "preset overlay"), panel (p), library (p.services()), page (library, presetTraits())
{
    addAndMakeVisible (page);
    seenName = p.services().presets().name();
    wireFrame();
}

PresetRoom::~PresetRoom()
{
    panel.setPresetHooks ({});
    panel.presetPillButton().onLeft = panel.presetPillButton().onRight = panel.presetPillButton().onMiddle = nullptr;
    page.detachKeys (panel.frameComponent());
    page.prompt.close();
}

void PresetRoom::wireFrame()
{
    auto& pill = panel.presetPillButton();
    pill.onLeft = [this] { page.stepPreset (-1); };
    pill.onRight = [this] { page.stepPreset (1); };
    pill.onMiddle = [this] { panel.showPresets (! panel.presetsShown()); };
    page.attachPill (&pill);
    page.attachKeys (panel.frameComponent());

    // "save as" saves the kit with its preset, as the panel's own save does.
    page.saveButton.onClick = [this] { panel.showKitSaveDialog(); };
    page.onOpenChanged = [this] (bool open) { pageOpened (open); };
    page.onPresetLoaded = [this] { reportLoaded(); };
    page.onStatusChanged = [this] {
        // Closed, the page's messages go to the panel's own hint line.
        if (! page.isOpen() && page.statusText.isNotEmpty())
            panel.showStatus (page.statusText, (int) juce::jmax ((juce::int64) 0, page.statusUntil - juce::Time::currentTimeMillis()));
    };

    TembrixFrame::PresetHooks hooks;
    hooks.nameChanged = [this] { page.updatePresetName(); };
    hooks.shown = [this] (bool open) {
        if (page.isOpen() != open)
            page.setOpen (open);
    };
    hooks.hintBox = page.hintArea();
    hooks.importPresets = [this] (const juce::Array<juce::File>& files) { page.actions().importPresets (files); };
    hooks.hint = [this]() -> uikit::Hint {
        // The panel's own messages (an import dropped on the window, the processor's news) show
        // here too while the overlay covers the panel's hint line.
        if (page.statusText.isEmpty() && panel.statusLine().isShowing())
            return { page.traits.words.statusName, {}, panel.statusLine().text() };
        return page.shownHint();
    };
    panel.setPresetHooks (std::move (hooks));
}

void PresetRoom::pageOpened (bool open)
{
    if (panel.presetsShown() != open)
        panel.showPresets (open);
}

void PresetRoom::followNameChange()
{
    // The panel's own save (the kit with its preset), a host's state or an undo name the preset
    // without the page: a name of the user's files then means the user's preset. A factory name
    // keeps the flag, which alone tells a user preset called like a factory one from that one.
    const auto name = panel.services().presets().name();
    if (name == seenName)
        return;
    seenName = name;
    if (! page.traits.factoryNames.contains (name))
        library.setUserPreset (presets::listUserPresets (page.traits.store).contains (name));
}

void PresetRoom::reportLoaded()
{
    if (library.isUserPreset() && ! kits::presetHasKit (kits::userPresetsFolder(), library.presetName()))
        page.setStatus ("settings only: your sounds stay", 4000);
}

void PresetRoom::resized()
{
    // The page keeps the panel's coordinates whatever the room's place.
    page.setBounds (-getX(), -getY(), uikit::Shell::designWidth, page.traits.layout.height);
}

void PresetRoom::refresh (const PanelTick&)
{
    // A page change closes the overlay by the panel's flag alone: the page follows here.
    if (page.isOpen() != panel.presetsShown())
        page.setOpen (panel.presetsShown());
    followNameChange();
    page.setHint (panel.hintUnderMouse());
    page.tick();
}
} // namespace presetui

void adoptPresetArea (TembrixFrame& panel)
{
    auto room = std::make_unique<presetui::PresetRoom> (panel);
    auto& page = room->page;
    panel.adoptRoom (std::move (room));
    page.updatePresetName();
    panel.addDropHook (presetui::soundDropHook (panel));
}
} // namespace qv::sampler
