// qvhost: the family's headless plug-in host on the command line. See usage() for the syntax.

#include "tools/vst3host/Headless.h"
#include "tools/vst3host/Info.h"
#include "tools/vst3host/Render.h"
#include "tools/vst3host/State.h"
#include "tools/vst3host/Stress.h"
#include "tools/vst3host/StrayForks.h"

#include <iostream>
#include <regex>

namespace qv
{
namespace
{
using namespace host;

// The parser does not read this text, so an option added to flagNames or looked up by a command
// has to be written here as well.
const char* usageText = R"(usage:
  qvhost info   <plugin> [--json] [--rate HZ] [--block N]
  qvhost render <plugin> --out FILE.wav [--in FILE] [--sidechain FILE]
                [--midi FILE.mid | --notes NOTE@SEC[:VEL[:LEN]],...]
                [--rate HZ] [--block N] [--seconds S] [--tail S]
                [--bpm BPM] [--timesig N/D] [--start-ppq Q] [--stopped] [--loop START:END]
                [--program N] [--param ID=NORMALISED]... [--param-plain ID=VALUE]...
                [--state FILE [--settle S]] [--stats] [--json]
  qvhost state  <plugin> [--json] [--seed N] [--rate HZ] [--block N] [EXPECT]
  qvhost stress <plugin> [--json] [--seed N] [--check NAME]... [--in-process] [EXPECT]
  qvhost stress --list
  qvhost headless <plugin> [--json] [EXPECT]

  <plugin> is a .vst3 bundle or an LV2 plug-in URI. Parameter ids are the plug-in's own string ids
  (or VST3 numeric ids, or names). Loop points and --start-ppq are in quarter notes.
  headless loads the plug-in with DISPLAY at a stand-in X display that counts connections and
  plays, changes programs and saves and restores state with no editor: any connection fails it.
  EXPECT is --expect-fail CHECK --expect-reason REGEX: the command then succeeds only when CHECK
  failed with a reason matching REGEX and every other failure matches REGEX too.
  Exit code: 0 all passed (or the expectation held), 1 a check failed, 2 bad usage or load failure.
)";

// The command line after the command word, filled once by parseArgs and then only read. An option
// keeps each value it was given, in order, so get() and all() can serve single and repeatable
// options from the same map.
struct Args
{
    juce::StringArray positional;
    std::map<juce::String, juce::StringArray> options;
    std::set<juce::String> flags;

