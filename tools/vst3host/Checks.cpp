/*
 * Collects check results into one verdict, prints them as text or JSON, and reads the JSON back.
 * toJson and fromJson are two ends of one exchange, so property names and status words have to
 * change in both together. The "passed" value is worked out from the checks when writing and not
 * read back, so a parsed report judges itself again.
 */
#include "tools/vst3host/Checks.h"
#include "tools/vst3host/RtWatch.h"
#include "framework/xml/SafeJson.h"

namespace qv::host
{
juce::String statusName (Status s)
{
    switch (s)
    {
        case Status::pass: return "pass";
        case Status::fail: return "fail";
        case Status::skip: return "skip";
    }
    // Reached by a value outside the enum, which then reads as a failure, just as fromJson treats
    // an unknown word.
    return "fail";
}

// Skipped checks do not count against the report, and an empty one passes.
bool Report::passed() const
{
    for (auto& c : checks)
        if (c.status == Status::fail)
            return false;
    return true;
}

// Gives the first match when names repeat. The pointer goes into the vector, so adding a check may
// invalidate it.
const CheckResult* Report::find (const juce::String& name) const
{
    for (auto& c : checks)
        if (c.name == name)
            return &c;
    return nullptr;
}

juce::var Report::toJson() const
{
    auto* root = new juce::DynamicObject();
    root->setProperty ("plugin", plugin);
    root->setProperty ("command", command);
    root->setProperty ("passed", passed());
    juce::Array<juce::var> list;
    for (auto& c : checks)
    {
        auto* o = new juce::DynamicObject();
        o->setProperty ("name", c.name);
        o->setProperty ("status", statusName (c.status));
        o->setProperty ("reason", c.reason);
        // Rounded to milliseconds: 1.23456 becomes 1235 / 1000 = 1.235.
        o->setProperty ("seconds", std::round (c.seconds * 1000.0) / 1000.0);
        list.add (juce::var (o));
    }
    root->setProperty ("checks", list);
    return juce::var (root);
}

juce::String Report::toText() const
{
    juce::String s;
    s << command << " " << plugin << "\n";
    int failed = 0, passedCount = 0, skipped = 0;
    for (auto& c : checks)
    {
        // Padding lines the columns up but cuts nothing: a name over 22 characters pushes the rest
        // right.
        s << "  " << statusName (c.status).toUpperCase().paddedRight (' ', 5) << c.name.paddedRight (' ', 22)
          << juce::String (c.seconds, 2).paddedLeft (' ', 6) << " s";
        if (c.reason.isNotEmpty())
            s << "  " << c.reason;
        s << "\n";
        (c.status == Status::fail ? failed : c.status == Status::skip ? skipped : passedCount)++;
    }
    s << passedCount << " passed, " << failed << " failed, " << skipped << " skipped\n";
    return s;
}

bool Report::fromJson (const juce::String& json, Report& out)
{
    // A child's line may carry whatever the plug-in under test printed: read it through the
    // family's JSON door, which refuses nesting deep enough to overflow JUCE's recursive parser.
    const auto v = xml::parseJson (json);
    // Returns before out is touched, so the caller's report keeps its old contents.
    if (! v.isObject())
        return false;
    out.plugin = v["plugin"].toString();
    out.command = v["command"].toString();
    out.checks.clear();
    if (auto* list = v["checks"].getArray())
        for (auto& c : *list)
        {
            CheckResult r;
            r.name = c["name"].toString();
            const auto st = c["status"].toString();
            // Unknown or missing status words become fail, so a garbled entry cannot count as a
            // pass.
            r.status = st == "pass" ? Status::pass : st == "skip" ? Status::skip : Status::fail;
            r.reason = c["reason"].toString();
            r.seconds = (double) c["seconds"];
            out.checks.push_back (r);
        }
    return true;
}

void noteUnwatchedAudio (Report& report)
{
    if (! rt::available())
        report.checks.push_back (CheckResult::skipped ("realtime.watch", "this program does not link qv_rtwatch: allocations "
                                                                         "and locks in processBlock were not watched"));
}
} // namespace qv::host
