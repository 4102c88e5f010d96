#!/usr/bin/env python3
"""Writes the hand-made regression inputs of the sampler's instrument imports under
fuzz/regressions/tembrix_sfz/ and tembrix_soundfont/: expansions that would run away, paths that
lead off the machine or into devices, and SoundFonts whose chunks, tables and indices lie. The
SoundFont inputs begin with the entry's preset selector byte. Then those of the other readers,
under tembrix_dspreset/, tembrix_mpc/, tembrix_ableton/, tembrix_bitwig/ and tembrix_exs/:
numbers past every range, archives whose names climb, link or lie about their sizes, packed
presets that unpack to far more than the cap, and instruments whose chunk sizes and indices lie.
The Ableton inputs begin with the entry's form byte (even: the rest is the preset's text, packed
by the entry). Run from anywhere; it rewrites only the files it makes."""

import gzip
import os
import struct
import zlib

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
put("tembrix_sfz", "defines-named-by-dollar-runs.sfz",
    b"".join(b"#define " + b"$" * i + b"x 1\n" for i in range(1, 60)) + b"<region> sample=a.wav lokey=" + b"$" * 4000 + b"\n")
put("tembrix_sfz", "made-up-opcodes-under-a-group.sfz",
    b"<global> x=1 <group> x=2 " + b"".join(b"g%d=1 " % i for i in range(500)) + b"<region> sample=a.wav g7=2 r=1\n" * 100)
put("tembrix_sfz", "full-local-paths.sfz",
    b"<control> default_path=/tmp/ <region> sample=a.wav\n<control> default_path= <region> sample=/nonexistent/a.wav "
    b"loop_mode=loop_continuous\n<region> sample=\\nonexistent\\b.wav loop_start=100\n")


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


# Decent Sampler presets.
ds = "tembrix_dspreset"
put(ds, "paths-off-the-machine.dspreset",
    b'<DecentSampler><groups><group><sample path="\\\\host\\share\\a.wav"/><sample path="//host/x.wav"/>'
    b'<sample path="\\\\.\\pipe\\x"/><sample path="~/a.wav"/><sample path="C:a.wav"/><sample path="a\0b.wav"/>'
    b'<sample path="a.wav"/></group></groups></DecentSampler>')
put(ds, "numbers.dspreset",
    b'<DecentSampler><groups><group><sample path="a.wav" rootNote="99999999999999" loNote="-99999999999" hiNote="1e308" '
    b'loVel="2147483648" hiVel="-2147483649" seqPosition="99999999999" seqLength="-5" volume="1e400" tuning="nan" pan="inf" '
    b'start="-1e300" end="1e300" attack="1e300" sustain="-inf" loopStart="1e999" volume2="x"/>'
    b'<sample path="a.wav" volume="dB" tuning="-inf"/></group></groups></DecentSampler>')
put(ds, "many-samples.dspreset", b"<DecentSampler><groups><group>" + b'<sample path="a.wav" tags="t"/>' * 4200
    + b"</group></groups></DecentSampler>")
put(ds, "deep.dspreset", b"<DecentSampler><groups>" + b"<group>" * 300 + b"</group>" * 300 + b"</groups></DecentSampler>")

# MPC programs.
mpc = "tembrix_mpc"
put(mpc, "numbers.xpm",
    b'<MPCVObject><Program type="Drum"><Instruments><Instrument number="-1"><Layers><Layer><SampleName>a</SampleName></Layer>'
    b'</Layers></Instrument><Instrument number="4294967332"><Volume>1e308</Volume><Pan>-1e308</Pan><TuneCoarse>1e308</TuneCoarse>'
    b'<MuteGroup>-7</MuteGroup><Layers><Layer><SampleName>a</SampleName><Volume>1e308</Volume><VelStart>-9</VelStart>'
    b'<VelEnd>99999999999</VelEnd></Layer></Layers></Instrument><Instrument number="36"><Layers><Layer><SampleName>a</SampleName>'
    b'<Volume>nan</Volume><Pan>inf</Pan><TuneFine>-inf</TuneFine></Layer></Layers></Instrument></Instruments></Program></MPCVObject>')