    bool has (const juce::String& f) const { return flags.count (f) > 0; }
    // The last value wins: --rate 44100 --rate 48000 gives 48000. An absent option gives the
    // fallback, by default an empty string, which callers test to tell "not given" from a value.
    juce::String get (const juce::String& o, const juce::String& fallback = {}) const
    {
        auto it = options.find (o);
        return it != options.end() && ! it->second.isEmpty() ? it->second[it->second.size() - 1] : fallback;
    }
    // For options that may be repeated, such as --param and --check: each value in command line
    // order, or an empty array when the option is absent.
    juce::StringArray all (const juce::String& o) const
    {
        auto it = options.find (o);
        return it != options.end() ? it->second : juce::StringArray();
    }
};

// Names listed here take no value. Any other argument starting with -- consumes the one after it,
// so a new flag missing from this set would swallow its neighbour, perhaps the plug-in itself.
const std::set<juce::String> flagNames { "--json", "--stats", "--stopped", "--in-process", "--child", "--list", "--help" };

bool parseArgs (int argc, char** argv, Args& args, juce::String& error)
{
    // Starts at 2 because argv[0] is the program and argv[1] the command, which main reads itself.
    for (int i = 2; i < argc; ++i)
    {
        // The bytes are read as UTF-8 so that paths and names outside ASCII come through intact.
        const juce::String a { juce::CharPointer_UTF8 (argv[i]) };
        if (a.startsWith ("--"))
        {
            // A value is taken as it stands, even with a leading dash, so a negative number
            // reaches the command's own range check. Only an option that ends the command line has
            // no value and stops the parse.
            if (flagNames.count (a) > 0)
                args.flags.insert (a);
            else if (i + 1 < argc)
                args.options[a].add (juce::String (juce::CharPointer_UTF8 (argv[++i])));
            else
            {
                error = "option " + a + " needs a value";
                return false;
            }
        }
        else
            args.positional.add (a);
    }
    return true;
}

// Returns the exit code for bad usage or a failed load, so a command can end with "return fail
// (...)".
int fail (const juce::String& message)
{
    std::cerr << "qvhost: " << message << "\n";
    return 2;
}

// The character test turns away text such as "48k", of which getDoubleValue would read the 48 and
// ignore the rest. Empty text is refused too, so an absent option leaves out untouched; "1e3"
// gives 1000.
bool number (const juce::String& text, double& out)
{
    if (text.isEmpty() || ! text.containsOnly ("0123456789.-+eE"))
        return false;
    out = text.getDoubleValue();
    return true;
}

// Returns null with error set when there is not exactly one positional argument; otherwise the
// result and the error text come from Plugin::load.
std::unique_ptr<Plugin> loadPlugin (const Args& args, const Plugin::Options& options, juce::String& error)
{
    if (args.positional.size() != 1)
    {
        error = "give exactly one plug-in (a .vst3 bundle or an LV2 URI)";
        return nullptr;
    }
    return Plugin::load (args.positional[0], error, options);
}

int commandInfo (const Args& args)
{
    Plugin::Options options;
    double v = 0;
    // An absent option arrives as an empty string, which number() refuses, so the default in
    // Plugin::Options stays. The same pattern is used for the state command's options.
    if (number (args.get ("--rate"), v) && v > 0)
        options.sampleRate = v;
    if (number (args.get ("--block"), v) && v >= 1)
        options.blockSize = (int) v;
    juce::String error;
    auto plugin = loadPlugin (args, options, error);
    if (plugin == nullptr)
        return fail (error);
    const auto info = describe (*plugin, EditorQuestion::ask);
    if (args.has ("--json"))
        std::cout << juce::JSON::toString (toJson (info), false) << "\n";
    else
        std::cout << toText (info);
    return 0;
}

// Changes only the fields whose options were given, apart from playing, which is set on each
// successful pass. On failure the fields parsed earlier may already be changed, so the caller must
// give up on t.
bool parseTransport (const Args& args, Transport& t, juce::String& error)
{
    double v = 0;
    if (args.get ("--bpm").isNotEmpty())
    {
        // The comma expression stores the message and then yields false, here and in the returns
        // below.
        if (! number (args.get ("--bpm"), v) || v <= 0)
            return (error = "--bpm needs a positive number", false);
        t.bpm = v;
    }
    if (args.get ("--timesig").isNotEmpty())
    {
        const auto sig = args.get ("--timesig");
        const int num = sig.upToFirstOccurrenceOf ("/", false, false).getIntValue();
        const int den = sig.fromFirstOccurrenceOf ("/", false, false).getIntValue();
        // Without a slash the denominator text is empty and reads as 0, so "7" is refused. 7/8
        // passes; 7/6 does not, as 6 is no power of two.
        if (num <= 0 || den <= 0 || ! juce::isPowerOfTwo (den))
            return (error = "--timesig needs N/D, e.g. 7/8", false);
        t.numerator = num;
        t.denominator = den;
    }
    if (args.get ("--start-ppq").isNotEmpty())
    {
        if (! number (args.get ("--start-ppq"), v) || v < 0)
            return (error = "--start-ppq needs a position in quarter notes", false);
        t.startPpq = v;
    }
    t.playing = ! args.has ("--stopped");
    if (args.get ("--loop").isNotEmpty())
    {
        const auto loop = args.get ("--loop");
        double a = 0, b = 0;
        // "4:8" loops from quarter note 4 to 8. "8" alone leaves the end empty, which number()
        // refuses, and "4:4" fails because a loop must have some length.
        if (! number (loop.upToFirstOccurrenceOf (":", false, false), a) || ! number (loop.fromFirstOccurrenceOf (":", false, false), b)
            || b <= a || a < 0)
            return (error = "--loop needs START:END in quarter notes with END > START", false);
        t.looping = true;
        t.loopStartPpq = a;
        t.loopEndPpq = b;
    }
    return true;
}

// Checks the options and reads the input files before loading the plug-in, so a mistake there ends
// the command without running plug-in code. After that the order is load, restore state, settle,
// render, write the file, then report on it.
int commandRender (const Args& args)
{
    juce::String error;
    const auto outPath = args.get ("--out");
    if (outPath.isEmpty())
        return fail ("render needs --out FILE.wav");

    RenderJob job;
    double v = 0;
    if (args.get ("--rate").isNotEmpty() && (! number (args.get ("--rate"), v) || v <= 0))
        return fail ("--rate needs a positive number");
    job.sampleRate = args.get ("--rate").isNotEmpty() ? v : 48000.0;
    if (args.get ("--block").isNotEmpty() && (! number (args.get ("--block"), v) || v < 1))
        return fail ("--block needs a positive number");
    // v is shared between options and may still hold the rate, so it is used only when --block was
    // given. With --rate 96000 and no --block the size is 512, not 96000.
    job.blockSize = args.get ("--block").isNotEmpty() ? (int) v : 512;
    // number() writes straight into the job here and for --tail; when the option is absent the job
    // keeps its own default.
    if (args.get ("--seconds").isNotEmpty() && (! number (args.get ("--seconds"), job.seconds) || job.seconds <= 0))
        return fail ("--seconds needs a positive number");
    if (args.get ("--tail").isNotEmpty() && (! number (args.get ("--tail"), job.tailSeconds) || job.tailSeconds < 0))
        return fail ("--tail needs a number of seconds");

    // Paths resolve against the directory the command was started in; getChildFile leaves an
    // absolute path as it is.
    auto cwd = juce::File::getCurrentWorkingDirectory();
    for (auto [option, target] : { std::pair<const char*, juce::AudioBuffer<float>*> { "--in", &job.input },
                                   std::pair<const char*, juce::AudioBuffer<float>*> { "--sidechain", &job.sideChain } })
    {
        if (args.get (option).isEmpty())
            continue;
        double fileRate = 0;
        if (! readAudioFile (cwd.getChildFile (args.get (option)), *target, fileRate, error))
            return fail (error);
        // Half a hertz allows for rounding in the stored rate. A 44100 Hz file in a 48000 Hz job
        // is refused, since its samples would play at the wrong speed and pitch.
        if (std::abs (fileRate - job.sampleRate) > 0.5)
            return fail (args.get (option) + " is at " + juce::String (fileRate) + " Hz; render with --rate " + juce::String (fileRate)
                         + " (no rate conversion is done)");
    }

    // Both options fill job.midi, so one would overwrite the other.
    if (args.get ("--midi").isNotEmpty() && args.get ("--notes").isNotEmpty())
        return fail ("give --midi or --notes, not both");
    if (args.get ("--midi").isNotEmpty() && ! readMidiFile (cwd.getChildFile (args.get ("--midi")), job.midi, error))
        return fail (error);
    if (args.get ("--notes").isNotEmpty())
    {
        std::vector<Note> notes;
        if (! parseNotes (args.get ("--notes"), notes, error))
            return fail (error);
        job.midi = toSequence (notes);
    }

    if (! parseTransport (args, job.transport, error))
        return fail (error);
    if (args.get ("--program").isNotEmpty())
    {
        if (! number (args.get ("--program"), v) || v < 0)
            return fail ("--program needs a program index");
        job.program = (int) v;
    }
    // All --param settings enter job.params before the --param-plain ones, however they were mixed
    // on the command line. Within one option the given order is kept.
    for (auto [option, kind] : { std::pair<const char*, ValueKind> { "--param", ValueKind::normalised },
                                 std::pair<const char*, ValueKind> { "--param-plain", ValueKind::plain } })
        for (auto& text : args.all (option))
        {
            ParamSetting s;
            if (! parseParamSetting (text, kind, s, error))
                return fail (error);
            job.params.push_back (s);
        }

    juce::MemoryBlock state;
    // The file is read now, so an unreadable one is reported before the load, but its content is
    // applied only once the plug-in exists.
    if (args.get ("--state").isNotEmpty() && ! cwd.getChildFile (args.get ("--state")).loadFileAsData (state))
        return fail ("can't read the state file " + args.get ("--state"));
    double settle = 0;
    // The upper limit also keeps the later conversion to milliseconds well inside an int: 600
    // seconds is 600000.
    if (args.get ("--settle").isNotEmpty() && (! number (args.get ("--settle"), settle) || settle < 0 || settle > 600))
        return fail ("--settle needs a number of seconds up to 600");

    // The plug-in gets the job's own rate and block size; job.prepare = false below depends on the
    // two staying equal.
    auto plugin = loadPlugin (args, { job.sampleRate, job.blockSize }, error);
    if (plugin == nullptr)
        return fail (error);
    // A host's saved project: restored before the program and the parameters given, as a host
    // opens a song and then plays it.
    if (state.getSize() > 0)
        plugin->restoreState (state);
    // Plug-ins that load files named by the state do so in the background, as they would while a
    // user looks at the opened project: the message loop runs for that long before the render.
    if (settle > 0)
        if (auto* mm = juce::MessageManager::getInstanceWithoutCreating())
            mm->runDispatchLoopUntil ((int) (settle * 1000.0));

    job.prepare = false; // loaded at the render's rate and block size already
    auto result = render (*plugin, job);
    if (! result.ok())
        return fail (result.error);
    if (! writeWav (cwd.getChildFile (outPath), result.output, job.sampleRate, error))
        return fail (error);

    // The var on the next line takes shared ownership of the object. The raw pointer is only a
    // convenient way to set properties and is valid as long as json lives.
    auto* root = new juce::DynamicObject();
    juce::var json (root);
    root->setProperty ("file", cwd.getChildFile (outPath).getFullPathName());
    root->setProperty ("samples", result.output.getNumSamples());
    root->setProperty ("sampleRate", job.sampleRate);
    juce::Array<juce::var> channels;
    for (int c = 0; c < result.output.getNumChannels(); ++c)
    {
        // Peak is the largest absolute sample of the channel over the whole output, tail included.
        const auto peak = result.output.getMagnitude (c, 0, result.output.getNumSamples());
        const auto rms = result.output.getRMSLevel (c, 0, result.output.getNumSamples());
        auto* o = new juce::DynamicObject();
        o->setProperty ("peak", peak);
        o->setProperty ("rms", rms);
        // The floor gives silence a finite figure of -200 dB instead of minus infinity, which JSON
        // can't hold. A peak of 0.5 comes out near -6.02 dB.
        o->setProperty ("peakDb", juce::Decibels::gainToDecibels (peak, -200.0f));
        o->setProperty ("rmsDb", juce::Decibels::gainToDecibels (rms, -200.0f));
        channels.add (juce::var (o));
    }
    root->setProperty ("channels", channels);
    // nonFiniteProblem returns a description, so an empty string means that nothing was found.
    root->setProperty ("finite", nonFiniteProblem (result.output).isEmpty());
    root->setProperty ("realtime", realtimeProblem (result.realtime));

    // --json takes precedence over --stats, and with neither the command prints nothing on
    // success. The object is built in each case because the text form reads its figures back from
    // it.
    if (args.has ("--json"))
        std::cout << juce::JSON::toString (json, false) << "\n";
    else if (args.has ("--stats"))
    {
        std::cout << "wrote " << outPath << ": " << result.output.getNumSamples() << " samples, "
                  << result.output.getNumChannels() << " channels at " << job.sampleRate << " Hz\n";
        for (int c = 0; c < channels.size(); ++c)
            std::cout << "  channel " << c << ": peak " << juce::String ((double) channels[c]["peakDb"], 2) << " dBFS, rms "
                      << juce::String ((double) channels[c]["rmsDb"], 2) << " dBFS\n";
        if (! (bool) root->getProperty ("finite"))
            std::cout << "  " << nonFiniteProblem (result.output) << "\n";
        if (realtimeProblem (result.realtime).isNotEmpty())
            std::cout << "  " << realtimeProblem (result.realtime) << "\n";
    }
    // Non-finite samples and realtime findings are reported as data and do not change the exit
    // code.
    return 0;
}

// The expectation a faulty fixture's ctest entry states: the planted fault, and nothing else, fails.
int judge (const Report& report, const Args& args)
{
    // Without --expect-fail the report's own verdict decides the exit code, and --expect-reason is
    // not looked at.
    const auto expectCheck = args.get ("--expect-fail");
    if (expectCheck.isEmpty())
        return report.passed() ? 0 : 1;

    std::regex reason;
    try
    {
        // The default "." accepts any reason that has some text. The search ignores case and may
        // match anywhere in the reason, so "nan" matches "NaN in channel 0".
        reason = std::regex (args.get ("--expect-reason", ".").toStdString(), std::regex::ECMAScript | std::regex::icase);
    }
    catch (const std::regex_error&)
    {
        // std::regex throws on a malformed pattern; caught here, it becomes a usage error with
        // exit code 2 instead of ending the program.
        return fail ("--expect-reason is not a valid regular expression");
    }
    auto matches = [&] (const CheckResult& c) { return std::regex_search (c.reason.toStdString(), reason); };

    const auto* wanted = report.find (expectCheck);
    // A check that is absent from the report can't satisfy the expectation, so a misspelt name
    // gives 1 and not a success.
    if (wanted == nullptr)
    {
        std::cerr << "expectation not met: no check " << expectCheck << " was run\n";
        return 1;
    }
    // Both halves are needed: the named check must have failed, and for the stated reason. Any
    // other status leaves the expectation unmet.
    if (wanted->status != Status::fail || ! matches (*wanted))
    {
        std::cerr << "expectation not met: " << expectCheck << " should fail with a reason matching "
                  << args.get ("--expect-reason").quoted() << ", it reported " << statusName (wanted->status)
                  << (wanted->reason.isNotEmpty() ? ": " + wanted->reason : juce::String()) << "\n";
        return 1;
    }
    // Other failures are tolerated when they share the reason. With the pattern "leak", a second
    // check failing with "leaked 3 blocks" is accepted, while one failing with "timed out" makes
    // the result 1.
    for (auto& c : report.checks)
        if (c.status == Status::fail && ! matches (c))
        {
            std::cerr << "expectation not met: " << c.name << " failed for another reason: " << c.reason << "\n";
            return 1;
        }
    // The verdict goes to stderr, so that stdout holds the report alone and stays parseable with
    // --json.
    std::cerr << "expectation met: " << expectCheck << " failed: " << wanted->reason << "\n";
    return 0;
}

// Shared ending of the state, headless and stress commands: the report goes to stdout and judge()
// turns it into the exit code.
int printReport (const Report& report, const Args& args)
{
    if (args.has ("--json"))
        std::cout << juce::JSON::toString (report.toJson(), false) << "\n";
    else
        std::cout << report.toText();
    // Pushes the report out before judge() writes to stderr, which keeps the two in order in a
    // shared log.
    std::cout.flush();
    return judge (report, args);
}

// Passes the plug-in's name on to runStateChecks instead of loading it here, which is why the
// argument count is checked without loadPlugin.
int commandState (const Args& args)
{
    if (args.positional.size() != 1)
        return fail ("state needs exactly one plug-in");
    StateOptions options;
    double v = 0;
    if (number (args.get ("--seed"), v))
        options.seed = (juce::int64) v;
    if (number (args.get ("--rate"), v) && v > 0)
        options.sampleRate = v;
    if (number (args.get ("--block"), v) && v >= 1)
        options.blockSize = (int) v;
    return printReport (runStateChecks (args.positional[0], options), args);
}

int commandHeadless (const Args& args)
{
    if (args.positional.size() != 1)
        return fail ("headless needs exactly one plug-in");
    return printReport (runHeadlessChecks (args.positional[0]), args);
}

int commandStress (const Args& args)
{
    // Answered before the argument count is checked, because listing the names needs no plug-in.
    if (args.has ("--list"))
    {
        for (auto& n : stressCheckNames())
            std::cout << n << "\n";
        return 0;
    }
    if (args.positional.size() != 1)
        return fail ("stress needs exactly one plug-in");
    StressOptions options;
    double v = 0;
    if (number (args.get ("--seed"), v))
        options.seed = (juce::int64) v;
    // Stays empty when no --check was given.
    options.only = args.all ("--check");

    // Handled before childProgram is set, so a child runs its check in this process and starts no
    // children of its own.
    if (args.has ("--child"))
    {
        // One check for a parent that runs each in its own process.
        if (options.only.size() != 1)
            return fail ("--child needs exactly one --check");
        Report one;
        one.plugin = args.positional[0];
        one.command = "stress";
        one.checks.push_back (runStressCheck (options.only[0], args.positional[0], options));
        // The marker and the JSON share one line, so the result can be told apart from anything
        // the plug-in prints to stdout. std::endl flushes it at once.
        std::cout << childResultMarker << juce::JSON::toString (one.toJson(), true) << std::endl;
        // A failed check still gives 0 here: the outcome travels in the JSON, and the expectation
        // options are not applied.
        return 0;
    }

    // The program names itself as the one to start for single checks. With --in-process the field
    // keeps its default.
    if (! args.has ("--in-process"))
        options.childProgram = juce::File::getSpecialLocation (juce::File::currentExecutableFile);
    return printReport (runStress (args.positional[0], options), args);
}
} // namespace
} // namespace qv

