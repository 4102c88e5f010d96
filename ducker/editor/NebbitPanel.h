#pragma once

// NebbitPanel, the ducker's own face inside the family's window shell (uikit::Shell: the header,
// the lower frame, the hint line, About and the 33 ms timer): in the header "see it" and the pup;
// the live area (the bar view, the see-it views or the pup) between the big "duck" and "trim"
// knobs; the LOWS / ALL switch and the quick trim on the left; the two pages DUCK (delay, length,
// split and the duck's shape) and PROFILE (the profile, its two target bars, match, learn and
// save) behind their tabs; the root notes and the dip meter on the right. The shared preset page
// (presetbrowser::PresetPage) covers everything below the header while it is open.
//
// Threading: message thread only. The tick reads what the audio thread publishes (the engine's
// atomics: history cells, meters, flags, measurements, the listening report; deepestDip and
// referenceReady taken by exchange) and the three see rings, which are fed only while "see it"
// is on: the panel raises and clears their flags together, and clears them when it goes.

#include "ducker/editor/DuckViews.h"
#include "ducker/editor/NebbitBrowser.h"
#include "presetbrowser/PresetPage.h"
#include "uikit/Button.h"
#include "uikit/Knob.h"
#include "uikit/Seg.h"
#include "uikit/live/View.h"
#include "uikit/mascot/View.h"
#include "uikit/window/DisplayBand.h"
#include "uikit/window/Shell.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace qv::ducker
{
class NebbitPanel : public uikit::Shell, public juce::FileDragAndDropTarget
{
public:
    static constexpr juce::uint32 accent = 0xFF9B7BE0;

    explicit NebbitPanel (NebbitProcessor& processor);
    ~NebbitPanel() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void tick() override;
    uikit::Hint shownHint() const override;
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    //==============================================================================
    // Pages and the live area.
    void showTab (const juce::String& name);
    std::vector<juce::Component*> mainPageComponents();
    /** The held maximum of the dip meter and the engine's deepest dip back to 0. */
    void resetDipMax();

    //==============================================================================
    // Profiles (NebbitProfiles.cpp).
    void reloadProfiles();
    int currentProfileIndex() const;
    bool profileEdited() const;
    /** Whether the profile at index i (none below 0) differs from the targets. */
    bool profileEdited (int i) const;
    void stepProfile (int step);
    juce::PopupMenu profileMenu() const;
    void showProfileMenu();
    void profileMenuChosen (int id);
    void askSaveProfile();
    void offerLearnedReference (const Profile& reference);
    /** The panel's name prompt: a name field when defaultName is not empty, a second answer when
        onSecond is given. Asynchronous; answers arrive only while the panel exists. */
    void promptForName (const juce::String& title, const juce::String& message, const juce::String& okText,
                        const juce::String& defaultName, std::function<void (const juce::String&)> onOk,
                        const juce::String& secondText = {}, std::function<void()> onSecond = {});
    /** Copies the balance and the listening report and refreshes the profile pill and buttons. */
    void refreshReadouts();

    //==============================================================================
    // Painting (NebbitPanelPaint.cpp).
    void drawRootNote (juce::Graphics&, float y, const juce::String& label, float hz);
    void drawTargetBar (juce::Graphics&, float y, const juce::String& title, float value, float target, float min, float max,
                        const juce::String& leftLabel, const juce::String& rightLabel, const juce::String& verdict,
                        bool onProfile);
    void paintProfilePage (juce::Graphics&);
    void paintDuckShape (juce::Graphics&, juce::Rectangle<float> r);
    void paintDipMeter (juce::Graphics&);
    /** The two verdicts of the PROFILE page for the balance shown. */
    juce::String gapVerdict() const;
    juce::String dipVerdict() const;

    // The parts the tests look at and work.
    const std::map<juce::String, std::unique_ptr<uikit::Knob>>& allKnobs() const noexcept { return knobs; }
    WaveView& wave() noexcept { return waveView; }
    QuickTrim& quickTrimControl() noexcept { return quickTrim; }
    uikit::Seg& lowsSeg() noexcept { return *lowsSwitch; }
    std::array<uikit::Button, 2>& tabRow() noexcept { return tabButtons; }
    /** The page shown ("DUCK", "PROFILE"). */
    const juce::String& shownTab() const noexcept { return tab; }
    uikit::Button& matchProfileButton() noexcept { return matchButton; }
    uikit::Button& learnReferenceButton() noexcept { return learnButton; }
    uikit::Button& saveProfileButton() noexcept { return saveButton; }
    uikit::PresetPill& profileSelector() noexcept { return profilePill; }
    const std::vector<Profile>& profileList() const noexcept { return profiles; }
    int builtInProfileCount() const noexcept { return builtInCount; }
    DuckSee& duckView() noexcept { return duckSee; }
    live::View& live() noexcept { return seeView; }
    uikit::Button& seeItButton() noexcept { return seeButton; }
    mascot::View& pup() noexcept { return pupView; }
    mascot::FaceButton& pupFaceButton() noexcept { return pupButton; }
    uikit::DisplayBand& displayBand() noexcept { return display; }
    HintZone& rootNotesHintZone() noexcept { return rootNotesZone; }
    HintZone& dipHintZone() noexcept { return dipZone; }
    presetbrowser::PresetPage& presetPage() noexcept { return presets; }
    /** The balance and the listening report as refreshReadouts last copied them. */
    const LiveBalance& shownBalance() const noexcept { return balance; }
    const ListenReport& shownListenReport() const noexcept { return listenCache; }
    /** The dip meter's reading and its held maximum, dB. */
    float dipShownDb() const noexcept { return dipShown; }
    float dipMaxDb() const noexcept { return dipMax; }
    /** Ticks in a row with no duck and no sound in the last cell. */
    int idleTickCount() const noexcept { return idleTicks; }

private:
    NebbitProcessor& processor;
    BrowserLibrary library;

    std::map<juce::String, std::unique_ptr<uikit::Knob>> knobs;
    WaveView waveView;
    QuickTrim quickTrim;
    std::unique_ptr<uikit::Seg> lowsSwitch;
    std::array<uikit::Button, 2> tabButtons;
    uikit::Button matchButton { "match to profile" }, learnButton { "learn" }, saveButton { "save" };
    uikit::PresetPill profilePill;
    DuckSee duckSee;
    live::View seeView;
    bool seeShowsSpectrum = true;
    uikit::Button seeButton { "see it" };
    mascot::View pupView;
    mascot::FaceButton pupButton;
    uikit::DisplayBand display { seeButton, pupButton };
    HintZone rootNotesZone, dipZone;

    juce::String tab { "DUCK" };
    std::vector<Profile> profiles;
    int builtInCount = 0;
    LiveBalance balance;
    ListenReport listenCache;
    float dipShown = 0.0f, dipMax = 0.0f;
    const juce::Rectangle<int> dipArea { 990, 380, 124, 262 };

    // Timer state (NebbitPanelTimer.cpp).
    int idleTicks = 0, pupSlowTicks = 0, seeModeShown = -1;
    float pupLastKick = 0.0f, pupSinceHit = 1.0f;
    int lowsNoteKey = -2;
    // What the readouts and the views showed last, as numbers (refreshReadouts and the tick
    // compare them instead of texts, which they would make on every tick).
    using ReadoutNumbers = std::array<int, 19>;
    using ViewNumbers = std::array<float, 8>;
    using ShapeNumbers = std::array<float, 4>;
    bool readoutsShown = false;
    juce::Rectangle<int> readoutsMark; // what the readouts marked this tick (the dip meter's mark is in it)
    ReadoutNumbers readoutNumbers {};
    juce::String readoutTab, shownProfileName;
    int profilesVersion = 0, shownProfilesVersion = -1, shownProfileIndex = -1, pillEdited = -1;
    ViewNumbers viewNumbers {};
    std::optional<ShapeNumbers> shapeNumbers;

    presetbrowser::PresetPage presets;

    uikit::Knob* addKnob (const juce::String& paramId, const juce::String& caption, const juce::String& hintText);
    void tickPup();
    void tickSeeIt();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NebbitPanel)
};
} // namespace qv::ducker
