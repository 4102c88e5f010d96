#pragma once

// The clipper's 17 factory programs, offered to the host and listed by the panel. Built once per
// process on first use (thread-safe static) and read-only afterwards: any thread.

#include "framework/presets/Factory.h"

#include <vector>

namespace qv::clipper
{
/** A row as the table is written, in the parameters' own units. */
struct FactoryRow
{
    const char* name;
    const char* category; // "init", "master", "drums", "bass", "vocals", "guitar"
    float drive;          // dB
    float volumeOffset;   // dB; the program's volume is this minus the drive, within -24 .. 0
    float bandFrom;       // Hz; 20 = edge off
    float bandTo;         // Hz; 20000 = edge off
    bool hard;
    bool limit;
    float release;        // ms
    float density;        // %
};

/** The table, in program order. */
const std::vector<FactoryRow>& factoryPresets();

/** The volume a program sets: offset minus drive, clamped to -24 .. 0 dB. */
float programVolume (const FactoryRow& preset);

/** The same table as the family's factory presets and the host's programs take it: drive,
    volume, band, hard, limit, release and density of each program, in that order. */
const presets::FactoryTable& factoryTable();
} // namespace qv::clipper
