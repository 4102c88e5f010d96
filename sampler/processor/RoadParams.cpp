/*
 * Ties each Id to its plug-in parameter once, through the table of parameter ids, and then hands
 * the audio road plain floats. read copies the own values into a snapshot, and modulate works from
 * those to fill the modulated side and the four time scales, so a snapshot has to be read before
 * it is modulated. All the arrays are indexed by the Id's number, not by its place in the table.
 */
#include "sampler/processor/RoadParams.h"

#include <cmath>
#include <iterator>

namespace qv::sampler
{
const RoadParams::Entry* RoadParams::table() noexcept
{
    // Each Id beside the id of its parameter; the order is free, every Id appears once.
    static constexpr Entry entries[] = {
        { mode, "mode" }, { tune, "tune" }, { attack, "attack" }, { decay, "decay" }, { sustain, "sustain" },
        { release, "release" }, { velsens, "velsens" }, { ftype, "ftype" }, { cutoff, "cutoff" }, { reso, "reso" },
        { fenv, "fenv" }, { fdecay, "fdecay" }, { mpe, "mpe" }, { mono, "mono" }, { chordmode, "chordmode" },
        { velxfade, "velxfade" }, { keyxfade, "keyxfade" }, { rrmode, "rrmode" }, { velcurve, "velcurve" },
        { touch, "touch" }, { legatojump, "legatojump" }, { legato, "legato" }, { glide, "glide" }, { poly, "poly" },
        { rate, "rate" }, { bendrange, "bendrange" }, { lofi, "lofi" }, { suboct, "suboct" }, { subtune, "subtune" },
        { subsolid, "subsolid" }, { follow, "follow" }, { drive, "drive" }, { drivetype, "drivetype" },
        { chorus, "chorus" }, { chorusrate, "chorusrate" }, { chorustype, "chorustype" }, { sub, "sub" },
        { trem, "trem" }, { tremsync, "tremsync" }, { tremdiv, "tremdiv" }, { tremhz, "tremhz" },
        { tremshape, "tremshape" }, { trempan, "trempan" }, { highcut, "highcut" }, { lowcut, "lowcut" },
        { echo, "echo" }, { echotime, "echotime" }, { echofb, "echofb" }, { echotone, "echotone" },
        { echolow, "echolow" }, { echotype, "echotype" }, { room, "room" }, { roomsize, "roomsize" },
        { roompre, "roompre" }, { roomhigh, "roomhigh" }, { roomlow, "roomlow" }, { roomtype, "roomtype" },
        { eqlow, "eqlow" }, { eqmid, "eqmid" }, { eqmidhz, "eqmidhz" }, { eqhigh, "eqhigh" }, { eqlowhz, "eqlowhz" },
        { eqhighhz, "eqhighhz" }, { eqmidq, "eqmidq" }, { eqlowtype, "eqlowtype" }, { eqhightype, "eqhightype" },
        { bands, "bands" }, { xlow, "xlow" }, { xhigh, "xhigh" }, { band1, "band1" }, { band2, "band2" },
        { band3, "band3" }, { thresh1, "thresh1" }, { thresh2, "thresh2" }, { thresh3, "thresh3" },
        { makeup1, "makeup1" }, { makeup2, "makeup2" }, { makeup3, "makeup3" }, { ratio1, "ratio1" },
        { ratio2, "ratio2" }, { ratio3, "ratio3" }, { attack1, "attack1" }, { attack2, "attack2" },
        { attack3, "attack3" }, { release1, "release1" }, { release2, "release2" }, { release3, "release3" },
        { bandsolo, "bandsolo" }, { srate, "srate" }, { bypass, "bypass" }, { volume, "volume" }, { level, "level" },
        { repeat, "repeat" },
    };
    // Compares lengths only: an entry added or dropped without count following stops the build.
    // That no Id is listed twice in place of another is up to whoever edits the table.
    static_assert (std::size (entries) == count, "every Id has one parameter id");
    return entries;
}

RoadParams::RoadParams (ParamIndex& index)
{
    for (int i = 0; i < count; ++i)
    {
        const auto& entry = table()[i];
        const int found = index.indexOf (entry.text);
        // Stored under the entry's Id, since i is only a position in the table, whose order is
        // free.
        values[(size_t) entry.id] = index.rawPointer (found);
        parameters[(size_t) entry.id] = index.parameter (found);
    }
}

// With a normalised default of 0.5, a knob at 0.75 gives 2^(4 x 0.25) = 2 and one at 0.25 gives
// 0.5. Normalised values differ by at most 1, so the result stays between 1/16 and 16. A missing
// parameter gives 1, which leaves a time as it is.
float RoadParams::scaleOf (Id id, float value) const noexcept
{
    const auto* param = parameters[(size_t) id];
    if (param == nullptr)
        return 1.0f;
    auto& from = scaledFrom[(size_t) id];
    // The NaN a slot starts with equals nothing, so the first call for an Id computes its answer.
    // Later calls compute only when the value has moved.
    if (! (value == from))
    {
        from = value;
        scaled[(size_t) id] = std::exp2 (4.0f * (param->convertTo0to1 (value) - param->getDefaultValue()));
    }
    return scaled[(size_t) id];
}

void RoadParams::read (RoadValues& snapshot) const noexcept
{
    for (int i = 0; i < count; ++i)
        snapshot.set ((Id) i, raw ((Id) i));
}

void RoadParams::modulate (const ModOffsets& offsets, RoadValues& snapshot) const noexcept
{
    // Without offsets the own values are copied across, so the modulated side is written on every
    // pass and keeps nothing from an earlier one.
    if (offsets.empty())
        for (int i = 0; i < count; ++i)
            snapshot.setModulated ((Id) i, snapshot.raw ((Id) i));
    else
        for (int i = 0; i < count; ++i)
            snapshot.setModulated ((Id) i, offsets.apply (parameters[(size_t) i], snapshot.raw ((Id) i)));
    // The scales come from the modulated values, so they have to follow the loops above. Taken
    // earlier, they would belong to the previous pass.
    auto& s = snapshot.scales;
    s.attack = scaleOf (attack, snapshot.modulated (attack));
    s.decay = scaleOf (decay, snapshot.modulated (decay));
    s.release = scaleOf (release, snapshot.modulated (release));
    s.filterDecay = scaleOf (fdecay, snapshot.modulated (fdecay));
}

// Searches the table from the start because its order is not the Ids'. The text returned is a
// literal, so the pointer stays valid for good.
const char* RoadParams::idText (Id id) noexcept
{
    for (int i = 0; i < count; ++i)
        if (table()[i].id == id)
            return table()[i].text;
    return "";
}
} // namespace qv::sampler
