#pragma once

// The clipper's 17 factory programs, offered to the host and listed by the panel. Built once per
// process on first use (thread-safe static) and read-only afterwards: any thread.

#include "framework/shell/Program.h"

#include <vector>

namespace qv::clipper
{
struct FactoryPreset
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
const std::vector<FactoryPreset>& factoryPresets();

/** The volume a program sets: offset minus drive, clamped to -24 .. 0 dB. */
float programVolume (const FactoryPreset& preset);

/** The same table as the shell applies it: drive, volume, band, hard, limit, release and
    density of each program, in that order. */
const std::vector<shell::Program>& programTable();
} // namespace qv::clipper
