#pragma once

// One product's presets as the family keeps them: the loaded preset's name and whether it is one
// of the user's files, the factory table (also the host's programs), the user's preset files
// (load, save, copy or move into a folder, rename, trash) and the edit guard's swap with "your
// last edit". A product owns one Service beside its edit guard and says through Hooks what it
// keeps its own way: what its sound is as a tree, what a preset file holds beyond the
// parameters, how a file read back is installed, and which parameters belong to the session
// rather than the sound.
//
// Threading contract: the name and the user flag are kept under a spin lock of their own that
// the audio thread never takes, so any other thread may read or set them (a host saving its state
// off the message thread). Everything else, and every hook, runs on the message thread only:
// the file operations, the swap and the guard's read-back check it at their entry against the
// processor's thread ids (ThreadIds.h). The host's program steps run on the host's calling
// thread and are not checked.

#include "framework/editguard/EditGuard.h"
#include "framework/presets/Factory.h"
#include "framework/presets/Presets.h"

#include <atomic>
#include <functional>

namespace qv::shell
{
class Processor;
}

namespace qv::presets
{
class Service
{
public:
    struct Hooks
    {
        /** The sound as a tree, without the edit guard's child: what "your last edit" keeps and
            what a preset file starts from. Unset: the parameter tree's copy. */
        std::function<juce::ValueTree()> sound;
        /** What a saved user preset holds beyond the sound (the "full" flag, a profile). */
        std::function<void (juce::ValueTree& file)> saveExtras;
        /** Installs a preset file's tree (root checked, nothing else taken out yet); false when
            the product refuses it, with nothing changed. */
        std::function<bool (juce::ValueTree file, const juce::XmlElement& xml)> install;
        /** Installs a tree the swap puts back (one the sound hook gave before). */
        std::function<void (const juce::ValueTree& tree)> apply;
        /** After a preset file or a swap has replaced the sound: the product forgets the
            shell's restored program (shell::Processor::soundReplaced). */
        std::function<void()> replaced;
        /** Runs a whole load or swap (given as body) inside what the product keeps around one:
            its modulation's load scope, a lock on its layers. Answers what body answered. Unset:
            body alone. */
        std::function<bool (const std::function<bool()>& body)> around;
        /** The tree a factory preset written out starts from, its row's values then set over
            it. Unset: the sound hook's. */
        std::function<juce::ValueTree()> factorySound;
        /** After a save, a load, a swap or a host program made the sound the edit guard's
            baseline: the product's own baseline beside it. Unset: nothing. */
        std::function<void()> rebased;
    };

    struct Settings
    {
        Store store;
        /** Parameters that belong to the session: a load or a swap leaves them as they are. */
        juce::StringArray sessionIds;
        /** Parameters a factory preset written out keeps as they are, not at their default. */
        juce::StringArray factoryKeptIds;
        /** A file whose root is the tree type in other letter case is read too. */
        bool rootAnyCase = true;
        /** A factory preset written out carries the "full" flag. */
        bool factoryFilesFull = false;
        /** The loaded preset counts as the user's exactly when its name is no factory name in
            any letter case (the product keeps no flag of its own). */
        bool userFromName = false;
        /** The shell's current program, which a swap back onto a factory preset sets. */
        std::atomic<int>* program = nullptr;
        /** The preset name the product starts with. */
        juce::String initialName { "Init" };
        /** A preset file carries its own relative name as "presetName": a saved one and a
            factory preset written out get it, and a renamed file is written anew with it. */
        bool filesCarryName = false;
        /** With userFromName, only a factory name in the same letter case makes the loaded
            preset a factory one. */
        bool userNameExactCase = false;
        /** Asked at each use in place of store, for a product whose folder may move while it
            runs (a test root set between cases). */
        std::function<Store()> storeOf;
    };

    Service (shell::Processor& processor, EditGuard& guard, const FactoryTable& factory, Settings settings, Hooks hooks);

    //==============================================================================
    // The loaded preset (any thread but the audio thread).
    juce::String name() const;
    bool isUser() const;
    void setIdentity (const juce::String& name, bool user);
    /** Renames the loaded preset, keeping its user flag. */
    void setName (const juce::String& name);
    /** The user flag itself, for a product whose callers read and set it as an atomic. */
    std::atomic<bool>& userFlag() noexcept { return presetIsUser; }

