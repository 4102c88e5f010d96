/*
 * Loads, saves, copies, renames and trashes preset files, and swaps the current sound with the one
 * the edit guard keeps. Load and swap follow one path: session values and the old identity are
 * read first, a hook installs the new tree, the session values go back, and then name, product
 * baseline and host program are brought into line. Both run inside one undo step and the product's
 * own scope. Save moves the name and the baseline only after its file is written, so a failed
 * write leaves the loaded preset as it was. The name is shared between threads under a spin lock.
 */
#include "framework/presets/service/Service.h"

#include "framework/files/SafeWrite.h"
#include "framework/shell/Processor.h"
#include "framework/xml/SafeXml.h"

#include <algorithm>
#include <vector>

namespace qv::presets
{
namespace
{
files::WriteResult writeTree (const juce::ValueTree& tree, const juce::File& file)
{
    // JUCE's default text format: the XML declaration, CR LF line ends, wrapped at 60 columns.
    const auto xml = tree.createXml();
    // An invalid tree, such as a sound hook might hand back, gives no XML at all.
    if (xml == nullptr)
        return { false, "it couldn't be made" };
    return files::writeXml (file, *xml, {}, files::Folders::make);
}

juce::String inFolder (const juce::String& folder, const juce::String& leaf)
{
    // An empty folder must not leave a leading slash: "Keep" and "Loud" give "Keep/Loud", an empty
    // folder and "Loud" give "Loud".
    return folder.isEmpty() ? leaf : folder + "/" + leaf;
}

/** Why presetFile refuses a cleaned name, as the writer's reasons read: a link on the way (the
    file is never written through one, which could lead anywhere) or a folder that is no folder. */
juce::String refusal (const Store& store, const juce::String& rel)
{
    if (! store.isValid())
        return files::reasonFor (ENOENT);
    juce::StringArray pieces;
    // The extension goes on before the split, so that the last piece is the file itself: "A/One"
    // gives "A" and "One.tspreset" with that extension.
    pieces.addTokens (rel + store.extension, "/", {});
    std::vector<juce::File> path;
    auto at = store.root;
    for (const auto& piece : pieces)
        path.push_back (at = at.getChildFile (piece));
    // The file's own place is tested before the folders. Past this line, a link found on the path
    // can only be one of the folders.
    if (! path.empty() && path.back().isSymbolicLink())
        return "a link has that name";
    if (std::any_of (path.begin(), path.end(), [] (const juce::File& f) { return f.isSymbolicLink(); }))
        return "its folder is a link";
    return files::reasonFor (EACCES);
}
} // namespace

Service::Session::Session (Service& s)
{
    // An id without a parameter is passed over. The values are kept normalised (0 to 1), the form
    // setValueNotifyingHost takes back.
    for (const auto& id : s.config.sessionIds)
        if (auto* p = s.processor.parameters().getParameter (id))
            values.push_back ({ p, p->getValue() });
}

void Service::Session::putBack() const
{
    for (const auto& [p, value] : values)
        p->setValueNotifyingHost (value);
}

// The guard and the factory table are held by reference and must outlive the service. The first
// preset name is read from config, so config has to stay declared before presetName.
Service::Service (shell::Processor& p, EditGuard& guard, const FactoryTable& factory, Settings settings, Hooks h)
    : processor (p), editGuard (guard), table (factory), config (std::move (settings)), hooks (std::move (h)),
      presetName (config.initialName)
{
    jassert (hooks.install != nullptr && hooks.apply != nullptr && hooks.replaced != nullptr && config.program != nullptr);
}

juce::String Service::name() const
{
    // The copy is made before the lock is let go, so the caller's string is its own.
    const juce::SpinLock::ScopedLockType hold (identityLock);
    return presetName;
}

bool Service::isUser() const
{
    if (! config.userFromName)
        return presetIsUser.load();
    const juce::SpinLock::ScopedLockType hold (identityLock);
    // The name is read directly under the lock. Calling name() here would wait for ever, as
    // juce::SpinLock can't be taken twice by one thread.
    return factoryIndexOf (presetName) < 0;
}

void Service::setIdentity (const juce::String& newName, bool user)
{
    // The name it replaces is let go of outside the lock.
    juce::String fresh (newName);
    // Taken after fresh is made, so it is released before fresh, by then holding the old name, is
    // destroyed.
    const juce::SpinLock::ScopedLockType hold (identityLock);
    presetName.swapWith (fresh);
    presetIsUser.store (user);
}

void Service::setName (const juce::String& newName)
{
    juce::String fresh (newName);
    const juce::SpinLock::ScopedLockType hold (identityLock);
    presetName.swapWith (fresh);
}

int Service::factoryIndexOf (const juce::String& n) const
{
    // The second argument of StringArray's indexOf means "ignore case", hence the negation:
    // without userNameExactCase, "loud" finds "Loud".
    return config.userFromName ? table.names().indexOf (n, ! config.userNameExactCase) : table.indexOf (n);
}

// save and copyToFolder write properties into the tree this returns, so a hook must give out a
// tree that nothing else still uses.
juce::ValueTree Service::sound() const { return hooks.sound ? hooks.sound() : processor.parameters().copyState(); }

void Service::rebased() const
{
    if (hooks.rebased)
        hooks.rebased();
}

void Service::soundReplaced (int factoryIndex)
{
    // A negative index leaves the host's program number alone. The number is stored before the
    // hook runs, so the product already sees the new one there.
    if (factoryIndex >= 0 && config.program != nullptr)
        config.program->store (factoryIndex);
    hooks.replaced();
}

bool Service::load (const juce::String& relName)
{
    QV_ASSERT_MESSAGE_THREAD (processor.threads());
    // Made outside the product's scope and held until the return, so that all the parameter
    // changes of the load fall into one undo step.
    const undo::EditScope step (&processor.history());
    return within ([&] { return loadFile (relName); });
}

std::unique_ptr<juce::XmlElement> Service::readFile (const juce::File& file) const
{
    if (file == juce::File() || ! file.existsAsFile())
        return {};
    // Read whole and checked first: JUCE's parser loops for ever on some invalid UTF-8.
    auto xml = xml::parseFile (file);
    const auto type = processor.stateType().toString();
    if (xml == nullptr || ! (config.rootAnyCase ? xml->getTagName().equalsIgnoreCase (type) : xml->hasTagName (type)))
        return {};
    return xml;
}

bool Service::loadFile (const juce::String& relName)
{
    // A name that presetFile refuses comes back as an empty file, which readFile answers with
    // null, like a missing file or a wrong root.
    const auto xml = readFile (presetFile (store(), relName));
    if (xml == nullptr)
        return false;
    auto tree = juce::ValueTree::fromXml (*xml);
    if (! tree.isValid())
        return false;

    // The sound as it was is kept as "your last edit" only once the file is in: a refused file
    // changes nothing, the remembered edit included.
    const Session session (*this);
    const auto before = sound();
    const auto valuesBefore = editGuard.currentValues (processor);
    const auto nameBefore = name();
    const bool userBefore = isUser();
    // Returning without putBack relies on the hook's promise that a refusal has changed nothing.
    if (! hooks.install (tree, *xml))
        return false;
    // The live values are the new file's by now, so the values from before are handed in. This has
    // to precede setBaseline, which replaces what an edit is judged against.
    editGuard.rememberIfEdited (processor, valuesBefore, before, nameBefore, userBefore);
    session.putBack();

    setIdentity (relName, true);
    editGuard.setBaseline (processor);
    rebased();
    // A user file has no program number, so the host's program stays where it was.
    soundReplaced (-1);
    return true;
}

bool Service::save (const juce::String& relName)
{
    QV_ASSERT_MESSAGE_THREAD (processor.threads());
    // Cleared first, so that a name which cleans to nothing doesn't show an earlier save's reason.
    saveProblem = {};
    const auto rel = cleanFolderPath (relName);
    if (rel.isEmpty())
        return false;
    const auto file = presetFile (store(), rel);
    if (file == juce::File())
    {
        saveProblem = refusal (store(), rel);
        return false;
    }

    auto tree = sound();
    if (config.filesCarryName)
        tree.setProperty ("presetName", rel, nullptr);
    if (hooks.saveExtras)
        hooks.saveExtras (tree);
    if (const auto written = writeTree (tree, file); ! written)
    {
        saveProblem = written.reason;
        return false;
    }

    setIdentity (rel, true);
    editGuard.setBaseline (processor);
    rebased();
    return true;
}

juce::String Service::copyToFolder (int factoryIndex, const juce::String& relName, const juce::String& folder, bool move)
{
    QV_ASSERT_MESSAGE_THREAD (processor.threads());
    const auto into = cleanFolderPath (folder);
    const auto where = store();

    if (factoryIndex < 0)
    {
        // Only the last piece moves along: "A/Two" gives "Two", a name without a slash stays
        // whole, and "A/" gives nothing and is refused.
        const auto leaf = relName.fromLastOccurrenceOf ("/", false, false);
        if (leaf.isEmpty())
            return {};
        const auto placed = placeUserPreset (where, relName, inFolder (into, leaf), move);
        // Only a move of the loaded preset renames it; a copy leaves the loaded name on the
        // original.
        if (placed.isNotEmpty() && move && name() == relName)
            setName (placed);
        return placed;
    }

    // The table answers an index past its end with its last row, so without this check a wrong
    // index would write out the wrong preset.
    if (factoryIndex >= table.size())
        return {};
    const auto& row = table[factoryIndex];
    // A slash in a factory name would otherwise be read as a folder.
    const auto leaf = juce::File::createLegalFileName (row.name);
    const auto chosen = leaf.isEmpty() ? juce::String() : freeCopyName (where, inFolder (into, leaf));
    const auto file = chosen.isNotEmpty() ? presetFile (where, chosen) : juce::File();
    if (file == juce::File())
        return {};

    // The factory values over every default; the parameters the product keeps keep theirs.
    auto tree = hooks.factorySound ? hooks.factorySound() : sound();
    for (auto child : tree)
    {
        if (! child.hasType ("PARAM"))
            continue;
        const auto id = child.getProperty ("id").toString();
        if (config.factoryKeptIds.contains (id))
            continue;
        // The tree holds plain values, the parameter a normalised default: 0.1 in a range of 0 to
        // 10 is written as 1.0. An id no parameter has keeps its value.
        if (auto* p = processor.parameters().getParameter (id))
            child.setProperty ("value", p->convertFrom0to1 (p->getDefaultValue()), nullptr);
    }
    // A second pass, since a row need not list each parameter. Values whose id has no child in the
    // tree are dropped.
    for (const auto& [id, value] : row.values)
        if (auto child = tree.getChildWithProperty ("id", id); child.isValid())
            child.setProperty ("value", value, nullptr);
    for (const auto& [property, value] : row.properties)
        tree.setProperty (property, value, nullptr);
    if (config.factoryFilesFull)
        tree.setProperty ("full", true, nullptr);
    // Set after the row's properties, so that none of them can replace it. The name includes
    // folder and number, as in "F/Loud 2".
    if (config.filesCarryName)
        tree.setProperty ("presetName", chosen, nullptr);
    return writeTree (tree, file).ok ? chosen : juce::String();
}

bool Service::rename (const juce::String& oldRelName, const juce::String& newName)
{
    QV_ASSERT_MESSAGE_THREAD (processor.threads());
    const auto newRel = cleanFolderPath (newName);
    if (newRel.isEmpty() || newRel == oldRelName)
        return false;
    const auto where = store();
    const auto from = presetFile (where, oldRelName);
    const auto to = presetFile (where, newRel);
    if (from == juce::File() || to == juce::File() || ! from.existsAsFile() || to.exists())
        return false;
    // The folder is made first, because the move doesn't make it.
    if (! to.getParentDirectory().createDirectory().wasOk() || ! from.moveFileTo (to))
        return false;
    // The move is the rename; a file that cannot be written anew keeps its old name inside.
    if (config.filesCarryName)
        if (const auto xml = readFile (to))
        {
            auto tree = juce::ValueTree::fromXml (*xml);
            tree.setProperty ("presetName", newRel, nullptr);
            writeTree (tree, to);
        }
    if (name() == oldRelName)
        setName (newRel);
    return true;
}

bool Service::trash (const juce::String& relName)
{
    QV_ASSERT_MESSAGE_THREAD (processor.threads());
    return deletePreset (store(), relName, true);
}

bool Service::swap()
{
    QV_ASSERT_MESSAGE_THREAD (processor.threads());
    const undo::EditScope step (&processor.history());
    return within ([this] { return swapSound(); });
}

bool Service::swapSound()
{
    const Session session (*this);
    // Name and flag go both ways: the current ones are handed to the guard, and the kept ones are
    // in them afterwards.
    auto swappedName = name();
    bool user = isUser();
    if (! editGuard.swap (processor, sound(), swappedName, user, hooks.apply))
        return false;

    session.putBack();
    setIdentity (swappedName, user);
    rebased();
    // A name the table doesn't know gives -1 as well, which leaves the host's program alone.
    soundReplaced (user ? -1 : factoryIndexOf (swappedName));
    return true;
}

std::function<void()> Service::programWillChange()
{
    // The sound as it was, taken here (any thread); the edit guard hears of it on the message
    // thread, judged on the values from before the change.
    const auto nameBefore = name();
    const bool userBefore = isUser();
    auto before = sound();
    auto valuesBefore = editGuard.currentValues (processor);
    // Holds the service by plain pointer, so the service must still exist when the step runs.
    return [this, nameBefore, userBefore, before, valuesBefore]
    {
        editGuard.rememberIfEdited (processor, valuesBefore, before, nameBefore, userBefore);
        editGuard.setBaseline (processor);
        rebased();
    };
}

void Service::programChanged (int index) { setIdentity (table[index].name, false); }

juce::String Service::cleanedName (const juce::String& n) { return n.isEmpty() ? n : cleanFolderPath (n); }

bool Service::restoreGuard (const juce::ValueTree& restored, const juce::StringArray& legacyIds, const juce::StringArray& untouchedIds,
                            const std::function<juce::ValueTree (const juce::ValueTree&)>& keep, bool otherLayoutResets)
{
    QV_ASSERT_MESSAGE_THREAD (processor.threads());
    // Remapping writes into the tree, and a ValueTree handle shares its data, so the caller's
    // state is copied first.
    auto tree = restored.createCopy();
    if (! tree.hasProperty ("paramLayout"))
        editguard::remapEditGuard (tree, legacyIds, processor, untouchedIds);

    bool hadGuard = editGuard.readFrom (tree);
    // Baseline values of another count no longer line up with the parameters. Only the baseline is
    // given up here; a kept sound is still taken below.
    if (otherLayoutResets && hadGuard && editGuard.baseline.size() != editGuard.currentValues (processor).size())
        hadGuard = false;
    if (editGuard.hasKept())
    {
        editGuard.keptName = cleanedName (editGuard.keptName);
        editGuard.keptState = keep (editGuard.keptState);
    }
    // A project saved without a guard opens as not edited.
    if (! hadGuard)
        editGuard.setBaseline (processor);
    return hadGuard;
}
} // namespace qv::presets
