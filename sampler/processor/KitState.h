#pragma once

// The sampler's state as the host keeps it, its programs and fresh starts, the built-in kits, the
// text the undo history keeps of everything that is not a parameter, and the window's values the
// state carries. The kit itself is the kit service's, read here and changed through the editing
// road (KitEditing.h: its installs, names, baselines, previous kit and undo texts); this decides
// what a save writes of it, when a restored or chosen kit goes in, and what a label of the undo
// history names.
//
// Threading contract:
// - The kit belongs to the message thread (KitService.h): the host's state and program calls
//   made on other threads take the kit's lock to read it, and leave the kit they bring (a
//   restored one, a program's) waiting under that lock for their owned step on the message
//   thread to install. Until then a save writes the waiting kit, and the audio plays the one
//   before.
// - A program chosen on a host's thread asks the message thread for its kit at once and waits up
//   to half a second for it, outside the kit's lock, so the host's next block plays the
//   program's kit whenever the message thread is free. A program chosen on the audio thread is
//   applied whole on the message thread (the shell's queue).
// - saveShared, saveOwned, completeState, restoreShared, migrateState, parametersRestored,
//   programWillChange, programChanged and startFreshForProgram run on whichever thread the shell
//   calls them from (framework/shell/Processor.h); restoreOwned and the function
//   programWillChange gives back run in the shell's owned steps. The undo hooks run wherever an
//   undo step is taken (a program's too, on a host's thread) and hold the kit's lock.
// - keepAsPreviousKit runs where a kit is installed, the message thread alone (the editing
//   road's setZones checks it), under the kit's lock.
// - Message thread only: the built-in kits, startFresh and isKitEdited, which check it at their
//   entry (ThreadIds.h: in every build while a failure handler is set, as the tests set one).
// - The window's kept values keep their own contract (WindowValues.h); a save reads them under
//   the kit's lock.

#include "sampler/dsp/Zone.h"
#include "sampler/processor/MessageLifeline.h"
#include "sampler/processor/WindowValues.h"

#include <juce_data_structures/juce_data_structures.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace qv
{
class EditGuard;
}
namespace qv::shell
{
class Processor;
}
namespace qv::presets
{
class Service;
}
namespace qv::steps
{
class StepPlayer;
}
namespace qv::chords
{
class ProgressionPlayer;
}

namespace qv::sampler
{
class KitEditing;
class KitModes;
class KitService;
class ModulationService;
class ServiceHost;

class KitState
{
public:
    /** What only the kit state reaches back into the processor for: the step rows, the
        progression and the program the shell keeps. */
    class Owner
    {
    public:
        virtual ~Owner() = default;
        virtual void syncStepRows() = 0;
        virtual void stopProgression() = 0;
        virtual int program() const = 0;
        virtual void setProgram (int index) = 0;
    };

    /** The shell's processor whose state this is, the status line, the kit and its installs and
        pick, the kit's mode, the services whose state is saved beside the kit's, the shell's
        parameters, history and window values, and bulkChanges, raised around every replacement
        of the parameters. */
    struct Parts
    {
        shell::Processor& processor;
        Owner& owner;
        ServiceHost& host;
        const KitService& kit;
        KitEditing& editing;
        KitModes& modes;
        ModulationService& modulation;
        presets::Service& presets;
        EditGuard& editGuard;
        steps::StepPlayer& steps;
        chords::ProgressionPlayer& progression;
        WindowValues& window;
        std::atomic<int>& bulkChanges;
        std::shared_ptr<MessageLifeline> lifeline;
    };

    explicit KitState (Parts parts) noexcept;

    //==============================================================================
    // The shell's state and program hooks (see the threading contract above).
    void migrateState (juce::ValueTree& state);
    void saveShared (juce::ValueTree& state);
    void saveOwned (juce::ValueTree& state);
    void completeState (juce::ValueTree& state);
    void restoreShared (const juce::ValueTree& state);
    void parametersRestored();
    void restoreOwned (const juce::ValueTree& state);
    std::function<void()> programWillChange (int index);
    void programChanged (int index);
    /** Raised while the processor's constructor selects program 0: its values, but no fresh start
        and no kit. */
    void setConstructing (bool on) noexcept { constructing = on; }

