/*
 * Checks that a hosted plug-in's saved state brings its parameters back. runStateChecks loads two
 * instances, gives the first random values, plays audio through it and saves; the second then
 * receives that state. Later checks reuse the same saved block, the same parameter values, both
 * instances and one random generator, so their order matters. The helpers open and rebuild the XML
 * envelope a host puts around the plug-in's own bytes, compare states and parameter snapshots, and
 * build damaged states. Problems travel as strings, where an empty one means nothing was found.
 */
#include "tools/vst3host/State.h"
#include "tools/vst3host/StressSession.h"

namespace qv::host
{
namespace
{
// Sets xml even when the answer is false: it is then null or some other document, so use it only
// after a true result. A bare plug-in state either fails to parse or has another root tag.
bool isVst3HostState (const juce::MemoryBlock& m, std::unique_ptr<juce::XmlElement>& xml)
{
    xml = juce::AudioProcessor::getXmlFromBinary (m.getData(), (int) m.getSize());
    return xml != nullptr && xml->hasTagName ("VST3PluginState");
}

// Walks both trees depth first and describes the first mismatch, or returns an empty string when
// there is none. path collects the parent tags, so a nested difference names its place as /A/B.
juce::String firstXmlDifference (const juce::XmlElement& a, const juce::XmlElement& b, const juce::String& path)
{
    const auto here = path + "/" + a.getTagName();
    if (a.getTagName() != b.getTagName())
        return "element " + here + " became " + b.getTagName();
    // Attributes are matched by name, so their order does not matter, but values are compared as
    // text: 0.5 against 0.50 is a difference.
    for (int i = 0; i < a.getNumAttributes(); ++i)
    {
        const auto name = a.getAttributeName (i);
        if (! b.hasAttribute (name))
            return here + " lost attribute " + name;
        if (a.getAttributeValue (i) != b.getStringAttribute (name))
            return here + " attribute " + name + " was " + a.getAttributeValue (i).quoted() + ", now "
                   + b.getStringAttribute (name).quoted();
    }
    // The loop above sees only the names a has; this one finds those that only b has.
    for (int i = 0; i < b.getNumAttributes(); ++i)
        if (! a.hasAttribute (b.getAttributeName (i)))
            return here + " gained attribute " + b.getAttributeName (i);
    // Children are paired by position below, so equal counts keep both lookups in range.
    if (a.getNumChildElements() != b.getNumChildElements())
        return here + " had " + juce::String (a.getNumChildElements()) + " children, now " + juce::String (b.getNumChildElements());
    for (int i = 0; i < a.getNumChildElements(); ++i)
    {
        auto* ca = a.getChildElement (i);
        auto* cb = b.getChildElement (i);
        if (ca->isTextElement() || cb->isTextElement())
        {
            if (ca->getText() != cb->getText())
                return here + " text changed";
            continue;
        }
        auto d = firstXmlDifference (*ca, *cb, here);
        if (d.isNotEmpty())
            return d;
    }
    return {};
}
} // namespace

// The plug-in's own bytes sit as base64 text in the IComponent child. Data that is no envelope is
// taken as plug-in state already and returned unchanged; an envelope without that child gives an
// empty block.
juce::MemoryBlock pluginStateOf (const juce::MemoryBlock& hostState)
{
    std::unique_ptr<juce::XmlElement> xml;
    if (! isVst3HostState (hostState, xml))
        return hostState;
    juce::MemoryBlock out;
    if (auto* e = xml->getChildByName ("IComponent"))
        out.fromBase64Encoding (e->getAllSubText());
    return out;
}

// The reverse of pluginStateOf: swaps the IComponent bytes and keeps the envelope's other
// elements. Without an envelope to fill, pluginState comes back bare.
juce::MemoryBlock withPluginState (const juce::MemoryBlock& hostState, const juce::MemoryBlock& pluginState)
{
    std::unique_ptr<juce::XmlElement> xml;
    if (! isVst3HostState (hostState, xml))
        return pluginState;
    auto* e = xml->getChildByName ("IComponent");
    if (e == nullptr)
        e = xml->createNewChildElement ("IComponent");
    // The old text has to go first, because getAllSubText joins all text below the element and
    // would return old and new base64 run together.
    e->deleteAllChildElements();
    e->addTextElement (pluginState.toBase64Encoding());
    juce::MemoryBlock out;
    juce::AudioProcessor::copyXmlToBinary (*xml, out);
    return out;
}

// Compares in three stages: equal bytes, then element by element if both sides parse as XML, then
// raw bytes. Two XML states with different bytes but matching elements count as equal.
juce::String stateDifference (const juce::MemoryBlock& a, const juce::MemoryBlock& b)
{
    if (a == b)
        return {};
    auto xa = juce::AudioProcessor::getXmlFromBinary (a.getData(), (int) a.getSize());
    auto xb = juce::AudioProcessor::getXmlFromBinary (b.getData(), (int) b.getSize());
    if (xa != nullptr && xb != nullptr)
    {
        auto d = firstXmlDifference (*xa, *xb, {});
        return d.isEmpty() ? juce::String() : d;
    }
    // i stops at the first differing byte, or at the shorter size when one block begins with the
    // whole of the other. Three bytes against the same three plus one more gives byte 3, sizes 3
    // and 4.
    size_t i = 0;
    const auto n = std::min (a.getSize(), b.getSize());
    while (i < n && a[i] == b[i])
        ++i;
    return "state bytes differ from byte " + juce::String ((juce::int64) i) + " (sizes " + juce::String ((juce::int64) a.getSize())
           + " and " + juce::String ((juce::int64) b.getSize()) + ")";
}

// Hands the plug-in its own state so that the host side reads the parameter values again. Call it
// before snapshot when the plug-in may have changed its own parameters, as a program change does,
// or the snapshot can hold old values.
void settleParameters (Plugin& plugin)
{
    plugin.restoreState (plugin.saveState());
}

// Keeps the order of ownParameters; programReselection uses one index for two snapshots and the
// parameter list.
ParamSnapshot snapshot (Plugin& plugin)
{
    ParamSnapshot s;
    for (auto* p : plugin.ownParameters())
        s.values.emplace_back (Plugin::parameterId (*p), p->getValue());
    return s;
}

// Matches by id, so order is irrelevant, and ids found only in actual are ignored. Stops at the
// first parameter that is missing, not finite or further off than tolerance.
juce::String parameterDifference (Plugin& plugin, const ParamSnapshot& expected, const ParamSnapshot& actual, float tolerance)
{
    for (const auto& entry : expected.values)
    {
        // Plain names, not structured bindings: a C++17 lambda may not capture those.
        const auto& id = entry.first;
        const auto value = entry.second;
        auto it = std::find_if (actual.values.begin(), actual.values.end(), [&] (auto& e) { return e.first == id; });
        if (it == actual.values.end())
            return "parameter " + id + " is missing";
        // The finite test is needed because a comparison with NaN is false, so the tolerance test
        // alone would accept it.
        if (! std::isfinite (it->second) || std::abs (it->second - value) > tolerance)
        {
            auto* p = plugin.findParameter (id);
            const auto name = p != nullptr ? p->getName (64) : id;
            return "parameter " + name.quoted() + " (id " + id + ") is " + juce::String (it->second, 5)
                   + (p != nullptr ? " = " + p->getText (it->second, 64).quoted() : juce::String())
                   + ", saved " + juce::String (value, 5) + (p != nullptr ? " = " + p->getText (value, 64).quoted() : juce::String());
        }
    }
    return {};
}

void randomiseParameters (Plugin& plugin, juce::Random& random)
{
    for (auto* p : plugin.ownParameters())
    {
        if (&*p == plugin.bypassParameter())
            continue; // a bypassed plug-in says little about the rest of its state
        const int steps = p->getNumSteps();
        float v;
        // A stepped parameter gets one of its exact steps: with 5 steps, nextInt gives 0 to 4 and
        // v is 0, 0.25, 0.5, 0.75 or 1. Requiring more than one step keeps the divisor above zero.
        // JUCE's default step count for a continuous parameter is huge, so the upper limit sends
        // those to the other branch, which stays between 0.05 and 0.95.
        if (p->isDiscrete() && steps > 1 && steps < 100000)
            v = (float) random.nextInt (steps) / (float) (steps - 1);
        else
            v = 0.05f + 0.9f * random.nextFloat();
        p->setValueNotifyingHost (v);
    }
}

// Plays audio so that parameter changes waiting on the host side reach the processor. The feed's
// seed is drawn from random, so every call advances the shared generator.
juce::String exercise (Plugin& plugin, double seconds, juce::Random& random)
{
    Feed feed;
    feed.seconds = seconds;
    return play (plugin, feed, random.nextInt64());
}

namespace
{
/** Values a host may send that a restore of `saved` must undo: one anywhere, well away from it,
    and for a stepped parameter one inside the saved step that is not the step itself (it reads
    as the saved value, so a plug-in that compares what it reads keeps it). */
std::vector<float> hostValuesAgainst (const juce::AudioProcessorParameter& p, float saved, juce::Random& random)
{
    // A draw within 0.1 of the saved value moves by half the range and wraps, which leaves it at
    // least 0.4 away: saved 0.9 and draw 0.85 give 1.35, wrapped to 0.35.
    float anywhere = random.nextFloat();
    if (std::abs (anywhere - saved) < 0.1f)
        anywhere = std::fmod (anywhere + 0.5f, 1.0f);
    std::vector<float> values { anywhere };
    const int steps = p.getNumSteps();
    if (p.isDiscrete() && steps > 1 && steps < 100000)
    {
        // half is the distance from a step to the edge of the range that rounds to it. With 5
        // steps it is 0.125 and offset lies between 0.025 and 0.1125, so a saved 0.5 becomes at
        // most 0.6125 and still rounds to 0.5. At the top step the offset is subtracted, as the
        // value may not pass 1.
        const float half = 0.5f / (float) (steps - 1);
        const float offset = half * (0.2f + 0.7f * random.nextFloat());
        values.push_back (saved + offset <= 1.0f ? saved + offset : saved - offset);
    }
    return values;
}
} // namespace

// For each automatable parameter: set a host value, play a block to deliver it, restore, read
// back. A value that survives is noted and the loop goes on, so the report names all such
// parameters; a playback problem ends it at once.
juce::String restoreOverHostValues (Plugin& plugin, const juce::MemoryBlock& saved, const ParamSnapshot& savedValues,
                                    juce::Random& random)
{
    Feed oneBlock;
    // The length of one block of the largest size: 512 samples at 48000 Hz last about 0.0107
    // seconds.
    oneBlock.seconds = (double) plugin.maxBlock() / plugin.sampleRate();
    oneBlock.notes = false;
    juce::StringArray stayed;
    juce::String first;
    for (const auto& entry : savedValues.values)
    {
        auto* p = plugin.findParameter (entry.first);
        if (p == nullptr || ! p->isAutomatable())
            continue;
        const auto name = p->getName (64).quoted();
        for (const float hostValue : hostValuesAgainst (*p, entry.second, random))
        {
            p->setValueNotifyingHost (hostValue);
            if (auto why = play (plugin, oneBlock, random.nextInt64()); why.isNotEmpty())
                return "while the host set " + name + ": " + why;
            plugin.restoreState (saved);
            const float back = p->getValue();
            // The limit must stay far below the in-step offsets made above: with 1001 steps the
            // smallest is 0.0001, which a looser tolerance could take for a successful restore.
            if (std::abs (back - entry.second) <= 1.0e-6f)
                continue;
            if (first.isEmpty())
                first = "parameter " + name + " (id " + entry.first + ") set to " + juce::String (hostValue, 4)
                        + " stayed at " + juce::String (back, 6) + " = " + p->getText (back, 64).quoted() + ", saved "
                        + juce::String (entry.second, 6) + " = " + p->getText (entry.second, 64).quoted();
            stayed.addIfNotAlreadyThere (name);
            // One surviving value settles the matter for this parameter, so its other value is not
            // tried.
            break;
        }
    }
    if (stayed.isEmpty())
        return {};
    // first already describes the parameter at index 0 in full, so the list of further names
    // starts at index 1.
    return juce::String (stayed.size()) + " of the values the host set survived a restore of the saved state: " + first
           + (stayed.size() > 1 ? " (also " + juce::StringArray (stayed.begin() + 1, stayed.size() - 1).joinIntoString (", ") + ")"
                                : juce::String());
}

namespace
{
struct Blob
{
    juce::String name;
    juce::MemoryBlock data;
};

// Expects the plug-in's own state, without the host envelope; the caller wraps each blob again.
// The last five cases are added only when that state is JUCE's binary XML.
std::vector<Blob> garbageFrom (const juce::MemoryBlock& good, juce::Random& random)
{
    std::vector<Blob> blobs;
    auto truncated = [&] (size_t n) {
        // Clamped so that a short state is never read past its end; the blob's name gives the size
        // really used.
        juce::MemoryBlock m (good.getData(), std::min (n, good.getSize()));
        blobs.push_back ({ "truncated to " + juce::String ((juce::int64) m.getSize()) + " bytes", m });
    };
    truncated (0);
    truncated (1);
    truncated (4);
    truncated (8);
    truncated (good.getSize() / 2);
    // An empty state has no last byte to drop, and the unsigned subtraction would wrap.
    if (good.getSize() > 1)
        truncated (good.getSize() - 1);

    auto randomBytes = [&] (size_t n) {
        juce::MemoryBlock m (n);
        for (size_t i = 0; i < n; ++i)
            m[i] = (char) random.nextInt (256);
        return m;
    };
    {
        auto m = good;
        m.append (randomBytes (65536).getData(), 65536);
        blobs.push_back ({ "64 KiB of noise appended", m });
    }
    {
        juce::MemoryBlock m (good);
        // The true argument zeroes the added bytes; without it they would be uninitialised and
        // differ from run to run.
        m.setSize (good.getSize() + (1 << 20), true);
        blobs.push_back ({ "1 MiB of zeros appended", m });
    }
    blobs.push_back ({ "16 random bytes", randomBytes (16) });
    blobs.push_back ({ "4 KiB of random bytes", randomBytes (4096) });
    {
        // JUCE's binary XML wrapper with a size far larger than what follows.
        juce::MemoryOutputStream out;
        out.writeInt (0x21324356); // "VC2!"
        out.writeInt (0x7ffffff0);
        out.write ("<PARAMS", 7);
        blobs.push_back ({ "XML wrapper claiming 2 GiB", out.getMemoryBlock() });
    }
    {
        // Flip bytes all through the state, keeping its length.
        auto m = good;
        // Overwritten bytes lie 1 to 16 apart, beginning with byte 0, so the header is hit as well
        // as the body.
        for (size_t i = 0; i < m.getSize(); i += 1 + (size_t) random.nextInt (16))
            m[i] = (char) random.nextInt (256);
        blobs.push_back ({ "bytes flipped", m });
    }
    if (auto xml = juce::AudioProcessor::getXmlFromBinary (good.getData(), (int) good.getSize()))
    {
        // Well-formed state whose numbers are not numbers, and one whose numbers are huge.
        for (auto* replacement : { "nan", "inf", "-1e30" })
        {
            // Each replacement needs a fresh copy: once the numbers read nan, the character test
            // below no longer matches them.
            auto copy = std::make_unique<juce::XmlElement> (*xml);
            std::function<void (juce::XmlElement&)> poison = [&] (juce::XmlElement& e) {
                for (int i = 0; i < e.getNumAttributes(); ++i)
                {
                    const auto v = e.getAttributeValue (i);
                    // Decided by characters alone: -12.5 and 1e-3 are replaced, while a value with
                    // any other letter stays, so most of the structure still makes sense to the
                    // plug-in.
                    if (v.isNotEmpty() && v.containsOnly ("0123456789.-+eE"))
                        e.setAttribute (e.getAttributeName (i), replacement);
                }
                for (auto* child : e.getChildIterator())
                    poison (*child);
            };
            poison (*copy);
            juce::MemoryBlock m;
            juce::AudioProcessor::copyXmlToBinary (*copy, m);
            blobs.push_back ({ juce::String ("every number in the XML set to ") + replacement, m });
        }
        auto empty = std::make_unique<juce::XmlElement> (xml->getTagName());
        juce::MemoryBlock m;
        juce::AudioProcessor::copyXmlToBinary (*empty, m);
        blobs.push_back ({ "the root element alone", m });
        juce::MemoryBlock other;
        juce::AudioProcessor::copyXmlToBinary (juce::XmlElement ("SOMETHING_ELSE"), other);
        blobs.push_back ({ "another plug-in's root element", other });
    }
    return blobs;
}

// A host loading a project restores the state and then selects the saved program again; the
// user's changes to that program must survive it.
CheckResult programReselection (const juce::String& source, const Plugin::Options& load, juce::Random& random)
{
    juce::String error;
    auto a = Plugin::load (source, error, load);
    if (a == nullptr)
        return CheckResult::failed ({}, error);
    auto& pa = a->processor();
    const int programs = pa.getNumPrograms();
    if (programs < 2)
        return CheckResult::skipped ({}, "the plug-in has fewer than two programs");

    // Not the program a fresh instance starts on, so that selecting it again means something.
    const int program = programs > 2 ? 2 : 1;
    const auto name = pa.getProgramName (program).quoted();
    // Compared with selected further down to learn which parameters the program moved.
    const auto before = snapshot (*a);
    pa.setCurrentProgram (program);
    auto why = exercise (*a, 0.05, random);
    settleParameters (*a);
    const auto selected = snapshot (*a);
    if (why.isEmpty() && pa.getCurrentProgram() != program)
        why = "selecting program " + juce::String (program) + " left it on " + juce::String (pa.getCurrentProgram());
    if (why.isNotEmpty())
        return CheckResult::failed ({}, why);

    // Two parameters the program set (others when it set fewer), moved off the program's values.
    std::vector<juce::AudioProcessorParameter*> tweaks;
    const auto own = a->ownParameters();
    // The first pass takes parameters the program changed, the second fills up to two with ones it
    // left alone. If the program moved only one, that one comes first and an unchanged one joins
    // it.
    for (int pass = 0; pass < 2; ++pass)
        for (size_t i = 0; i < own.size() && tweaks.size() < 2; ++i)
        {
            auto* param = own[i];
            const bool setByProgram = std::abs (selected.values[i].second - before.values[i].second) > 1.0e-4f;
            if (param != a->bypassParameter() && setByProgram == (pass == 0)
                && std::find (tweaks.begin(), tweaks.end(), param) == tweaks.end())
                tweaks.push_back (param);
        }
    if (tweaks.empty())
        return CheckResult::skipped ({}, "no parameter to tweak");
    juce::StringArray names;
    for (auto* param : tweaks)
    {
        const float v = param->getValue();
        const int steps = param->getNumSteps();
        // One whole step for a stepped parameter, a quarter of the range otherwise. Upward if
        // there is room, else downward: 0.9 would reach 1.15, so it becomes 0.65.
        const float move = param->isDiscrete() && steps > 1 && steps < 100000 ? 1.0f / (float) (steps - 1) : 0.25f;
        param->setValueNotifyingHost (v + move <= 1.0f ? v + move : v - move);
        names.add (param->getName (64).quoted());
    }
    why = exercise (*a, 0.05, random);
    settleParameters (*a);
    const auto tweaked = snapshot (*a);
    const auto saved = a->saveState();
    if (why.isNotEmpty())
        return CheckResult::failed ({}, why);

    // A new instance has never seen the tweaks, so finding them in it later shows that they came
    // from the saved state.
    auto b = Plugin::load (source, error, load);
    if (b == nullptr)
        return CheckResult::failed ({}, error);
    b->restoreState (saved);
    why = exercise (*b, 0.05, random);
    // A plug-in that loads the program's stored values again at this point loses the tweaks, and
    // the comparison below reports it.
    b->processor().setCurrentProgram (program);
    if (why.isEmpty())
        why = exercise (*b, 0.05, random);
    // The plug-in tells JUCE's host of its own changes only through a later state read.
    settleParameters (*b);
    if (why.isEmpty())
        why = parameterDifference (*b, tweaked, snapshot (*b));
    return why.isEmpty() ? CheckResult::passed ({})
                         : CheckResult::failed ({}, "after program " + juce::String (program) + " (" + name + "), "
                                                        + names.joinIntoString (" and ") + " tweaked, saved, restored "
                                                        + "into a fresh instance and the program selected again: " + why);
}

// Fills in name and seconds, which is why the checks return results with an empty name. The line
// is printed and flushed before fn runs, so if the plug-in brings the process down, the last
// output names the check.
template <typename Fn>
CheckResult timed (const juce::String& name, Fn&& fn)
{
    const auto start = juce::Time::getMillisecondCounterHiRes();
    std::cerr << "  running " << name << std::endl;
    CheckResult r = fn();
    r.name = name;
    r.seconds = (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;
    return r;
}
} // namespace

// Only a failed load ends the run early. A failed check is recorded and the next one still runs,
// on the instances as the previous checks left them.
Report runStateChecks (const juce::String& source, const StateOptions& options)
{
    Report report;
    report.plugin = source;
    report.command = "state";
    // All checks draw from this one generator in turn, so an extra draw in one check changes the
    // values used in those after it.
    juce::Random random (options.seed);
    Plugin::Options load { options.sampleRate, options.blockSize, true };

    juce::String error;
    auto a = Plugin::load (source, error, load);
    // b is loaded only after a succeeded, so error still describes the load that failed.
    auto b = a != nullptr ? Plugin::load (source, error, load) : nullptr;
    if (a == nullptr || b == nullptr)
    {
        report.checks.push_back (CheckResult::failed ("state.load", error));
        return report;
    }

    // Values a user would have set, delivered to the processor by a block, as in a session.
    randomiseParameters (*a, random);
    // A problem here is kept and reported at the end instead of stopping the checks.
    auto problem = exercise (*a, 0.1, random);
    settleParameters (*a);
    const auto savedValues = snapshot (*a);
    const auto saved = a->saveState();

    // The restored instance must hold the saved values and save the same state again.
    report.checks.push_back (timed ("state.roundtrip", [&] {
        // b has only been loaded so far, so matching values must come from this restore or from
        // its defaults.
        b->restoreState (saved);
        auto why = exercise (*b, 0.1, random);
        if (why.isNotEmpty())
            return CheckResult::failed ({}, "after restore: " + why);
        why = parameterDifference (*b, savedValues, snapshot (*b));
        return why.isEmpty() ? CheckResult::passed ({}) : CheckResult::failed ({}, why + " after restore into a fresh instance");
    }));

    report.checks.push_back (timed ("state.resave", [&] {
        // Relies on state.roundtrip having restored saved into b; nothing is restored here.
        const auto again = b->saveState();
        // Only the plug-in's own part is compared, so differences elsewhere in the host envelope
        // do not count.
        auto why = stateDifference (pluginStateOf (saved), pluginStateOf (again));
        return why.isEmpty() ? CheckResult::passed ({}) : CheckResult::failed ({}, "re-saved state differs: " + why);
    }));

    // Restoring over an instance the user has changed must bring every value back, not only the
    // ones that differ from the defaults.
    report.checks.push_back (timed ("state.reuse", [&] {
        randomiseParameters (*a, random);
        auto why = exercise (*a, 0.05, random);
        // Restores even when playback reported a problem, which takes a off the random values
        // before the next check uses it.
        a->restoreState (saved);
        if (why.isEmpty())
            why = exercise (*a, 0.05, random);
        if (why.isNotEmpty())
            return CheckResult::failed ({}, why);
        why = parameterDifference (*a, savedValues, snapshot (*a));
        return why.isEmpty() ? CheckResult::passed ({}) : CheckResult::failed ({}, why + " after restore over changed values");
    }));

    // A host's value, of any parameter and whatever it reads as, never survives a restore.
    report.checks.push_back (timed ("state.restore", [&] {
        const auto why = restoreOverHostValues (*a, saved, savedValues, random);
        return why.isEmpty() ? CheckResult::passed ({}) : CheckResult::failed ({}, why);
    }));

    report.checks.push_back (timed ("state.garbage", [&] {
        const auto good = pluginStateOf (saved);
        for (auto& blob : garbageFrom (good, random))
        {
            std::cerr << "    feeding " << blob.name << std::endl;
            // The damaged bytes go inside the intact envelope; otherwise the host's own parsing
            // could reject them before the plug-in saw them.
            b->restoreState (withPluginState (saved, blob.data));
            for (auto* p : b->ownParameters())
            {
                const auto v = p->getValue();
                // Written as a negated range test so that NaN fails too; v < 0 || v > 1 would let
                // it through.
                if (! (v >= 0.0f && v <= 1.0f))
                    return CheckResult::failed ({}, "after " + blob.name + ": parameter " + p->getName (64).quoted()
                                                        + " holds " + juce::String (v));
            }
            auto why = exercise (*b, 0.05, random);
            if (why.isNotEmpty())
                return CheckResult::failed ({}, "after " + blob.name + ": " + why);
        }
        // b has by now taken in every damaged state in turn, so this also shows whether any of
        // them left something behind that blocks a good restore.
        b->restoreState (saved);
        auto why = exercise (*b, 0.05, random);
        if (why.isEmpty())
            why = parameterDifference (*b, savedValues, snapshot (*b));
        return why.isEmpty() ? CheckResult::passed ({}) : CheckResult::failed ({}, "the good state did not restore after garbage: " + why);
    }));

    // Loads its own instances, so what the earlier checks did to a and b does not affect it.
    report.checks.push_back (timed ("state.program", [&] { return programReselection (source, load, random); }));

    // Goes to the front because it happened before the state was saved, and a reader needs it to
    // judge the results that follow.
    if (problem.isNotEmpty())
        report.checks.insert (report.checks.begin(), CheckResult::failed ("state.prepare", "before saving: " + problem));
    noteUnwatchedAudio (report);
    return report;
}
} // namespace qv::host
