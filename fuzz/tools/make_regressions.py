#!/usr/bin/env python3
"""Writes the hand-made regression inputs under fuzz/regressions/<target>/: the damaged shapes we
know of (invalid UTF-8 in a state and a preset, a negative "VC2!" length, deep nesting, entries
without values, duplicates). Inputs that fuzzing finds are added beside them by hand, named for
what they broke. Run from anywhere; it rewrites only the files it makes."""

import os
import struct

here = os.path.dirname(os.path.abspath(__file__))
root = os.path.join(os.path.dirname(here), "regressions")
HEAD = b'<?xml version="1.0" encoding="UTF-8"?> '


def vc2(text, length=None, tail=b"\0"):
    if length is None:
        length = len(text)
    return b"VC2!" + struct.pack("<i", length) + text + tail


def put(target, name, data):
    folder = os.path.join(root, target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def deep(tag, depth):
    return b"<" + tag + b">" + b"<a>" * depth + b"</a>" * depth + b"</" + tag + b">"


RAZZEK = (b'<PARAMS uiScale="1.0" darkMode="1" program="0"><PARAM id="bandhi" value="20000.0"/>'
          b'<PARAM id="bandlo" value="20.0"/><PARAM id="drive" value="3.0"/><PARAM id="volume" value="0.0"/></PARAMS>')
THUMPORA = (b'<PARAMS presetName="Tight Warm" uiScale="1.0" keysOpen="0" darkMode="1" paramLayout="2">'
            b'<PARAM id="decay" value="147.0"/><PARAM id="release" value="80.0"/><PARAM id="volume" value="-3.0"/></PARAMS>')
LUMETRA = (b'<PARAMS shown="99" afterTrim="-1" orientation="0" target="0" vuRef="-18.0" w="252" h="940" dark="1" '
           b'marks="0|-14.0|1|Loud" focus="-1" focusMarker="-1" pup="1" barkAt="2" board="0" breaks="1" sizeV="2">'
           b'<PARAM id="bypass" value="0.0"/><PARAM id="trim" value="0.0"/></PARAMS>')

SQUOVAL = (b'<PARAMS uiScale="1.0" darkMode="1" program="0" presetName="Init" presetIsUser="0" paramLayout="2">'
           b'<PARAM id="attack" value="5.0"/><PARAM id="ratio" value="2.0"/><PARAM id="thresh" value="-12.0"/>'
           b'<PARAM id="xlow" value="180.0"/></PARAMS>')
NEBBIT = (b'<PARAMS profile="House / Techno" darkMode="1" uiScale="1.0" uiTab="DUCK" program="0" presetName="Init" '
          b'presetIsUser="0" paramLayout="2"><PARAM id="depth" value="8.0"/><PARAM id="split" value="120.0"/>'
          b'<PARAM id="trim" value="0.0"/></PARAMS>')

for target, good in (("razzek_state", RAZZEK), ("thumpora_state", THUMPORA), ("lumetra_state", LUMETRA),
                     ("squoval_state", SQUOVAL), ("nebbit_state", NEBBIT)):
    tag = b"PARAMS"
    put(target, "invalid-utf8-in-attribute.state", vc2(HEAD + good.replace(b'uiScale="1.0"', b'uiScale="1\xe2\x82"', 1).replace(b'shown="99"', b'shown="9\xe2\x82"', 1)))
    put(target, "invalid-utf8-before-the-end.state", vc2(HEAD + good[:-9] + b"\xf0"))
    put(target, "lead-byte-before-nul.state", vc2(HEAD + b"<PARAMS a=\"\xf4", length=len(HEAD) + 12, tail=b"\0\0\0\0"))
    put(target, "overlong-and-surrogate.state", vc2(HEAD + good.replace(b"</PARAMS>", b"<PARAM id=\"\xc0\xaf\xed\xa0\x80\" value=\"1\"/></PARAMS>")))
    put(target, "negative-length.state", vc2(HEAD + good, length=-8))
    put(target, "most-negative-length.state", vc2(HEAD + good, length=-2**31))
    put(target, "length-beyond-data.state", vc2(HEAD + good, length=2**31 - 1, tail=b""))
    put(target, "junk-after-nul.state", vc2(HEAD + good, length=len(HEAD + good) + 6, tail=b"\0junk\xff"))
    put(target, "deep-nesting.state", vc2(HEAD + deep(tag, 100000)))
    put(target, "unclosed-deep-nesting.state", vc2(HEAD + b"<PARAMS>" + b"<PARAM>" * 50000))
    put(target, "header-only.state", b"VC2!" + struct.pack("<i", 100))
    put(target, "not-xml.state", vc2(b"\x01\x02 definitely not xml <<<>>>"))
    put(target, "wrong-root.state", vc2(HEAD + good.replace(b"PARAMS", b"OTHER")))
    put(target, "comment-never-closed.state", vc2(HEAD + b"<PARAMS><!-- " + b"x" * 64))

# Entries that are not one finite, in-range value per known id.
put("razzek_state", "band-top-below-range.state",
    vc2(HEAD + RAZZEK.replace(b'id="bandhi" value="20000.0"', b'id="bandhi" value="1.0"')))
put("razzek_state", "entries-junk-duplicate-missing.state", vc2(HEAD + RAZZEK.replace(b"</PARAMS>",
    b'<PARAM id="drive" value="7.0"/><PARAM id="nosuch" value="1.0"/><PARAM id="volume"/>'
    b'<PARAM value="2.0"/><PARAM id="release" value="nan"/><PARAM id="density" value="inf"/><JUNK/></PARAMS>')))
put("thumpora_state", "entries-junk-duplicate-missing.state", vc2(HEAD + THUMPORA.replace(b"</PARAMS>",
    b'<PARAM id="decay" value="90.0"/><PARAM id="nosuch" value="1.0"/><PARAM id="release"/>'
    b'<PARAM id="tune" value="nan"/><JUNK a="1"/><EditGuard base="0.1 nan 7 x"/></PARAMS>')))
put("thumpora_state", "preset-name-escaping.state",
    vc2(HEAD + THUMPORA.replace(b'presetName="Tight Warm"', b'presetName="../../etc/x/\\\\host\\share/ok"')))
put("lumetra_state", "marks-junk.state", vc2(HEAD + LUMETRA.replace(b'marks="0|-14.0|1|Loud"',
    b'marks="0|1e999|99|x;;;7|2|3;0|nan|0;0|-3|1|a;0|-3|1|a;0|-3|1|a;0|-3|1|a;0|-3|1|a;0|-3|1|a;0|-3|1|a;0|-3|1|a;0|-3|1|a"')))

# The dynamics products' own shapes: edit guards and remembered edits that do not fit, programs and
# names from anywhere, and states from before the layout version.
KEPT_JUNK = (b'<EditGuard base="0.5 nan x 1e999"><Kept name="../../etc/\\\\host\\share/x" user="7" base="inf">'
             b'<PARAMS><PARAM id="thresh" value="nan"/><PARAM id="nosuch" value="1"/><PARAM id="ratio"/></PARAMS>'
             b'</Kept></EditGuard></PARAMS>')
for target, good in (("squoval_state", SQUOVAL), ("nebbit_state", NEBBIT)):
    put(target, "program-beyond-an-int.state", vc2(HEAD + good.replace(b'program="0"', b'program="11999694824219"')))
    put(target, "program-negative-and-names-escaping.state", vc2(HEAD + good.replace(b'program="0"', b'program="-7"')
        .replace(b'presetName="Init"', b'presetName="../../x/\\\\host\\share/C:\\y"')))
    put(target, "kept-edit-junk.state", vc2(HEAD + good.replace(b"</PARAMS>", KEPT_JUNK)))
    put(target, "edit-guard-of-another-length.state", vc2(HEAD + good.replace(b"</PARAMS>", b'<EditGuard base="0.1 0.2"/></PARAMS>')))
    put(target, "no-layout-version.state", vc2(HEAD + good.replace(b' paramLayout="2"', b"")
        .replace(b"</PARAMS>", b'<EditGuard base="' + b"0.25 " * 40 + b'"/></PARAMS>')))
    put(target, "names-with-references-of-no-character.state", vc2(HEAD + good.replace(b'presetName="Init"',
        b'presetName="a&#1~ &#xD800;&#1114112;"')))
    put(target, "entries-junk-duplicate-missing.state", vc2(HEAD + good.replace(b"</PARAMS>",
        b'<PARAM id="thresh" value="-3"/><PARAM id="depth" value="inf"/><PARAM id="split" value="1e999"/>'
        b'<PARAM id="xlow"/><PARAM value="2"/><FOO id="ratio" value="7"/></PARAMS>')))
put("squoval_state", "renamed-factory-name.state", vc2(HEAD + SQUOVAL.replace(b'presetName="Init"', b'presetName="808 + Kick"')))
put("nebbit_state", "renamed-names-and-junk-tab.state", vc2(HEAD + NEBBIT.replace(b'presetName="Init"', b'presetName="808 Room"')
    .replace(b'profile="House / Techno"', b'profile="Hip-hop / Trap 808"').replace(b'uiTab="DUCK"', b'uiTab="&lt;../NOSUCH&gt;"')))


def damaged_presets(target, ext, good):
    put(target, "invalid-utf8" + ext, good.replace(b'full="1"', b'full="1\xf0\x9f"'))
    put(target, "invalid-utf8-at-the-end" + ext, good + b"\xe2")
    put(target, "entry-without-value" + ext, good.replace(b' value="5.0"', b"", 1).replace(b' value="8.0"', b"", 1))
    put(target, "entries-junk-and-duplicates" + ext, good.replace(b"</PARAMS>",
        b'<PARAM id="attack" value="nan"/><PARAM id="depth" value="-inf"/><PARAM id="split" value="1e999"/>'
        b'<PARAM id="xlow" value="60 Hz"/><PARAM id="output" value="9"/><PARAM id="trim" value="9"/>'
        b'<PARAM id="bypass" value="1"/><PARAM id="bandsolo" value="3"/><FOO id="thresh" value="-40"/></PARAMS>'))
    put(target, "wrong-root" + ext, good.replace(b"PARAMS", b"OTHER"))
    put(target, "root-in-other-case" + ext, good.replace(b"PARAMS", b"params"))
    put(target, "deep-nesting" + ext, deep(b"PARAMS", 100000))
    put(target, "empty" + ext, b"")
    put(target, "byte-order-mark" + ext, b"\xef\xbb\xbf" + good)


damaged_presets("squoval_preset", ".qvpreset", b'<?xml version="1.0" encoding="UTF-8"?>\r\n\r\n<PARAMS full="1">\r\n'
                b'  <PARAM id="attack" value="5.0"/>\r\n  <PARAM id="thresh" value="-20.0"/>\r\n</PARAMS>\r\n')
NEBBIT_PRESET = (b'<?xml version="1.0" encoding="UTF-8"?>\r\n\r\n<PARAMS profile="Club Mix" full="1">\r\n'
                 b'  <PARAM id="depth" value="8.0"/>\r\n  <PARAM id="split" value="120.0"/>\r\n'
                 b'  <Profile name="Club Mix" gap="7.0" dip="-5.5" length="140.0" kickHz="52.5" bassHz="41.25"/>\r\n</PARAMS>\r\n')
damaged_presets("nebbit_preset", ".nbpreset", NEBBIT_PRESET)
put("nebbit_preset", "profile-carried-with-junk-numbers.nbpreset", NEBBIT_PRESET.replace(
    b'gap="7.0" dip="-5.5" length="140.0" kickHz="52.5" bassHz="41.25"', b'gap="nan" dip="inf" length="-1e999" kickHz="x" bassHz="-0"'))
put("nebbit_preset", "profile-carried-without-a-name.nbpreset", NEBBIT_PRESET.replace(b'name="Club Mix" ', b'name="  " '))
put("nebbit_preset", "profiles-carried-twice-and-a-style.nbpreset", NEBBIT_PRESET.replace(b"</PARAMS>",
    b'<Profile name="Club Mix" gap="1"/><Profile name="House / Techno" gap="30"/></PARAMS>'))
put("nebbit_preset", "older-profile-name.nbpreset", NEBBIT_PRESET.replace(b'profile="Club Mix"', b'profile="Hip-hop / Trap 808"'))

PROFILES = (b'<?xml version="1.0" encoding="UTF-8"?>\r\n\r\n<NEBBIT_PROFILES>\r\n'
            b'  <PROFILE name="Kick Heavy" gap="10" dip="-5.5" length="140" kickHz="52.5" bassHz="41.25"/>\r\n'
            b'  <PROFILE name="Sub Only" gap="4" dip="0" length="220"/>\r\n</NEBBIT_PROFILES>\r\n')
put("nebbit_profiles", "invalid-utf8.xml", PROFILES.replace(b"Sub Only", b"Sub \xc3Only"))
put("nebbit_profiles", "deep-nesting.xml", deep(b"NEBBIT_PROFILES", 100000))
put("nebbit_profiles", "not-xml.xml", b"Kick Heavy;10;-5.5;140")
put("nebbit_profiles", "empty.xml", b"")
put("nebbit_profiles", "another-root.xml", PROFILES.replace(b"NEBBIT_PROFILES", b"PELGRAST_PROFILES"))
put("nebbit_profiles", "junk-numbers.xml", PROFILES.replace(b'gap="10" dip="-5.5" length="140" kickHz="52.5" bassHz="41.25"',
    b'gap="nan" dip="inf" length="-1e999" kickHz="1e39" bassHz="x"').replace(b'gap="4"', b'gap="-inf"'))
put("nebbit_profiles", "names-empty-spaced-and-twice.xml", PROFILES.replace(b"</NEBBIT_PROFILES>",
    b'<PROFILE name=""/><PROFILE gap="3"/><PROFILE name="  Kick Heavy  "/><PROFILE name="Kick Heavy" gap="2"/>'
    b'<PROFILE name="Saved Over" gap="1"/><PROFILE name="Saved Over" gap="2"/></NEBBIT_PROFILES>'))
put("nebbit_profiles", "names-with-escapes-and-control-characters.xml", PROFILES.replace(b'name="Sub Only"',
    b'name="a&amp;b &lt;c&gt; &#9;tab&#10;line&#13; &#1; &quot;q&quot;"'))
put("nebbit_profiles", "foreign-elements-and-text.xml", PROFILES.replace(b"</NEBBIT_PROFILES>",
    b'<OTHER a="1"><PROFILE name="Nested"/></OTHER>some text<!-- note --><PROFILE name="Last"/></NEBBIT_PROFILES>'))

PRESET = (b'<?xml version="1.0" encoding="UTF-8"?>\n\n<PARAMS presetName="x" full="1">\n'
          b'  <PARAM id="decay" value="147.0"/>\n  <PARAM id="release" value="80.0"/>\n</PARAMS>\n')
put("thumpora_preset", "invalid-utf8.tppreset", PRESET.replace(b'presetName="x"', b'presetName="\xf0\x9f"'))
put("thumpora_preset", "invalid-utf8-at-the-end.tppreset", PRESET + b"\xe2")
put("thumpora_preset", "lone-continuation-in-whitespace.tppreset", PRESET.replace(b"\n  <PARAM", b"\n \x80 <PARAM", 1))
put("thumpora_preset", "entry-without-value.tppreset", PRESET.replace(b'<PARAM id="release" value="80.0"/>', b'<PARAM id="release"/>'))
put("thumpora_preset", "deep-nesting.tppreset", deep(b"PARAMS", 100000))
put("thumpora_preset", "empty.tppreset", b"")
put("thumpora_preset", "byte-order-mark.tppreset", b"\xef\xbb\xbf" + PRESET)

MACROS = (b'<?xml version="1.0" encoding="UTF-8"?>\n<MACROSET value1="0.7" value2="0.0" value3="0.0"><MACROS>'
          b'<LANE macro="0" on="1" glide="0" length="16" rate="2" steps="1.000,0.000"/></MACROS></MACROSET>')
put("macro_set", "invalid-utf8.tsmacros", MACROS.replace(b'steps="1.000', b'steps="1.0\xe2\x82'))
put("macro_set", "deep-nesting.tsmacros", deep(b"MACROSET", 100000))
put("macro_set", "junk-lanes.tsmacros", MACROS.replace(b'macro="0" on="1" glide="0" length="16" rate="2" steps="1.000,0.000"',
    b'macro="9" on="x" glide="nan" length="-4" rate="99" steps="nan,inf,,|,1e999"'))

BINDINGS = b'<?xml version="1.0" encoding="UTF-8"?>\n<MIDILEARN><MAP cc="7" param="drive"/></MIDILEARN>'
put("learner_bindings", "invalid-utf8.settings", BINDINGS.replace(b'"drive"', b'"dr\xc3"'))
put("learner_bindings", "deep-nesting.settings", deep(b"MIDILEARN", 100000))
put("learner_bindings", "out-of-range-and-duplicates.settings", BINDINGS.replace(b"</MIDILEARN>",
    b'<MAP cc="-1" param="mix"/><MAP cc="128" param="mix"/><MAP cc="7" param="volume"/><MAP cc="9" param="nosuch"/>'
    b'<MAP cc="10"/><MAP cc="11" param="mix"/></MIDILEARN>'))

SETTINGS = b'<?xml version="1.0" encoding="UTF-8"?>\n<SETTINGS lastSaveFolder="Kicks/Deep"/>'
put("settings_file", "invalid-utf8.settings", SETTINGS.replace(b"Deep", b"De\xf5p"))
put("settings_file", "deep-nesting.settings", deep(b"SETTINGS", 100000))
put("settings_file", "not-xml.settings", b"lastSaveFolder=Kicks")

put("preset_names", "hostile-names.txt", b"a\xf0b\n\xc3\n..\n/etc/passwd\n\\\\host\\share\\x\nx/../../y\nC:\\Windows\n"
    b"  /  / \nok name\n\xed\xa0\x80\n\xe2\x82")
put("preset_names", "long-and-empty.txt", b"\n\n" + b"x" * 300 + b"\n" + b"/" * 40)

put("lumetra_marks", "invalid-utf8.txt", b"0|-14.0|1|Lo\xe2\x82")
put("lumetra_marks", "junk-fields.txt", b"0|1e999|99|x;;;7|2|3;0|nan|0;-1|0|0;2|-1e9|-5|a|b|c;1|3")
put("lumetra_marks", "names-with-separators.txt", b"0|-3|1|a,b c;1|-6|2|  spaced  ;2|-9|0|")

import gzip

GROOVE = (b'<?xml version="1.0" encoding="UTF-8"?>\n<Ableton><Groove><Clip><Value><MidiClip Time="0">'
          b'<Loop><LoopStart Value="0"/><LoopEnd Value="4"/></Loop><Notes>'
          + b"".join(b'<MidiNoteEvent Time="%g" Velocity="100"/>' % (i * 0.25 + 0.03) for i in range(16))
          + b'</Notes></MidiClip></Value></Clip><Base Value="2"/></Groove></Ableton>')
put("groove_file", "truncated-gzip.agr", gzip.compress(GROOVE, mtime=0)[:60])
put("groove_file", "gzip-of-invalid-utf8.agr", gzip.compress(GROOVE.replace(b'Time="0.03"', b'Time="0.0\xe2"'), mtime=0))
put("groove_file", "deep-nesting.agr", deep(b"Ableton", 100000))
put("groove_file", "huge-numbers.agr", GROOVE.replace(b'<LoopEnd Value="4"/>', b'<LoopEnd Value="1e308"/>')
    .replace(b'<LoopStart Value="0"/>', b'<LoopStart Value="-1.7e308"/>').replace(b'Time="0.28"', b'Time="1e300"'))
put("groove_file", "nan-and-junk-settings.agr", GROOVE.replace(b'<Base Value="2"/>',
    b'<Base Value="nan"/><TimingAmount><Manual Value="inf"/></TimingAmount><VelocityAmount>1e999</VelocityAmount>'))
put("groove_file", "one-note-tiny-loop.agr", b'<Groove><MidiClip><LoopStart Value="3"/><LoopEnd Value="3.1"/>'
    b'<CurrentStart Value="2"/><CurrentEnd Value="2.1"/><MidiNoteEvent><Time Value="0.4"/></MidiNoteEvent></MidiClip></Groove>')
put("groove_file", "empty.agr", b"")

STEPS = (b'<STEPS swing="0.5" showing="0" chain="AB" seed="1592594996" lengths="16 32 16 16 16 16 16 16">'
         b'<SOUND slot="0" id="7" key="36"/><PATTERN name="A"><ROW slot="0" steps="0:100 4:90:1:3:50:62"/></PATTERN></STEPS>')
put("steps_state", "invalid-utf8.xml", STEPS.replace(b'chain="AB"', b'chain="A\xc3B"'))
put("steps_state", "deep-nesting.xml", deep(b"STEPS", 100000))
put("steps_state", "junk-values.xml", STEPS.replace(b'swing="0.5" showing="0"', b'swing="nan" showing="-99" feel=" " feelShift="inf  x" feelVel="-1e999"')
    .replace(b'seed="1592594996"', b'seed="-99999999999999999999"').replace(b'key="36"', b'key="1e10" swing="inf"')
    .replace(b'steps="0:100 4:90:1:3:50:62"', b'steps="::: 99999999999:1 63:127:9:9:9:9:9 -0:+5 7:\xef\xbf\xbd"'))
put("steps_state", "duplicate-slots-and-patterns.xml", STEPS.replace(b"</STEPS>",
    b'<SOUND slot="0" id="-9" key="-9"/><PATTERN name="A"><ROW slot="0" steps="0:0"/></PATTERN><PATTERN name="Z"/></STEPS>'))

# Sound files for the sampler's reader: a selector byte for the extension (0 .wav, 1 .aif,
# 2 .flac, 3 .ogg, 4 .mp3), then the file. Headers that promise more than they hold, rates and
# channel counts no file should have, numbers that are not numbers.
def wav(channels=1, rate=48000, bits=16, fmt=1, frames=b"", chunks=(), data_size=None):
    block = channels * ((bits + 7) // 8)
    body = b"WAVE" + b"fmt " + struct.pack("<IHHIIHH", 16, fmt, channels, rate, rate * block, block, bits)
    for cid, data in chunks:
        body += cid + struct.pack("<I", len(data)) + data + (b"\0" if len(data) & 1 else b"")
    body += b"data" + struct.pack("<I", len(frames) if data_size is None else data_size) + frames
    return b"RIFF" + struct.pack("<I", len(body)) + body


def pcm16(count, step=0.05):
    import math
    return b"".join(struct.pack("<h", int(12000 * math.sin(i * step))) for i in range(count))


def acid(tempo, beats):
    return (b"acid", struct.pack("<IHHfIHHf", 0, 60, 0x8000, 0.0, beats, 4, 4, tempo))


def smpl(unity, fraction, loops):
    head = struct.pack("<IIIIIIIII", 0, 0, 20833, unity, fraction, 0, 0, len(loops), 0)
    return (b"smpl", head + b"".join(struct.pack("<IIIIII", i, 0, s, e, 0, 0) for i, (s, e) in enumerate(loops)))


AIFF_COMM = lambda channels, frames, bits: b"COMM" + struct.pack(">IhIh", 18, channels, frames, bits) + b"\x40\x0e\xbb\x80" + b"\0" * 6
put("sample_file", "cut-short.wav", b"\0" + wav(frames=pcm16(100), data_size=96000))
put("sample_file", "data-size-near-4gb.wav", b"\0" + wav(frames=pcm16(300), data_size=0xfffffff0))
put("sample_file", "rate-zero.wav", b"\0" + wav(rate=0, frames=pcm16(2000)))
put("sample_file", "rate-huge.wav", b"\0" + wav(rate=0x7fffffff, frames=pcm16(2000)))
put("sample_file", "no-channels.wav", b"\0" + wav(channels=0, frames=pcm16(2000)))
put("sample_file", "three-channels-odd-data.wav", b"\0" + wav(channels=3, bits=8, frames=bytes(range(256)) * 9 + b"\x01"))
put("sample_file", "float-nan-and-inf.wav", b"\0" + wav(fmt=3, bits=32, frames=struct.pack("<4f", float("nan"), float("inf"), -float("inf"), 1e38) * 600))
put("sample_file", "acid-nan-tempo-huge-beats.wav", b"\0" + wav(frames=pcm16(3000), chunks=[acid(float("nan"), 0xffffffff)]))
put("sample_file", "loops-beyond-the-end.wav", b"\0" + wav(frames=pcm16(3000), chunks=[smpl(61, 0xffffffff, [(0xfffffff0, 0xffffffff), (5, 2)])]))
put("sample_file", "sampler-chunk-too-short.wav", b"\0" + wav(frames=pcm16(3000), chunks=[(b"smpl", b"\x01\x02\x03")]))
put("sample_file", "aiff-promises-a-billion-frames.aif", b"\x01" + b"FORM" + struct.pack(">I", 4 + 26 + 16 + 200) + b"AIFF"
    + AIFF_COMM(2, 1000000000, 16) + b"SSND" + struct.pack(">III", 208, 0, 0) + pcm16(100))
put("sample_file", "flac-header-only.flac", b"\x02fLaC\x00\x00\x00\x22" + b"\xff" * 34)
put("sample_file", "ogg-page-of-junk.ogg", b"\x03OggS\x00\x02" + b"\x00" * 20 + b"\x01\x1evorbis" + b"\xff" * 200)
put("sample_file", "mp3-id3-then-junk.mp3", b"\x04ID3\x03\x00\x00\x00\x00\x00\x10" + b"\x00" * 16 + b"\xff\xfb\x90\x64" + b"\x55" * 900)
put("sample_file", "empty.wav", b"\0")
put("sample_file", "thousands-of-channels.wav", b"\0" + wav(channels=3000, frames=b"\x01\x00" * 3000 * 4))



# FLAC files keeping a WAV's chunks in APPLICATION blocks of id "riff", as `flac
# --keep-foreign-metadata` writes them (the RIFF header with its "WAVE", each chunk whole, the
# audio's by its header alone), around one frame of 4096 frames stored verbatim: sizes that lie, a
# sampler chunk claiming a million loops, blocks cut short.
def crc8(data):
    crc = 0
    for b in data:
        crc ^= b
        for _ in range(8):
            crc = ((crc << 1) ^ 0x07) & 0xFF if crc & 0x80 else (crc << 1) & 0xFF
    return crc


def crc16(data):
    crc = 0
    for b in data:
        crc ^= b << 8
        for _ in range(8):
            crc = ((crc << 1) ^ 0x8005) & 0xFFFF if crc & 0x8000 else (crc << 1) & 0xFFFF
    return crc


FLAC_FRAMES = 4096


def flac_frame():
    import math
    head = bytes([0xFF, 0xF8, 0xCA, 0x08, 0x00])  # 4096 frames, 48 kHz, mono, 16 bits, frame 0
    head += bytes([crc8(head)])
    body = b"\x02" + b"".join(struct.pack(">h", int(12000 * math.sin(i * 0.05))) for i in range(FLAC_FRAMES))
    frame = head + body
    return frame + struct.pack(">H", crc16(frame))


def flac_block(kind, content, last=False, length=None):
    n = len(content) if length is None else length
    return bytes([kind | (0x80 if last else 0)]) + struct.pack(">I", n)[1:] + content


def flac(riff_blocks, audio=True, info_last=False):
    info = struct.pack(">HH", FLAC_FRAMES, FLAC_FRAMES) + b"\0" * 6
    info += struct.pack(">Q", (48000 << 44) | (0 << 41) | (15 << 36) | FLAC_FRAMES) + b"\0" * 16
    blocks = [(0, info, None)] + list(riff_blocks)
    out = b"fLaC"
    for i, (kind, content, length) in enumerate(blocks):
        out += flac_block(kind, content, last=(i == len(blocks) - 1) or (i == 0 and info_last), length=length)
    return out + (flac_frame() if audio else b"")


def riff(chunk, length=None, app=b"riff"):
    return (2, app + chunk, length)


def kept_wav(*chunks, after=()):
    fmt = b"fmt " + struct.pack("<IHHIIHH", 16, 1, 1, 48000, 96000, 2, 16)
    head = [riff(b"RIFF" + struct.pack("<I", 4 + 24 + 8 + 2 * FLAC_FRAMES + sum(len(c) for c in chunks + tuple(after))) + b"WAVE"), riff(fmt)]
    return head + [riff(c) for c in chunks] + [riff(b"data" + struct.pack("<I", 2 * FLAC_FRAMES))] + [riff(c) for c in after]


def smpl_chunk(unity, loops, claimed=None, size=None):
    cid, data = smpl(unity, 0, loops)
    if claimed is not None:
        data = data[:28] + struct.pack("<I", claimed) + data[32:]
    return cid + struct.pack("<I", len(data) if size is None else size) + data


put("sample_flac_chunks", "looped.flac", flac(kept_wav(smpl_chunk(62, [(100, 2000)]))))
put("sample_flac_chunks", "chunk-size-claims-gigabytes.flac", flac(kept_wav(smpl_chunk(62, [(100, 2000)], size=0xFFFFFFF0))))
put("sample_flac_chunks", "chunk-size-claims-nothing.flac", flac(kept_wav(smpl_chunk(62, [(100, 2000)], size=0))))
put("sample_flac_chunks", "a-million-loops-claimed.flac", flac(kept_wav(smpl_chunk(62, [(100, 2000), (5, 3)], claimed=1000000))))
put("sample_flac_chunks", "thousands-of-loops.flac", flac(kept_wav(smpl_chunk(62, [(i, i + 900) for i in range(4000)]))))
put("sample_flac_chunks", "loops-beyond-the-end.flac", flac(kept_wav(smpl_chunk(0xFFFFFFFF, [(0xFFFFFFF0, 0xFFFFFFFF), (5, 2)]))))
put("sample_flac_chunks", "loop-one-past-the-end.flac", flac(kept_wav(smpl_chunk(61, [(0, FLAC_FRAMES + 1)]))))
put("sample_flac_chunks", "chunk-cut-in-its-header.flac", flac(kept_wav(smpl_chunk(62, [(100, 2000)])[:28])))
put("sample_flac_chunks", "block-length-past-the-file.flac", flac(kept_wav() + [riff(smpl_chunk(62, [(100, 2000)]), length=0xFFFFFF)], audio=False))
put("sample_flac_chunks", "block-length-zero.flac", flac(kept_wav() + [riff(smpl_chunk(62, [(100, 2000)]), length=0)]))
put("sample_flac_chunks", "stream-ends-inside-the-block.flac", flac(kept_wav(smpl_chunk(62, [(100, 2000)])), audio=False)[:-40])
put("sample_flac_chunks", "sampler-chunk-in-an-aiff-block.flac", flac([riff(smpl_chunk(62, [(100, 2000)]), app=b"aiff")]))
put("sample_flac_chunks", "thousands-of-empty-blocks.flac", flac([(2, b"", None)] * 5000 + kept_wav(smpl_chunk(62, [(100, 2000)]))))
put("sample_flac_chunks", "stream-info-marked-last.flac", flac(kept_wav(smpl_chunk(62, [(100, 2000)])), info_last=True))
put("sample_flac_chunks", "chunk-after-the-audio.flac", flac(kept_wav(after=[smpl_chunk(57, [(300, 4000)])])))

# The bass synthesizer's import files: VST2 programs and banks (big-endian) and FL Studio states
# (little-endian events with 7-bit group lengths), damaged in every length and count they carry.
def fx_program(name=b"Deep", params=None, kind=b"FxCk", count=None):
    params = [0.25] * 16 if params is None else params
    count = len(params) if count is None else count
    return (b"CcnK" + struct.pack(">I", 48 + 4 * len(params)) + kind + struct.pack(">I", 1) + b"DX10"
            + struct.pack(">II", 1, count) + name[:28].ljust(28, b"\0") + b"".join(struct.pack(">f", p) for p in params))


def fx_bank(programs, declared=None, kind=b"FxBk"):
    declared = len(programs) if declared is None else declared
    head = b"CcnK" + struct.pack(">I", 0) + kind + struct.pack(">I", 2) + b"DX10" + struct.pack(">II", 1, declared)
    return head.ljust(156, b"\0") + b"".join(programs)


def fl_event(eid, data, length=None):
    if eid < 192:
        return bytes([eid]) + data
    n = len(data) if length is None else length
    groups = bytearray()
    while True:
        g, n = n & 0x7F, n >> 7
        groups.append(g | (0x80 if n else 0))
        if not n:
            break
    return bytes([eid]) + bytes(groups) + data


def fl_state(events, header_length=6):
    body = b"".join(events)
    return b"FLhd" + struct.pack("<I", header_length) + b"\0" * 6 + b"FLdt" + struct.pack("<I", len(body)) + body


def utf16(text):
    return text.encode("utf-16-le") + b"\0\0"


DX10_DATA = struct.pack("<I", 1) + b"".join(struct.pack("<i", 3000 * k) for k in range(21)) + struct.pack("<ii", 1, 0)
OSC3_DATA = struct.pack("<I", 11) + struct.pack("<20i", *([0, 0, 3, 12, 10, 0, 0, 64, 1, -24, 0, 0, 0, 128, 5, 0, 0, 0, 9, 0]))
ENVELOPE = struct.pack("<9i", 0, 1, 0, 32768, 16384, 65536, 64, 8192, -96)

put("gruntel_import", "program.fxp", fx_program())
put("gruntel_import", "program-nan-inf-params.fxp", fx_program(params=[float("nan"), float("inf"), -float("inf"), 1e38] * 4))
put("gruntel_import", "program-count-huge.fxp", fx_program(count=0xFFFFFFFF))
put("gruntel_import", "program-count-negative.fxp", fx_program(count=0x80000000))
put("gruntel_import", "program-cut-in-params.fxp", fx_program()[:100])
put("gruntel_import", "program-header-only.fxp", fx_program()[:60])
put("gruntel_import", "program-name-no-nul-bad-utf8.fxp", fx_program(name=b"\xe2\x82\xff\x01\x7f" * 6))
put("gruntel_import", "opaque-program.fxp", b"CcnK" + struct.pack(">I", 0xFFFFFFFF) + b"FPCh" + b"\0" * 44 + struct.pack(">I", 0x7FFFFFFF))
put("gruntel_import", "opaque-bank.fxb", b"CcnK" + struct.pack(">I", 0x80000000) + b"FBCh" + b"\0" * 144 + struct.pack(">I", 0xFFFFFFFF))
put("gruntel_import", "bank-count-far-beyond.fxb", fx_bank([fx_program(b"A"), fx_program(b"B")], declared=0xFFFFFFFF))
put("gruntel_import", "bank-count-negative.fxb", fx_bank([fx_program(b"A")], declared=0x80000001))
put("gruntel_import", "bank-nested-bank.fxb", fx_bank([fx_bank([fx_program(b"Inner")])]))
put("gruntel_import", "bank-nested-opaque.fxb", fx_bank([fx_program(kind=b"FPCh")]))
put("gruntel_import", "bank-third-has-12.fxb", fx_bank([fx_program(b"A"), fx_program(b"B"), fx_program(b"C", params=[0.5] * 12).ljust(120, b"\0")]))
put("gruntel_import", "bank-cut-mid-program.fxb", fx_bank([fx_program(b"A"), fx_program(b"B")])[:-9])
put("gruntel_import", "bank-header-only.fxb", fx_bank([], declared=3))
put("gruntel_import", "bank-520.fxb", fx_bank([fx_program(b"P%d" % i) for i in range(520)]))
put("gruntel_import", "dx10.fst", fl_state([fl_event(201, utf16("DX10")), fl_event(213, DX10_DATA)]))
put("gruntel_import", "3xosc.fst", fl_state([fl_event(201, b"3x Osc\0"), fl_event(213, OSC3_DATA)]
                                            + [fl_event(218, ENVELOPE)] * 4 + [fl_event(220, struct.pack("<3i", 128, 64, 0)),
                                                                               fl_event(219, struct.pack("<6i", 0, 0, 0, 64, 512, 0))]))
put("gruntel_import", "fl-header-length-huge.fst", b"FLhd" + struct.pack("<I", 0xFFFFFFF0) + b"\0" * 6 + b"FLdt" + b"\0" * 8)
put("gruntel_import", "fl-header-length-negative.fst", b"FLhd" + struct.pack("<I", 0x80000000) + b"\0" * 6 + b"FLdt" + b"\0" * 8)
put("gruntel_import", "fl-event-length-2-pow-35.fst", fl_state([fl_event(201, utf16("DX10")), b"\xd5\xff\xff\xff\xff\x7f\x01"]))
put("gruntel_import", "fl-event-length-six-groups.fst", fl_state([fl_event(201, utf16("DX10")), b"\xd5\x80\x80\x80\x80\x80\x80\x01"]))
put("gruntel_import", "fl-event-length-beyond.fst", fl_state([fl_event(201, utf16("DX10")), fl_event(213, DX10_DATA, length=0x7FFFFFFF)]))
put("gruntel_import", "fl-events-start-at-end.fst", fl_state([]))
put("gruntel_import", "fl-data-too-short.fst", fl_state([fl_event(201, b"3xOsc\0"), fl_event(213, OSC3_DATA[:83]), fl_event(218, ENVELOPE[:35]),
                                                         fl_event(219, b"\0" * 23), fl_event(220, b"\0" * 11)]))
put("gruntel_import", "fl-many-tiny-events.fst", fl_state([fl_event(i % 192, b"\x01" * (1 if i % 192 < 64 else 2 if i % 192 < 128 else 4)) for i in range(20000)]))
put("gruntel_import", "fl-odd-length-utf16-name.fst", fl_state([fl_event(203, b"D\0X\0" + b"1\0" + b"0"), fl_event(213, DX10_DATA)]))