put(mpc, "paths-off-the-machine.xpm",
    b'<MPCVObject><Program type="Keygroup"><Instruments><Instrument><Layers><Layer><SampleName>\\\\host\\share\\a</SampleName>'
    b'<SampleFile>\\\\host\\share\\a.wav</SampleFile></Layer><Layer><SampleName>x</SampleName><SampleFile>\\\\.\\COM1</SampleFile>'
    b'</Layer><Layer><SampleName>x</SampleName><SampleFile>C:\\..\\..\\a.wav</SampleFile></Layer></Layers></Instrument>'
    b'</Instruments></Program></MPCVObject>')

# Ableton presets: the form byte, then the text to pack or the packed file.
abl = "tembrix_ableton"
put(abl, "nested-parts.adg", b"\0<Ableton>" + b"<MultiSamplePart>" * 60 + b"</MultiSamplePart>" * 60 + b"</Ableton>")
put(abl, "many-parts.adg", b"\0<Ableton>" + b"<MultiSamplePart/>" * 2100 + b"</Ableton>")
put(abl, "references-that-climb.adg",
    b'\0<Ableton><MultiSamplePart><SampleRef><FileRef><RelativePath Value="../../../../etc"/><Name Value="passwd"/></FileRef>'
    b'</SampleRef></MultiSamplePart><MultiSamplePart><SampleRef><FileRef><RelativePath><RelativePathElement Dir=".."/>'
    b'<RelativePathElement Dir=".."/></RelativePath><Name Value="a.wav"/><Path Value="\\\\host\\share\\a.wav"/></FileRef>'
    b'</SampleRef></MultiSamplePart><MultiSamplePart><SampleRef><FileRef><Name Value="*"/></FileRef></SampleRef>'
    b'</MultiSamplePart><MultiSamplePart><SampleRef><FileRef><Name Value=".."/></FileRef></SampleRef></MultiSamplePart>'
    b'</Ableton>')
put(abl, "bomb.adg", b"\1" + gzip.compress(b" " * (65 * 1024 * 1024), 9, mtime=0))
put(abl, "cut-short.adg", b"\1" + gzip.compress(b"<Ableton><MultiSamplePart/></Ableton>", mtime=0)[:30])
put(abl, "two-members.adg", b"\1" + gzip.compress(b"<Ableton>", mtime=0) + gzip.compress(b"<MultiSamplePart/></Ableton>", mtime=0))


# Bitwig archives, written entry by entry as the tests write them.
def zip_archive(entries, count=None):
    """entries: (name, data, link, deflate, declared size or None); count: what the end record claims."""
    out, central = b"", b""
    for name, data, link, deflate, declared in entries:
        body = zlib.compress(data, 9)[2:-4] if deflate else data
        size = len(data) if declared is None else declared
        header = struct.pack("<IHHHHHIIIHH", 0x04034b50, 20, 0, 8 if deflate else 0, 0, 0x21, zlib.crc32(data), len(body), size,
                             len(name), 0)
        attributes = (0o120777 if link else 0o100644) << 16
        central += struct.pack("<IHHHHHHIIIHHHHHII", 0x02014b50, 0x0314, 20, 0, 8 if deflate else 0, 0, 0x21, zlib.crc32(data),
                               len(body), size, len(name), 0, 0, 0, 0, attributes, len(out)) + name
        out += header + name + body
    claimed = (len(entries) if count is None else count) & 0xFFFF
    end = struct.pack("<IHHHHIIH", 0x06054b50, 0, 0, claimed, claimed, len(central), len(out), 0)
    return out + central + end


def sample_map(files):
    return b'<multisample name="R">' + b"".join(b'<sample file="' + f + b'"/>' for f in files) + b"</multisample>"


bw = "tembrix_bitwig"
hostile = [b"../evil.wav", b"a/../../evil.wav", b"/tmp/evil.wav", b"C:/evil.wav", b"C:evil.wav", b"\\\\host\\share\\evil.wav",
           b"//host/share/evil.wav", b"\\\\.\\pipe\\evil", b"..\\evil.wav", b"nul.wav"]
put(bw, "names-that-climb.multisample",
    zip_archive([(b"multisample.xml", sample_map(hostile), False, False, None)] + [(n, b"RIFF", False, False, None) for n in hostile]))
