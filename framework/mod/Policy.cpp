/*
 * Builds the functions a Policy holds to accept route targets and give them codes. Each factory
 * moves its lists into the lambda it returns, so the rule owns its data and can outlive the
 * caller's. Model::isRouteTarget and Model::routeTargetCode call the finished rules.
 */
#include "framework/mod/Policy.h"

namespace qv::mod
{
RouteTargetRule namedTargets (juce::StringArray names, juce::StringArray zoneNames)
{
    return [names = std::move (names), zoneNames = std::move (zoneNames)] (const juce::String& target,
                                                                           juce::AudioProcessorValueTreeState&)
    {
        const int at = target.indexOfChar ('@');
        // The false argument makes case count, here and for zone names.
        if (at < 0)
            return names.contains (target, false);
        return zoneNames.contains (target.substring (0, at), false);
    };
}

RouteTargetRule floatParameterTargets (juce::StringArray refusedIds, juce::StringArray refusedPrefixes)
{
    return [ids = std::move (refusedIds), prefixes = std::move (refusedPrefixes)] (const juce::String& target,
                                                                                  juce::AudioProcessorValueTreeState& tree)
    {
        if (target.isEmpty() || ids.contains (target, false))
            return false;
        for (const auto& p : prefixes)
            if (target.startsWith (p))
                return false;
        // The cast gives null both for an unknown id and for a parameter of another type, such as
        // a bool.
        return dynamic_cast<juce::AudioParameterFloat*> (tree.getParameter (target)) != nullptr;
    };
}

TargetCodeRule targetCodes (std::vector<std::pair<juce::String, int>> table)
{
    return [table = std::move (table)] (const juce::String& name)
    {
        // If a name is listed twice, its first code wins.
        for (const auto& [n, code] : table)
            if (n == name)
                return code;
        return -1;
    };
}
} // namespace qv::mod