    //==============================================================================
    // Built-in kits and fresh starts.
    void buildStarterKit();
    /** "starter": the starter kit, mode Melodic; "drums": the starter drums, mode Beats; any
        other name: the starter tone alone. */
    void loadBuiltinKit (const juce::String& name);
    /** Every parameter but "bypass" back to its default, preset name "Init" and, unless the
        sounds are kept, an empty kit named "new kit". */
    void startFresh (bool keepSounds);
    /** The fresh start a program makes: as startFresh (false), but the parameters a program
        leaves alone (untouchedParamIds) keep their values too. */
    void startFreshForProgram();

    //==============================================================================
    // The kit as text.
    juce::String kitAsText() const;
    /** The kit's baseline a restored state keeps, in the text kitAsText would give for it. */
    juce::String restoredKitBase (const juce::ValueTree& state) const;
    /** The kit or its steps changed since the kit was last named, loaded or saved. The answer is
        kept until the zone list's version, the steps' change count or either baseline moves, so
        the panel can ask on every tick without writing the kit's text each time. */
    bool isKitEdited();
    /** The live kit as the previous one, when it has sounds and was edited since it was named.
        Its callers install kits, on the message thread, and it takes the kit's lock; asked off
        that thread it would judge the kit by its sounds alone, since the steps are the message
        thread's. */
    void keepAsPreviousKit();

    /** The undo history's hooks: the state that is not parameters as eight lines of text, and
        that text applied back (only what differs from the present state is touched). */
    juce::String undoLabel();
    void undoRestore (const juce::String& label);

    //==============================================================================
    /** The window's kept values, which a save writes and a restore reads back. */
    WindowValues& window() noexcept { return windowValues; }
    const WindowValues& window() const noexcept { return windowValues; }

private:
    /** The restored state's kit, name, baseline and pick, in place of the live ones. */
    void installRestoredKit (const juce::ValueTree& state);
    /** A program's kit in place of the live one, which is kept as the previous kit when edited:
        the first sound picked, the name given, the kit its own baseline. Message thread. */
    void installKit (std::vector<Zone>&& zones, const juce::String& name);
    /** The kit a program chose off the message thread, for its owned step to install. */
    void leaveKitForMessageThread (std::vector<Zone>&& zones, const juce::String& name);
    /** Message thread: installs the kit that waits, if one does. */
    void installPendingKit();
    /** Off the message thread, after a program: has the message thread install the kit the
        program left, waiting half a second at most for it. */
    void askForWaitingKit();
    void applyProgramKit (int index);
    void forgetModulation();
    void dropUnnamedKitVersions();

    shell::Processor& processor;
    Owner& owner;
    ServiceHost& host;
    const KitService& kitService;
    KitEditing& editing;
    KitModes& modes;
    ModulationService& modService;
    presets::Service& presetService;
    EditGuard& editGuard;
    steps::StepPlayer& stepPlayer;
    chords::ProgressionPlayer& progressionPlayer;
    WindowValues& windowValues;
    std::atomic<int>& bulkChanges;
    std::shared_ptr<MessageLifeline> lifeline;

    /** A kit restored or chosen by a program off the message thread, waiting for an owned step
        to install it (waiting() false: none), with what a save meanwhile writes of it: a
        restore's is read from its state, a program's zones are kept as they were made. Under
        the kit's lock. */
    struct PendingKit
    {
        juce::ValueTree state, written;
        std::optional<std::vector<Zone>> programZones;
        juce::String name, base;
        int picked = 0;
        bool waiting() const noexcept { return state.isValid() || programZones.has_value(); }
    } pendingKit;
    /** isKitEdited's last answer and what it was given for (the baselines held, not copied). */
    struct EditedAnswer
    {
        int zonesVersion = -1, stepsChanges = -1;
        juce::String kitBase, stepsBase;
        bool edited = false;
    } editedAnswer;

    bool restoredSubSolid = true;
    bool constructing = false;
};

/** The steps text without the attributes that only say what the view shows ("showing", "seed",
    "withDaw"): the first occurrence of each goes. */
juce::String withoutViewAttributes (juce::String text);
} // namespace qv::sampler
