#!/usr/bin/env python3
"""Writes the hand-made regression inputs of the sampler's other instrument readers under
fuzz/regressions/tembrix_dspreset/, tembrix_mpc/, tembrix_ableton/, tembrix_bitwig/ and
tembrix_exs/: paths that lead off the machine or into devices, numbers past every range,
archives whose names climb, link or lie about their sizes, packed presets that unpack to far more
than the cap, and instruments whose chunk sizes and indices lie. The Ableton inputs begin with
the entry's form byte (even: the rest is the preset's text, packed by the entry). Run from
anywhere; it rewrites only the files it makes."""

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
put(abl, "bomb.adg", b"\1" + gzip.compress(b" " * (65 * 1024 * 1024), 9))
put(abl, "cut-short.adg", b"\1" + gzip.compress(b"<Ableton><MultiSamplePart/></Ableton>")[:30])
put(abl, "two-members.adg", b"\1" + gzip.compress(b"<Ableton>") + gzip.compress(b"<MultiSamplePart/></Ableton>"))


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