put(bw, "links.multisample", zip_archive([(b"multisample.xml", sample_map([b"link.wav", b"dir", b"dir/x.wav"]), False, False, None),
                                          (b"link.wav", b"/etc/passwd", True, False, None), (b"dir", b"/tmp", True, False, None),
                                          (b"dir/x.wav", b"RIFF", False, False, None)]))
put(bw, "sizes-that-lie.multisample",
    zip_archive([(b"multisample.xml", sample_map([b"small.wav", b"big.wav"]), False, False, None),
                 (b"small.wav", b"\0" * (8 << 20), False, True, 100), (b"big.wav", b"\0" * (8 << 20), False, True, 0xFFFFFFFF)]))
put(bw, "map-that-lies.multisample", zip_archive([(b"multisample.xml", sample_map([b"a.wav"]) * 4, False, True, 10)]))
put(bw, "names-not-utf8.multisample", zip_archive([(b"multisample.xml", sample_map([b"a.wav"]), False, False, None),
                                                   (b"\xff\xfe.wav", b"RIFF", False, False, None)]))
put(bw, "more-samples-than-a-kit-keeps.multisample",
    zip_archive([(b"multisample.xml", sample_map([b"s%d.wav" % (i % 40) for i in range(600)]), False, True, None)]
                + [(b"s%d.wav" % i, b"RIFF", False, False, None) for i in range(40)]))
put(bw, "claims-many-entries.multisample", zip_archive([(b"multisample.xml", sample_map([b"e0"]), False, False, None),
                                                       (b"e0", b"RIFF", False, False, None)], count=60000))


# Logic instruments: an 84-byte header before each chunk's data.
def exs_chunk(kind, data, size=None, big=True, magic=b"SOBT", name=b""):
    order = ">" if big else "<"
    header = bytes(3) + bytes([kind]) + struct.pack(order + "I", len(data) if size is None else size) + bytes(8) + magic
    return header + name.ljust(64, b"\0")[:64] + data


def zone(group=0, sample=0, big=True, low=0, high=127):
    order = ">" if big else "<"
    d = bytearray(96)
    d[1], d[6], d[7], d[9], d[10] = 60, low, high, 1, 127
    d[88:92] = struct.pack(order + "i", group)
    d[92:96] = struct.pack(order + "i", sample)
    return bytes(d)


def sample_chunk(name=b"a.wav", folder=b""):
    d = bytearray(592)
    d[80:80 + len(folder)] = folder
    d[336:336 + len(name)] = name
    return bytes(d)


ex = "tembrix_exs"
head = exs_chunk(0, bytes(20), name=b"I")
put(ex, "negative-indices.exs", head + exs_chunk(1, zone(-1, -1)) + exs_chunk(1, zone(-2147483648, 2147483647))
    + exs_chunk(2, bytes(92)) + exs_chunk(3, sample_chunk()))
put(ex, "size-past-the-end.exs", head + exs_chunk(1, zone()) + exs_chunk(3, sample_chunk()) + exs_chunk(1, zone(), size=0x7FFFFFFF))
put(ex, "size-reads-negative.exs", head + exs_chunk(3, b"", size=0xFFFFFFF0) + exs_chunk(1, zone()))
put(ex, "masked-sizes.exs", exs_chunk(0, bytes(20), magic=b"JBOS", big=False, size=20 | 0xFFFF8000)
    + exs_chunk(1, zone(big=False), magic=b"JBOS", big=False, size=96 | 0x7FFF0000) + exs_chunk(3, sample_chunk(), magic=b"JBOS", big=False))
put(ex, "cut-in-a-header.exs", head + exs_chunk(1, zone())[:50])
put(ex, "folders-off-the-machine.exs", head + exs_chunk(1, zone()) + exs_chunk(3, sample_chunk(b"a.wav", b"\\\\host\\share"))
    + exs_chunk(1, zone(sample=1)) + exs_chunk(3, sample_chunk(b"..\\..\\a.wav", b"//host/x")))
ranked = head + b"".join(exs_chunk(2, bytes(84) + bytes([6]) + bytes(6) + bytes([v])) for v in (3, 1, 0)) \
    + b"".join(exs_chunk(1, zone(g, 0, low=0, high=127)) for g in (0, 1, 2)) + exs_chunk(3, sample_chunk())
put(ex, "ranked-groups.exs", ranked)