int main (int argc, char** argv)
{
    using namespace qv;

    // Dealt with before parsing, as there may be no command at all. Help that was asked for exits
    // with 0; a bare "qvhost" prints the same text but counts as bad usage.
    if (argc < 2 || juce::String (argv[1]) == "--help" || juce::String (argv[1]) == "help")
    {
        std::cout << usageText;
        return argc < 2 ? 2 : 0;
    }

    const juce::String command (argv[1]);
    Args args;
    juce::String error;
    if (! parseArgs (argc, argv, args, error))
        return fail (error);
    // Catches --help after a command, as in "qvhost render --help", before JUCE starts or a
    // plug-in is loaded.
    if (args.has ("--help"))
    {
        std::cout << usageText;
        return 0;
    }

    // Locals are destroyed in reverse order, so this guard is set up before JUCE starts and
    // outlives its shutdown.
    const host::StrayForkGuard strays;
    // Creates the message manager on this thread, which the --settle wait in commandRender relies
    // on. It outlives the plug-in a command loads, since that is released when the command
    // returns.
    juce::ScopedJuceInitialiser_GUI juce;
    if (command == "info")
        return commandInfo (args);
    if (command == "render")
        return commandRender (args);
    if (command == "state")
        return commandState (args);
    if (command == "headless")
        return commandHeadless (args);
    if (command == "stress")
        return commandStress (args);
    // An unknown command ends here, with the syntax on stderr so that stdout stays empty.
    std::cerr << usageText;
    return 2;
}
