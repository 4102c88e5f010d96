#!/usr/bin/env python3
"""Writes the hand-made regression inputs of the MIDI drum-file reader under
fuzz/regressions/midi_drum_file/: headers and chunks whose lengths lie, delta times and tick
counts at their limits, SMPTE timing, running status with nothing to run on, and events cut off
at the end of the file. Run from anywhere; it rewrites only the files it makes."""

import os
import struct

here = os.path.dirname(os.path.abspath(__file__))
folder = os.path.join(os.path.dirname(here), "regressions", "midi_drum_file")


def put(name, data):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def header(fmt=1, tracks=1, division=480, length=6):
    return b"MThd" + struct.pack(">IHHH", length, fmt, tracks, division)


def track(body, length=None):
    return b"MTrk" + struct.pack(">I", len(body) if length is None else length) + body


END = b"\x00\xff\x2f\x00"
KICK = b"\x00\x99\x24\x64" + b"\x3c\x89\x24\x00"

put("one-kick.mid", header() + track(KICK + END))
put("track-longer-than-file.mid", header() + track(KICK + END, 0x7FFFFFFF))
put("header-longer-than-file.mid", header(length=0xFFFFFFF0) + track(KICK + END))
put("more-tracks-than-there-are.mid", header(tracks=65535) + track(KICK + END))
put("no-tracks.mid", header(tracks=0))
put("smpte-timing.mid", header(division=0xE728) + track(KICK + END))
put("zero-division.mid", header(division=0) + track(KICK + END))
put("one-tick-a-quarter.mid", header(division=1) + track(b"\x8f\xff\xff\x7f\x99\x24\x64" * 40 + END))
put("endless-delta.mid", header() + track(b"\xff\xff\xff\xff\xff\xff\xff\xff\x99\x24\x64" + END))
put("running-status-first.mid", header() + track(b"\x00\x24\x64\x00\x26\x50" + END))
put("meta-longer-than-track.mid", header() + track(b"\x00\xff\x01\xff\xff\xff\x7f" + b"x" * 16 + KICK + END))
put("sysex-longer-than-track.mid", header() + track(b"\x00\xf0\xff\xff\xff\x7f\x01\x02" + KICK))
put("cut-in-a-note.mid", header() + track(b"\x00\x99\x24"))
put("header-only-cut.mid", b"MThd\x00\x00")
put("many-notes.mid", header() + track((b"\x01\x99\x24\x64" + b"\x00\x89\x24\x00") * 20000 + END))
put("riff-wrapped.mid", b"RIFF" + struct.pack("<I", 30) + b"RMIDdata" + struct.pack("<I", 22) + header() + track(KICK + END))
