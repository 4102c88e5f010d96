#!/usr/bin/env python3
"""Writes the hand-made regression inputs of the sampler's instrument imports under
fuzz/regressions/tembrix_sfz/ and tembrix_soundfont/: expansions that would run away, paths that
lead off the machine or into devices, and SoundFonts whose chunks, tables and indices lie. The
SoundFont inputs begin with the entry's preset selector byte. Run from anywhere; it rewrites only
the files it makes."""

import os
import struct

here = os.path.dirname(os.path.abspath(__file__))
root = os.path.join(os.path.dirname(here), "regressions")


def put(target, name, data):
    folder = os.path.join(root, target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


# SFZ: the entry writes the input as inst.sfz and again as inc.sfzh beside it.
put("tembrix_sfz", "includes-itself-wide.sfz", b'#include "inst.sfz"\n' * 64 + b"<region> sample=a.wav\n")
put("tembrix_sfz", "includes-the-copy.sfz", b'#include "inc.sfzh"\n#include "inc.sfzh"\n<region> sample=a.wav key=$K\n#define $K 61\n')
defines = b"".join(b"#define $" + b"X" * (30 - i) + b" " + (b"$" + b"X" * (29 - i) + b" ") * 40 + b"\n" for i in range(20))
put("tembrix_sfz", "defines-of-defines.sfz", defines + b"<region> sample=a.wav lokey=" + b"$" + b"X" * 30 + b"\n")
put("tembrix_sfz", "long-define.sfz", b"#define $L " + b"y" * 60000 + b"\n<region> sample=a.wav hikey=" + b"$L" * 400 + b"\n")
put("tembrix_sfz", "paths-off-the-machine.sfz",
    b"<region> sample=\\\\host\\share\\a.wav\n<region> sample=\\\\.\\PhysicalDrive0\n<region> sample=C:\\a.wav\n"
    b"<region> sample=/etc/passwd\n<region> sample=~/a.wav\n<region> sample=../../../../../../dev/zero.wav\n"
    b"<control> default_path=\\\\host\\x\\ <region> sample=a.wav\n<region> sample=nul.wav\n")
put("tembrix_sfz", "numbers.sfz",
    b"<region> sample=a.wav lokey=1e400 hikey=-1e400 lovel=nan hivel=inf seq_length=99999999999 seq_position=-5 "
    b"lorand=1e308 offset=-1e308 end=1e308 volume=nan pan=inf cutoff=1e30 resonance=-1e30 group=9999999999 off_by=-9999999999 "
    b"ampeg_attack=1e99 key=c99999999999 pitch_keycenter=b#-1\n")
put("tembrix_sfz", "unclosed.sfz", b"<region> sample=a.wav /* never closed\n<region> sample=b.wav\n<regi")
put("tembrix_sfz", "nul-and-high-bytes.sfz", b"<region>\0sample=a\0b.wav \xff\xfe lokey=\xc3 <\xe2\x82>\n")
put("tembrix_sfz", "many-regions.sfz", b"<region> sample=a.wav key=60\n" * 4200)


def chunk(cid, data):
    return cid + struct.pack("<I", len(data)) + data + (b"\0" if len(data) & 1 else b"")


def name20(text):
    return text.ljust(20, b"\0")[:20]


def soundfont(phdr=None, pbag=None, pgen=None, inst=None, ibag=None, igen=None, shdr=None, smpl=None, version=2, form=None):
    frames = smpl if smpl is not None else struct.pack("<100h", *([1000, -1000] * 50)) + b"\0" * 92
    if phdr is None:
        phdr = name20(b"P") + struct.pack("<HHH", 0, 0, 0) + b"\0" * 12 + name20(b"EOP") + struct.pack("<HHH", 0, 0, 1) + b"\0" * 12
    if pbag is None:
        pbag = struct.pack("<HH", 0, 0) + struct.pack("<HH", 1, 0)
    if pgen is None:
        pgen = struct.pack("<HH", 41, 0) + b"\0" * 4
    if inst is None:
        inst = name20(b"I") + struct.pack("<H", 0) + name20(b"EOI") + struct.pack("<H", 1)
    if ibag is None:
        ibag = struct.pack("<HH", 0, 0) + struct.pack("<HH", 1, 0)
    if igen is None:
        igen = struct.pack("<HH", 53, 0) + b"\0" * 4
    if shdr is None:
        shdr = name20(b"S") + struct.pack("<IIIIIBbHH", 0, 100, 10, 90, 44100, 60, 0, 0, 1) + name20(b"EOS") + b"\0" * 26
    info = b"INFO" + chunk(b"ifil", struct.pack("<HH", version, 1))
    sdta = b"sdta" + chunk(b"smpl", frames)
    pdta = b"pdta" + b"".join(chunk(c, d) for c, d in [(b"phdr", phdr), (b"pbag", pbag), (b"pmod", b"\0" * 10), (b"pgen", pgen),
                                                      (b"inst", inst), (b"ibag", ibag), (b"imod", b"\0" * 10), (b"igen", igen),
                                                      (b"shdr", shdr)])
    body = b"sfbk" + chunk(b"LIST", info) + chunk(b"LIST", sdta) + chunk(b"LIST", pdta)
    size = len(body) if form is None else form
    return b"RIFF" + struct.pack("<I", size) + body


sf = "tembrix_soundfont"
put(sf, "plain.sf2", b"\1" + soundfont())
put(sf, "form-size-past-the-end.sf2", b"\1" + soundfont(form=0xFFFFFFF0))
put(sf, "bags-far-away.sf2", b"\1" + soundfont(
    phdr=name20(b"P") + struct.pack("<HHH", 0, 0, 60000) + b"\0" * 12 + name20(b"EOP") + struct.pack("<HHH", 0, 0, 65535) + b"\0" * 12,
    pbag=struct.pack("<HH", 65000, 0) * 2, ibag=struct.pack("<HH", 0, 0) + struct.pack("<HH", 65535, 0)))
put(sf, "bags-backwards.sf2", b"\1" + soundfont(pbag=struct.pack("<HH", 1, 0) + struct.pack("<HH", 0, 0)))
put(sf, "sample-beyond-the-data.sf2", b"\1" + soundfont(
    shdr=name20(b"S") + struct.pack("<IIIIIBbHH", 50, 0xFFFFFFFF, 0, 0xFFFFFFFF, 44100, 255, -128, 0, 4) + name20(b"EOS") + b"\0" * 26))
put(sf, "linked-to-itself.sf2", b"\1" + soundfont(
    shdr=name20(b"S") + struct.pack("<IIIIIBbHH", 0, 100, 10, 90, 44100, 60, 0, 0, 4) + name20(b"EOS") + b"\0" * 26))
put(sf, "indices-out-of-range.sf2", b"\1" + soundfont(pgen=struct.pack("<HH", 41, 9999) + b"\0" * 4, igen=struct.pack("<HH", 53, 65535) + b"\0" * 4))
put(sf, "generators-at-their-extremes.sf2", b"\1" + soundfont(
    igen=b"".join(struct.pack("<HH", op, 0x8000) for op in range(0, 53)) + struct.pack("<HH", 53, 0) + b"\0" * 4))
put(sf, "version-three.sf2", b"\1" + soundfont(version=3))
put(sf, "odd-sample-bytes.sf2", b"\1" + soundfont(smpl=b"\1"))
nested = b"LIST" + struct.pack("<I", 4 + 8 * 200) + b"pdta" + (b"LIST" + struct.pack("<I", 4) + b"pdta") * 200
put(sf, "lists-in-lists.sf2", b"\1" + b"RIFF" + struct.pack("<I", 4 + len(nested)) + b"sfbk" + nested)
empties = b"".join(chunk(b"junk", b"") for _ in range(6000))
put(sf, "many-empty-chunks.sf2", b"\1" + b"RIFF" + struct.pack("<I", 4 + len(empties)) + b"sfbk" + empties)
put(sf, "huge-table-claim.sf2", b"\0" + b"RIFF" + struct.pack("<I", 0xFFFFFFF0) + b"sfbk" + b"LIST" + struct.pack("<I", 0x7FFFFFF0) + b"pdta")