    //==============================================================================
    const FactoryTable& factory() const noexcept { return table; }
    EditGuard& guard() noexcept { return editGuard; }
    const EditGuard& guard() const noexcept { return editGuard; }
    Store store() const { return config.storeOf ? config.storeOf() : config.store; }
    juce::StringArray listUserPresets() const { return presets::listUserPresets (store()); }

    /** Loads the user preset of that relative name (one undo step): the edited sound is kept as
        "your last edit", the session's parameters stay. False, nothing changed, when the file
        is missing, not ours or refused. */
    bool load (const juce::String& relName);
    /** Writes the sound under the cleaned name, which becomes the loaded user preset. False, the
        file there as it was, when it cannot be written whole; saveFailure() then says why. */
    bool save (const juce::String& relName);
    /** Why the last save failed ("the disk is full", "a link has that name"), for the caller's
        own sentence; empty after a save that worked or was given a name that cleans to nothing. */
    juce::String saveFailure() const { return saveProblem; }
    /** A factory preset written out, or a user preset copied or moved, into folder under a free
        name: the new relative name, or empty. A move onto its own place answers its own name;
        moving the loaded preset renames it. */
    juce::String copyToFolder (int factoryIndex, const juce::String& relName, const juce::String& folder, bool move);
    /** Renames a user preset file to the cleaned new name; false when it is taken, equal or
        unusable. The loaded preset follows. */
    bool rename (const juce::String& oldRelName, const juce::String& newName);
    /** Moves a user preset to the system's trash. */
    bool trash (const juce::String& relName);
    /** Swaps the sound with "your last edit" (one undo step); false when none is kept. */
    bool swap();

    //==============================================================================
    // The host's programs, from the shell's hooks of the same names.
    /** Takes the sound as it is (any thread); the step it returns, run on the message thread,
        keeps it as "your last edit" when it was edited and sets the new baseline. */
    std::function<void()> programWillChange();
    void programChanged (int index);

    //==============================================================================
    // The host state's part that is the preset's: "presetName" (and "presetIsUser" where the
    // product keeps the flag), cleaned on the way back so that no file operation sees a name that
    // would leave the folder.
    /** A name from a state or another outside source, cleaned like a typed one (factory names
        clean to themselves). */
    static juce::String cleanedName (const juce::String& name);
    /** The edit guard's saved form read back from a restored state (message thread). A state
        saved before the parameters were grouped (no "paramLayout") lists its values in
        legacyIds' order and is remapped first (untouchedIds keep their defaults there). keep makes each remembered tree the product's
        own (rebuilt, values made finite). A state without a guard, or whose baseline is of
        another length when otherLayoutResets, opens as not edited. True when the state's guard
        was taken. */
    bool restoreGuard (const juce::ValueTree& restored, const juce::StringArray& legacyIds, const juce::StringArray& untouchedIds,
                       const std::function<juce::ValueTree (const juce::ValueTree&)>& keep, bool otherLayoutResets = false);

private:
    juce::ValueTree sound() const;
    bool within (const std::function<bool()>& body) const { return hooks.around ? hooks.around (body) : body(); }
    int factoryIndexOf (const juce::String& name) const;
    /** A preset file read whole and checked, root included; null when it is not ours. */
    std::unique_ptr<juce::XmlElement> readFile (const juce::File& file) const;
    bool loadFile (const juce::String& relName);
    void rebased() const;
    bool swapSound();
    void soundReplaced (int factoryIndex);

    /** Keeps the session's parameters across an operation that replaces the sound. */
    struct Session
    {
        explicit Session (Service& s);
        void putBack() const;
        std::vector<std::pair<juce::RangedAudioParameter*, float>> values;
    };

    shell::Processor& processor;
    EditGuard& editGuard;
    const FactoryTable& table;
    const Settings config;
    const Hooks hooks;

    // A spin lock: an editor's timer reads the name on every tick, which must take no mutex,
    // and every holder only copies or swaps a string.
    mutable juce::SpinLock identityLock;
    juce::String presetName;
    std::atomic<bool> presetIsUser { false };
    juce::String saveProblem;

    JUCE_DECLARE_NON_COPYABLE (Service)
};
} // namespace qv::presets
