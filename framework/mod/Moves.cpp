/*
 * Turns one entry of a move table into the MACROSET tree that Model::applyMacroSet reads, so a
 * built-in move takes the same path as a macro-set file. It only reads the table and keeps no
 * state. Macros are numbered 0 to 2 in MAP and LANE but 1 to 3 in the name and value keys.
 */
#include "framework/mod/Moves.h"

namespace qv::mod
{
juce::ValueTree buildMoveSet (const std::vector<FxMove>& moves, int index)
{
    juce::ValueTree set ("MACROSET");
    if (index < 0 || index >= (int) moves.size())
        return set;

    const auto& move = moves[(size_t) index];
    juce::ValueTree macros ("MACROS");
    for (int d = 0; d < 3; ++d)
    {
        const auto& m = move.macros[(size_t) d];
        const auto k = juce::String (d + 1);
        macros.setProperty ("name" + k, m.name, nullptr);

        for (const auto& t : m.targets)
        {
            juce::ValueTree map ("MAP");
            map.setProperty ("macro", d, nullptr);
            map.setProperty ("param", t.param, nullptr);
            // With from at 0 the distance is the amount itself: -0.3 on a parameter at 0.5 ends at
            // 0.2.
            map.setProperty ("from", 0.0, nullptr);
            map.setProperty ("to", (double) t.amount, nullptr);
            if (t.set)
                map.setProperty ("set", true, nullptr);
            macros.appendChild (map, nullptr);
        }

        juce::StringArray steps;
        steps.addTokens (m.steps, ",", "");
        // "1,0,1" gains thirteen zeros; a longer list is not cut.
        while (steps.size() < 16)
            steps.add ("0");

        juce::ValueTree lane ("LANE");
        lane.setProperty ("macro", d, nullptr);
        lane.setProperty ("on", m.on, nullptr);
        lane.setProperty ("glide", m.glide, nullptr);
        lane.setProperty ("length", m.length, nullptr);
        lane.setProperty ("rate", m.rate, nullptr);
        lane.setProperty ("steps", steps.joinIntoString (","), nullptr);
        macros.appendChild (lane, nullptr);

        set.setProperty ("value" + k, (double) m.value, nullptr);
    }
    set.appendChild (macros, nullptr);
    return set;
}
} // namespace qv::mod
