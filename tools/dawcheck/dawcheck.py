#!/usr/bin/env python3
"""One plug-in bundle through a real DAW: Ardour 7, headless.

Ardour's own scanner indexes the bundle; its Lua session tool (on the dummy back end) makes a
session with one track (audio for an effect, MIDI for an instrument), records a generated test
part onto it (a tone, or notes, played live by a script on a second track), inserts the plug-in,
sets parameters, picks a program and tweaks it and saves; its export tool renders the saved
session; a fresh Lua process reopens it, reads everything back and saves again; the export tool
renders once more. At each step the values Ardour reads back are compared with what the plug-in
itself says about the state Ardour saved (qvdawprobe loads that state into a fresh instance), and
the renders with each other and with where the recorded part lies on the timeline.

Every run has its own Xvfb, home, configuration and cache folders under --work, and a VST3 path
of its own copy of the bundle only. Nothing opens an editor, so no X client may connect to the Xvfb.

Exit code 0 when every check passed (or failed as listed in KNOWN_DEFECTS), 1 otherwise.
"""

import argparse
import array
import base64
import json
import math
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import xml.etree.ElementTree as ET

HERE = os.path.dirname(os.path.abspath(__file__))
RATE = 48000
SESSION_SECONDS = 2.0
VALUE_TOLERANCE = 1e-4
LEVEL_TOLERANCE_DB = 0.25
STEP_TIMEOUT = 240

# What each product is asked beyond the common steps. A product not listed (a new bundle) gets
# its second program, if it has programs, and its first two continuous parameters as tweaks.
PRODUCTS = {
    "Razzek": {
        "program": "Kick Tamer",
        "tweaks": [("Density", 0.42), ("Release", 0.30)],
        # The link rule: with Link on, Drive up by some dB takes Volume down by as much.
        "link": {"switch": "Link", "drive": ("Drive", "6"), "follower": ("Volume", "-6")},
    },
    "Thumpora": {
        "program": "Boom Long",
        "tweaks": [("Decay", 0.6), ("Top Level", 0.7)],
    },
    "Lumetra": {
        "tweaks": [("Trim", 0.6)],
    },
    "Gruntel": {
        "tweaks": [("Tone", 0.3), ("Drive", 0.5)],
    },
    # A new sampler has no sounds: the program with the starter kit gives it something to play.
    "Tembrix": {
        "program": "Starter",
        "tweaks": [("Tune", 0.6), ("Release", 0.3)],
    },
}

# (product, check) -> the defect it shows. Such a check still runs and reports; its failure is
# printed as expected and does not fail the entry, and its passing is printed for removal.
KNOWN_DEFECTS = {
}


# Ardour 7.3 itself: its export tool can abort while freeing its export channels once the render
# is complete, when a route has latency. Seen here with a third-party latent LV2 limiter as well
# as with ours (never with latency-free plug-ins); every core examined stopped in
# PortExportChannel's destructor. Such a run is noted and made again.
ARDOUR_EXPORT_FAULT = ("Ardour's export tool aborted (Ardour 7.3 frees a damaged export-channel buffer "
                       "when a route has latency)")
# Also Ardour's: on a busy machine its export tool now and then reports 100 % for ever and never
# exits, whatever the plug-in (the latency-free meter too). Such a run is ended and made again.
EXPORT_HANG = "Ardour's export tool hung at the end of its render and was ended"
EXPORT_TIMEOUT = 120
# An export takes seconds; an abort is common (a third of the runs on a busy machine), a hang rare.
EXPORT_ATTEMPTS = 8
# Ardour's own: a capture that ends in more than one region (see the create step).
SPLIT_CAPTURE = "the recording left"
STOPPED_EARLY = "stopped before the end"
CREATE_ATTEMPTS = 3
EXPORT_BUDGET = 400
# Nothing here plays louder than +12 dBFS: a wilder render is damaged, not loud.
WILD_PEAK = 4.0


class Failure(Exception):
    """A step that could not be carried out: the rest of the run depends on it."""


class Report:
    def __init__(self, product):
        self.product = product
        self.passed = 0
        self.failed = 0
        self.expected = 0
        self.failures = set()

    def check(self, name, ok, detail):
        defect = KNOWN_DEFECTS.get((self.product, name))
        if ok:
            self.passed += 1
            print(f"PASS {name}: {detail}")
            if defect:
                print(f"NOTE {name} passes now: the defect it was marked with ({defect}) is fixed; "
                      f"remove its entry from KNOWN_DEFECTS")
        elif defect:
            self.expected += 1
            print(f"XFAIL {name}: {detail} [known defect: {defect}]")
        else:
            self.failed += 1
            self.failures.add(name)
            print(f"FAIL {name}: {detail}")
        sys.stdout.flush()
        return ok


# ---------------------------------------------------------------------------------------------
# Processes


class Xvfb:
    """A private X server that logs every client connection (-audit 2; level 1 logs only the
    refused ones). It never takes a low
    display number: a process elsewhere on the machine with DISPLAY unset (JUCE then tries ":0")
    must not land on it and be counted here. Each product starts its search at its own number."""

    def __init__(self, program, log_path, first, screen="640x480x24", audit=True):
        self.log_path = log_path
        self.log = open(log_path, "wb")
        for number in range(first, first + 200):
            if os.path.exists(f"/tmp/.X{number}-lock") or os.path.exists(f"/tmp/.X11-unix/X{number}"):
                continue
            read_end, write_end = os.pipe()
            self.proc = subprocess.Popen(
                [program, f":{number}", "-displayfd", str(write_end), "-nolisten", "tcp"]
                + (["-audit", "2"] if audit else []) + ["-screen", "0", screen],
                pass_fds=(write_end,), stdout=self.log, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
            os.close(write_end)
            # Xvfb writes the number once it accepts clients; when the display is taken after all
            # it exits and the pipe closes empty.
            with os.fdopen(read_end, "rb") as pipe:
                ready = pipe.readline().strip()
            if ready == str(number).encode():
                self.display = f":{number}"
                return
            self.proc.wait()
        self.log.close()
        raise Failure("no free display for Xvfb")

    def connections(self):
        with open(self.log_path, "rb") as f:
            text = f.read().decode(errors="replace")
        return re.findall(r"client \d+ connected from [^\n]*", text)

    def stop(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(timeout=30)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        self.log.close()


def log_tail(log, lines=15):
    with open(log, errors="replace") as f:
        return "".join(f.readlines()[-lines:])


def run(cmd, env, what, log, timeout=STEP_TIMEOUT, check=True):
    with open(log, "w") as out:
        try:
            done = subprocess.run(cmd, env=env, stdout=out, stderr=subprocess.STDOUT,
                                  stdin=subprocess.DEVNULL, timeout=timeout)
        except subprocess.TimeoutExpired:
            raise Failure(f"{what} did not finish within {timeout} s (log: {log})")
    if check and done.returncode != 0:
        raise Failure(f"{what} exited with {done.returncode} (log: {log}):\n{log_tail(log)}")
    return done.returncode


def ardour_dll_dir(ardour_lua):
    """Where Debian's wrapper script says Ardour's programs live (the scanner is one)."""
    try:
        with open(ardour_lua, errors="replace") as f:
            m = re.search(r"ARDOUR_DLL_PATH=(\S+)", f.read())
            if m:
                return m.group(1)
    except OSError:
        pass
    return "/usr/lib/ardour7"


# ---------------------------------------------------------------------------------------------
# Files Ardour writes


def read_results(path):
    """The Lua script's tab-separated lines: value rows by label, and the rest by kind."""
    values, rows = {}, {}
    if os.path.exists(path):
        with open(path) as f:
            for line in f:
                fields = line.rstrip("\n").split("\t")
                if fields[0] == "value":
                    values.setdefault(fields[1], {})[fields[2]] = float(fields[3])
                else:
                    rows.setdefault(fields[0], []).append(fields[1:])
    return values, rows


def processor_node(session_file, product):
    root = ET.parse(session_file).getroot()
    for node in root.iter("Processor"):
        if node.get("type") == "vst3" and node.get("name") == product:
            return node
    raise Failure(f"{os.path.basename(session_file)} holds no {product} insert")


def saved_chunk(session_file, product, dest):
    """The plug-in's state as Ardour keeps it in the session: a base64 VST3 preset stream."""
    chunk = processor_node(session_file, product).find("vst3/chunk")
    if chunk is None or not (chunk.text or "").strip():
        raise Failure(f"{os.path.basename(session_file)} holds no state for {product}")
    with open(dest, "wb") as f:
        f.write(base64.b64decode(chunk.text.strip()))
    return dest


def read_wav(path):
    """Frames as per-frame peak over channels, plus the whole file's RMS and peak, for PCM
    (16, 24, 32 bit) and float WAV, plain or extensible."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        raise Failure(f"{path} is not a WAV file")
    pos, fmt, samples = 12, None, None
    while pos + 8 <= len(data):
        cid, size = data[pos:pos + 4], struct.unpack("<I", data[pos + 4:pos + 8])[0]
        body = data[pos + 8:pos + 8 + size]
        if cid == b"fmt ":
            tag, channels, rate, _, _, bits = struct.unpack("<HHIIHH", body[:16])
            if tag == 0xFFFE and len(body) >= 26:
                tag = struct.unpack("<H", body[24:26])[0]
            fmt = (tag, channels, rate, bits)
        elif cid == b"data":
            samples = body
        pos += 8 + size + (size & 1)
    if fmt is None or samples is None:
        raise Failure(f"{path} has no audio")
    tag, channels, rate, bits = fmt
    if tag == 3 and bits == 32:
        values = array.array("f", samples[:len(samples) // 4 * 4])
    elif tag == 1 and bits == 16:
        values = [v / 32768.0 for v in array.array("h", samples[:len(samples) // 2 * 2])]
    elif tag == 1 and bits == 32:
        values = [v / 2147483648.0 for v in array.array("i", samples[:len(samples) // 4 * 4])]
    elif tag == 1 and bits == 24:
        values = [int.from_bytes(samples[i:i + 3], "little", signed=True) / 8388608.0
                  for i in range(0, len(samples) - 2, 3)]
    else:
        raise Failure(f"{path}: WAV format {tag} with {bits} bits is not read here")
    frames = len(values) // channels
    peaks = [max(abs(values[i * channels + c]) for c in range(channels)) for i in range(frames)]
    finite = all(math.isfinite(v) for v in values)
    energy = sum(v * v for v in values) if finite else float("inf")
    rms = math.sqrt(energy / max(1, len(values)))
    return {"rate": rate, "channels": channels, "frames": frames, "peaks": peaks,
            "finite": finite, "rms": rms, "peak": max(peaks) if peaks else 0.0}


def first_note_on(path, bpm):
    """Seconds from the start of a standard MIDI file to its first note-on, at a constant tempo
    (the file's own tempo event when it has one)."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:4] != b"MThd":
        raise Failure(f"{path} is not a MIDI file")
    division = struct.unpack(">H", data[12:14])[0]
    if division & 0x8000:
        raise Failure(f"{path} counts in SMPTE frames")
    pos = 8 + struct.unpack(">I", data[4:8])[0]
    first = None
    seconds_per_tick = 60.0 / bpm / division
    while pos + 8 <= len(data):
        size = struct.unpack(">I", data[pos + 4:pos + 8])[0]
        if data[pos:pos + 4] == b"MTrk":
            track, i, tick, status = data[pos + 8:pos + 8 + size], 0, 0, 0
            while i < len(track):
                delta = 0
                while True:
                    b = track[i]
                    i += 1
                    delta = (delta << 7) | (b & 0x7F)
                    if not b & 0x80:
                        break
                tick += delta
                if track[i] & 0x80:
                    status = track[i]
                    i += 1
                if status == 0xFF:
                    kind, length = track[i], track[i + 1]
                    if kind == 0x51 and length == 3:
                        seconds_per_tick = int.from_bytes(track[i + 2:i + 5], "big") / 1e6 / division
                    i += 2 + length
                elif status in (0xF0, 0xF7):
                    length = 0
                    while True:
                        b = track[i]
                        i += 1
                        length = (length << 7) | (b & 0x7F)
                        if not b & 0x80:
                            break
                    i += length
                else:
                    data_bytes = 1 if status & 0xF0 in (0xC0, 0xD0) else 2
                    if status & 0xF0 == 0x90 and track[i + 1] > 0:
                        at = tick * seconds_per_tick
                        first = at if first is None else min(first, at)
                    i += data_bytes
        pos += 8 + size
    return first


def recorded_onset(session_dir, session_file, track_name, position, start):
    """Where the recorded test part really begins on the timeline, in samples: the recording is
    real time on a busy machine, so its first sound is measured rather than assumed."""
    root = ET.parse(session_file).getroot()
    sources = {s.get("id"): s for s in root.iter("Source")}
    for playlist in root.iter("Playlist"):
        if playlist.get("name") != track_name:
            continue
        for region in playlist.iter("Region"):
            source = sources.get(region.get("source-0"))
            if source is None:
                continue
            folder = "midifiles" if source.get("type") == "midi" else "audiofiles"
            for root_dir, _, files in os.walk(os.path.join(session_dir, "interchange")):
                if os.path.basename(root_dir) == folder and source.get("name") in files:
                    path = os.path.join(root_dir, source.get("name"))
                    if folder == "midifiles":
                        tempo = next(root.iter("Tempo"), None)
                        at = first_note_on(path, float(tempo.get("npm")) if tempo is not None else 120.0)
                        first = None if at is None else round(at * RATE)
                    else:
                        first = onset(read_wav(path)["peaks"])
                    return None if first is None else position + first - start
    raise Failure(f"the recording on {track_name} was not found in the session")


def db(x):
    return 20 * math.log10(x) if x > 0 else -math.inf


def onset(peaks, threshold=0.01):
    for i, p in enumerate(peaks):
        if p > threshold:
            return i
    return None


# ---------------------------------------------------------------------------------------------
# The run


class DawCheck:
    def __init__(self, args):
        self.args = args
        self.built_bundle = os.path.abspath(args.bundle).rstrip("/")
        self.bundle = self.built_bundle
        self.product = os.path.splitext(os.path.basename(self.built_bundle))[0]
        self.work = self.new_run_folder(os.path.abspath(args.work))
        self.report = Report(self.product)
        self.session_dir = os.path.join(self.work, "session")
        self.session = "dawcheck"

    @staticmethod
    def new_run_folder(parent):
        """A folder of this run's own below --work: two runs of one product at once (two test
        runs in one build folder) must not share a session. Folders of runs that have ended are
        removed, so the last one stays for a look."""
        os.makedirs(parent, exist_ok=True)
        for entry in os.listdir(parent):
            folder = os.path.join(parent, entry)
            if not entry.startswith("run-") or not os.path.isdir(folder):
                continue
            try:
                with open(os.path.join(folder, "pid")) as f:
                    os.kill(int(f.read()), 0)
            except ProcessLookupError:
                shutil.rmtree(folder, ignore_errors=True)
            except (OSError, ValueError):
                pass
        folder = tempfile.mkdtemp(prefix="run-", dir=parent)
        with open(os.path.join(folder, "pid"), "w") as f:
            f.write(str(os.getpid()))
        return folder

    # -- environment --------------------------------------------------------------------------

    def prepare_folders(self):
        print(f"working in {self.work}")
        for sub in ("home", "config/ardour7/scripts", "cache", "data", "runtime", "logs", "renders", "state"):
            os.makedirs(os.path.join(self.work, sub), exist_ok=True)
        os.chmod(os.path.join(self.work, "runtime"), 0o700)
        # The run works on its own copy of the bundle: a rebuild in the shared build folder while
        # it runs would otherwise make Ardour drop its index of the plug-in half-way through.
        copy = os.path.join(self.work, "vst3", os.path.basename(self.built_bundle))
        shutil.copytree(self.built_bundle, copy, symlinks=True)
        self.bundle = copy
        for script in ("dawcheck_tone.lua", "dawcheck_notes.lua"):
            shutil.copy(os.path.join(HERE, "lua", script), os.path.join(self.work, "config/ardour7/scripts"))
        # Ardour's user configuration: the VST3 path is the folder of the bundle's copy, nothing
        # else (the private home has no ~/.vst3).
        vst3_dir = os.path.dirname(self.bundle)
        with open(os.path.join(self.work, "config/ardour7/config"), "w") as f:
            f.write('<?xml version="1.0" encoding="UTF-8"?>\n<Ardour>\n  <Config>\n'
                    f'    <Option name="plugin-path-vst3" value="{vst3_dir}"/>\n'
                    '  </Config>\n</Ardour>\n')

    def env(self, display):
        env = {k: v for k, v in os.environ.items()
               if k not in ("DISPLAY", "XAUTHORITY", "WAYLAND_DISPLAY", "VST3_PATH")}
        env.update({
            "HOME": os.path.join(self.work, "home"),
            "XDG_CONFIG_HOME": os.path.join(self.work, "config"),
            "XDG_CACHE_HOME": os.path.join(self.work, "cache"),
            "XDG_DATA_HOME": os.path.join(self.work, "data"),
            "XDG_RUNTIME_DIR": os.path.join(self.work, "runtime"),
            "DISPLAY": display,
        })
        return env

    def log(self, name):
        return os.path.join(self.work, "logs", name + ".log")

    # -- tools --------------------------------------------------------------------------------

    def probe(self, name, *options):
        """What the plug-in says, on a display where nothing listens (its own X use is not
        what is checked here, and it must not land on a real display)."""
        out = os.path.join(self.work, "state", name + ".json")
        cmd = [self.args.probe, self.bundle] + list(options)
        with open(out, "w") as f, open(self.log("probe-" + name), "w") as err:
            try:
                done = subprocess.run(cmd, env=self.env(self.args.dead_display), stdout=f, stderr=err,
                                      stdin=subprocess.DEVNULL, timeout=STEP_TIMEOUT)
            except subprocess.TimeoutExpired:
                raise Failure(f"the probe ({name}) did not finish")
        if done.returncode != 0:
            with open(self.log("probe-" + name)) as err:
                raise Failure(f"the probe ({name}) failed: {err.read().strip()}")
        with open(out) as f:
            return json.load(f)

    def probe_state(self, snapshot):
        chunk = saved_chunk(os.path.join(self.session_dir, snapshot + ".ardour"), self.product,
                            os.path.join(self.work, "state", snapshot + ".vstpreset"))
        data = self.probe("state-" + snapshot, "--preset", chunk)
        return {p["name"]: p for p in data["parameters"] if not p["program"]}, data

    def lua(self, mode, name, steps, display):
        ops = os.path.join(self.work, "state", name + ".ops")
        with open(ops, "w") as f:
            for step in steps:
                f.write("\t".join(str(s) for s in step) + "\n")
        results = os.path.join(self.work, "state", name + ".results")
        code = run([self.args.ardour_lua, os.path.join(HERE, "lua", "session.lua"), mode,
                    self.session_dir, self.session, ops, results],
                   self.env(display), f"Ardour's Lua session tool ({name})", self.log(name), check=False)
        values, rows = read_results(results)
        for error in rows.get("error", []):
            raise Failure(f"Ardour ({name}): {error[0]}")
        if "steps-done" not in rows:
            raise Failure(f"Ardour's Lua session tool ({name}) {STOPPED_EARLY} with exit code {code} "
                          f"(log: {self.log(name)}):\n{log_tail(self.log(name))}")
        # Every step was done and saved: a crash while the session is torn down is a fault of its
        # own (the plug-in is unloaded then), reported without stopping the rest of the run.
        if code == 0 and "done" not in rows:
            raise Failure(f"Ardour's Lua session tool ({name}) did not close its session (log: {self.log(name)})")
        self.exits.append((name, code))
        return values, rows

    def export(self, name, display):
        """Ardour's export tool on the saved session. A run that Ardour's own faults spoilt
        (ARDOUR_EXPORT_FAULT, EXPORT_HANG) is noted and made again: a render from a process
        that aborted is not used, since the abort comes from damaged export memory (one such
        render began with a block of wild values)."""
        out = os.path.join(self.work, "renders", name + ".wav")
        # Unbuffered, so that the log of an export that is ended shows how far it came.
        unbuffered = [shutil.which("stdbuf"), "-o0", "-e0"] if shutil.which("stdbuf") else []
        started = time.monotonic()
        attempt = 0
        while attempt < EXPORT_ATTEMPTS and time.monotonic() - started < EXPORT_BUDGET:
            attempt += 1
            log = self.log(f"{name}-{attempt}")
            if os.path.exists(out):
                os.remove(out)
            try:
                code = run(unbuffered + [self.args.ardour_export, "-b", "float", "-o", out, self.session_dir, self.session],
                           self.env(display), f"Ardour's export tool ({name})", log,
                           timeout=EXPORT_TIMEOUT, check=False)
            except Failure:
                print(f"NOTE {name}: {EXPORT_HANG} (log: {log})")
                continue
            if code == 0 and self.whole_render(out):
                wild = next((i for i, p in enumerate(read_wav(out)["peaks"]) if math.isfinite(p) and p >= WILD_PEAK), None)
                if wild is None:
                    return out
                # Seen once from a clean exit, from sample 2048 on, as from the aborted runs: the
                # same damaged export memory. A plug-in that really blows up does so every time.
                print(f"NOTE {name}: the render holds wild values from sample {wild} on; made again (log: {log})")
                continue
            if code < 0:
                print(f"NOTE {name}: exit code {code}: {ARDOUR_EXPORT_FAULT}; made again (log: {log})")
                continue
            raise Failure(f"Ardour's export tool ({name}) exited with {code} (log: {log}):\n{log_tail(log)}")
        raise Failure(f"Ardour's export tool ({name}) made no clean render in {attempt} attempts")

    @staticmethod
    def whole_render(path):
        try:
            return read_wav(path)["frames"] == round(SESSION_SECONDS * RATE)
        except Failure:
            return False

    # -- checks -------------------------------------------------------------------------------

    def ardour_views(self, snapshot, read):
        """Ardour's three views of each parameter at a moment: what it reads from the plug-in
        through its control ("read"), the value its control itself holds, which is what a knob
        shows and what the session keeps ("control"), and the value it saved for the plug-in's
        parameter, which it sets again on load ("saved")."""
        node = processor_node(os.path.join(self.session_dir, snapshot + ".ardour"), self.product)
        controls = {c.get("name"): float(c.get("value")) for c in node.findall("Controllable")
                    if c.get("parameter") is not None}
        ports = {p.get("id"): float(p.get("value")) for p in node.findall("vst3/Port")}
        ids = {p["name"]: p["id"] for p in self.info["parameters"]}
        views = {}
        for label, value in read.items():
            views[label] = {"read": value, "control": controls.get(label), "saved": ports.get(ids.get(label))}
        return views

    def compare_values(self, name, ardour, plugin, what):
        """Every parameter Ardour shows, in each of its views, against the plug-in's own value.
        A view agrees when it is the same number, or a number the plug-in itself shows as the
        same text (a plug-in may hold a host's value on its own steps)."""
        off = {}
        for label, views in sorted(ardour.items()):
            if label in plugin:
                far = {k: v for k, v in views.items() if v is None or abs(v - plugin[label]["value"]) > VALUE_TOLERANCE}
                if far:
                    off[label] = far
        self.fetch_texts([(label, v) for label, far in off.items() for v in far.values() if v is not None])
        wrong = [f"{label}: not among the plug-in's parameters" for label in sorted(ardour) if label not in plugin]
        for label, far in off.items():
            p = plugin[label]
            if all(v is not None and self.text(label, v) == p["text"] for v in far.values()):
                continue
            seen = ", ".join(f"Ardour's {k} {v:.4f} ({self.text(label, v)})" if v is not None
                             else f"no {k} value in Ardour" for k, v in ardour[label].items())
            wrong.append(f"{label}: {seen}; the plug-in {p['value']:.4f} ({p['text']})")
        missing = [label for label in plugin if label not in ardour]
        if missing:
            wrong.append("Ardour lacks " + ", ".join(missing))
        shown = wrong[:6] + ([f"and {len(wrong) - 6} more"] if len(wrong) > 6 else [])
        return self.report.check(name, not wrong, what + ("" if not wrong else ": " + "; ".join(shown)))

    @staticmethod
    def text_key(label, value):
        return f"{label}={value:.6f}"

    def fetch_texts(self, pairs):
        """The plug-in's texts for these (parameter, normalised value) pairs, in one probe run."""
        keys = sorted({self.text_key(label, value) for label, value in pairs} - set(self.texts))
        if keys:
            options = [arg for key in keys for arg in ("--text", key)]
            self.texts.update(self.probe("text", *options)["texts"])

    def text(self, label, value):
        key = self.text_key(label, value)
        if key not in self.texts:
            self.fetch_texts([(label, value)])
        return self.texts.get(key, "?")

    def compare_renders(self, name, render, reference, what):
        ok = (render["finite"] and abs(db(render["rms"]) - db(reference["rms"])) <= LEVEL_TOLERANCE_DB
              and abs(db(render["peak"]) - db(reference["peak"])) <= LEVEL_TOLERANCE_DB)
        self.report.check(name, ok,
                          f"{what}: RMS {db(render['rms']):.2f} dBFS against {db(reference['rms']):.2f}, "
                          f"peak {db(render['peak']):.2f} dBFS against {db(reference['peak']):.2f} "
                          f"(tolerance {LEVEL_TOLERANCE_DB} dB)")

    # -- the steps ----------------------------------------------------------------------------

    def plan(self, info):
        plan = dict(PRODUCTS.get(self.product, {}))
        params = [p for p in info["parameters"] if not p["program"]]
        if "program" not in plan and len(info["programs"]) > 1:
            plan["program"] = info["programs"][1]
        if "tweaks" not in plan:
            continuous = [p["name"] for p in params if not p["discrete"] and p["name"].lower() != "bypass"]
            plan["tweaks"] = list(zip(continuous[:2], (0.42, 0.30)))
        return plan

    def run(self):
        self.prepare_folders()
        self.texts = {}
        self.exits = []
        info = self.info = self.probe("info")
        plan = self.plan(info)
        kind = "instrument" if info["instrument"] else "effect"
        print(f"{self.product}: {kind}, {len(info['parameters'])} parameters, "
              f"{len(info['programs'])} programs, latency {info['latency']} samples")

        first = 300 + sum(self.product.encode()) % 50 * 4
        xvfb = Xvfb(self.args.xvfb, os.path.join(self.work, "logs", "xvfb.log"), first)
        try:
            self.steps(info, plan, kind, xvfb)
        finally:
            xvfb.stop()

    def steps(self, info, plan, kind, xvfb):
        display = xvfb.display
        report = self.report
        x_clients = {}

        def note_x(step):
            x_clients[step] = len(xvfb.connections()) - sum(x_clients.values())

        # Ardour's scanner, as its window would run it, writes the index the session tool reads.
        scanner = os.path.join(ardour_dll_dir(self.args.ardour_lua), "ardour-vst3-scanner")
        scan_env = self.env(display)
        scan_env["LD_LIBRARY_PATH"] = ardour_dll_dir(self.args.ardour_lua)
        run([scanner, "-f", "-v", self.bundle], scan_env, "Ardour's VST3 scanner", self.log("scan"))
        note_x("scan")
        caches = [os.path.join(root, f) for root, _, files in os.walk(os.path.join(self.work, "cache"))
                  for f in files if f.endswith(".v3i")]
        if len(caches) != 1:
            raise Failure(f"the scanner left {len(caches)} index files")
        found = ET.parse(caches[0]).getroot().find("VST3Info")
        if found is None:
            raise Failure("the scanner found no plug-in class in the bundle")
        scanned_kind = "instrument" if int(found.get("n_midi_inputs", "0")) > 0 or "Instrument" in found.get("category", "") else "effect"
        report.check("scan", (found.get("name"), found.get("vendor"), scanned_kind)
                     == (self.product, "Quorvel Audio", kind),
                     f"Ardour's scanner finds \"{found.get('name')}\" by \"{found.get('vendor')}\", "
                     f"category {found.get('category')} ({scanned_kind}); expected \"{self.product}\" by "
                     f"\"Quorvel Audio\" ({kind})")

        # The session, in one process, with the plug-in as a user sets it up.
        steps = [("track", "midi" if kind == "instrument" else "audio"),
                 ("record", "Dawcheck Notes" if kind == "instrument" else "Dawcheck Tone", SESSION_SECONDS + 0.1),
                 ("plugin", self.product),
                 ("range", SESSION_SECONDS),
                 ("values", "created"), ("snapshot", "created")]
        link = plan.get("link")
        if link:
            plain = self.probe("link", "--plain", "=".join(link["drive"]), "--plain", "=".join(link["follower"]))["plain"]
            drive_value = plain["=".join(link["drive"])]
            follower_value = plain["=".join(link["follower"])]
            steps += [("set", link["switch"], 1), ("set", link["drive"][0], f"{drive_value:.9g}"),
                      ("values", "linked"), ("snapshot", "linked")]
        if plan.get("program"):
            steps.append(("preset", plan["program"]))
        steps += [("set", label, value) for label, value in plan["tweaks"]]
        steps += [("values", "tweaked"), ("snapshot", "tweaked"),
                  ("save",)]
        # Ardour 7.3 now and then ends a MIDI capture in two regions on a busy machine, whatever
        # the plug-in, and its tool has crashed while recording the test part, before the plug-in
        # was ever inserted: such a session is made again from nothing. A crash once the plug-in
        # is in the session fails the check.
        for attempt in range(1, CREATE_ATTEMPTS + 1):
            name = "create" if attempt == 1 else f"create-{attempt}"
            try:
                values, rows = self.lua("create", name, steps, display)
                break
            except Failure as fault:
                _, done = read_results(os.path.join(self.work, "state", name + ".results"))
                ardours_own = SPLIT_CAPTURE in str(fault) or (STOPPED_EARLY in str(fault) and "recorded" not in done)
                if not ardours_own or attempt == CREATE_ATTEMPTS:
                    raise
                print(f"NOTE create: {fault}; the session is made again")
                shutil.rmtree(self.session_dir, ignore_errors=True)
        note_x("session")

        position, start = (int(v) for v in rows["recorded"][0])
        placed = recorded_onset(self.session_dir, os.path.join(self.session_dir, self.session + ".ardour"),
                                rows["track"][0][0], position, start)
        if placed is None:
            raise Failure("the recording holds no test part")
        name, maker, category, ardour_kind = rows["plugin"][0]
        report.check("insert", (name, maker, ardour_kind) == (self.product, "Quorvel Audio", kind),
                     f"Ardour inserts \"{name}\" by \"{maker}\" ({category}) as an {ardour_kind}")

        created, _ = self.probe_state("created")
        self.compare_values("created", self.ardour_views("created", values["created"]), created,
                            "at creation, after the plug-in's default program, Ardour shows the plug-in's values")

        latency = {r[0]: r[1:] for r in rows["latency"]}
        report.check("latency", int(latency["created"][0]) == info["latency"],
                     f"Ardour reads a latency of {latency['created'][0]} samples; the plug-in reports {info['latency']}")

        if link:
            linked, _ = self.probe_state("linked")
            follower = link["follower"][0]
            views = self.ardour_views("linked", values["linked"])[follower]
            report.check("link", all(v is not None and abs(v - follower_value) <= 1e-3 for v in views.values())
                         and abs(linked[follower]["value"] - follower_value) <= 1e-3,
                         f"{link['switch']} on, {link['drive'][0]} set to {link['drive'][1]} dB: Ardour's "
                         + ", ".join(f"{k} {follower} {v:.4f} ({self.text(follower, v)})" for k, v in views.items()
                                     if v is not None)
                         + f"; the plug-in's state says "
                         f"{linked[follower]['value']:.4f} ({linked[follower]['text']}); expected "
                         f"{follower_value:.4f} ({link['follower'][1]} dB)")

        tweaked, _ = self.probe_state("tweaked")
        after = values["tweaked"]
        preset = {r[0]: r[1] if len(r) > 1 else "" for r in rows["preset"]}
        set_right = all(abs(after[label] - value) <= VALUE_TOLERANCE for label, value in plan["tweaks"])
        if plan.get("program"):
            report.check("program", preset["tweaked"] == plan["program"] and set_right,
                         f"Ardour's preset reads \"{preset['tweaked']}\" (picked \"{plan['program']}\"), tweaks "
                         + ", ".join(f"{label} {after[label]:.4f} (set {value})" for label, value in plan["tweaks"]))
        self.compare_values("tweaked", self.ardour_views("tweaked", after), tweaked,
                            "after the program and the tweaks, Ardour shows the plug-in's values")

        first = self.export("export-saved", display)
        note_x("export-saved")

        # A fresh process reopens the saved session, reads it all back and saves it again.
        reopened_values, _ = self.lua("reopen", "reopen",
                                                  [("values", "reopened"), ("snapshot", "reopened"), ("save",)], display)
        note_x("reopen")
        self.compare_values("reopen-host", self.ardour_views("reopened", reopened_values["reopened"]), tweaked,
                            "after saving and reopening, Ardour shows the values the plug-in had when saved")
        reopened, _ = self.probe_state("reopened")
        drifted = [f"{label} {tweaked[label]['value']:.4f} ({tweaked[label]['text']}) became "
                   f"{reopened[label]['value']:.4f} ({reopened[label]['text']})"
                   for label in tweaked if abs(reopened[label]["value"] - tweaked[label]["value"]) > VALUE_TOLERANCE]
        report.check("reopen-plugin", not drifted,
                     "after saving and reopening, the plug-in's state is the one saved"
                     + ("" if not drifted else ": " + "; ".join(drifted)))

        second = self.export("export-reopened", display)
        note_x("export-reopened")

        renders = {"saved": read_wav(first), "reopened": read_wav(second)}
        for label, r in renders.items():
            report.check(f"render-{label}", r["finite"] and r["rms"] > 1e-3 and r["peak"] < WILD_PEAK and r["rate"] == RATE,
                         f"the {label} render: {r['frames']} frames at {r['rate']} Hz, "
                         f"RMS {db(r['rms']):.2f} dBFS, peak {db(r['peak']):.2f} dBFS"
                         + ("" if r["finite"] else ", with NaN or Inf"))
        self.compare_renders("render-reopened-level", renders["reopened"], renders["saved"],
                             "the reopened session's render against the saved session's")

        # Latency compensation: the output starts where the part lies on the timeline, not a
        # latency later. The tone starts at once; an instrument's attack may take a while, so it
        # only has to start well within its latency (with no latency, nothing is compensated).
        expected = placed
        starts = {label: onset(r["peaks"]) for label, r in renders.items()}
        latency = info["latency"]
        if kind == "instrument":
            late = latency / 2 if latency > 0 else math.inf
        else:
            late = 8
        report.check("compensation", all(s is not None and -8 <= s - expected < late for s in starts.values()),
                     f"the output starts at sample " + ", ".join(f"{s} ({label})" for label, s in starts.items())
                     + f"; the recorded part starts at {expected}, the plug-in's latency is {latency}"
                     + (" (allowed: 8 samples early, any time late: nothing to compensate)" if late == math.inf
                        else f" (allowed: 8 samples early to {late:g} late)"))

        crashed = [f"{name} exited with {code} while closing its session (log: {self.log(name)})"
                   for name, code in self.exits if code != 0]
        report.check("clean-exit", not crashed,
                     "Ardour's session tool exits cleanly after closing the session with the plug-in"
                     + ("" if not crashed else ": " + "; ".join(crashed)))

        connections = xvfb.connections()
        report.check("no-display", not connections,
                     "no X client connects while nothing opens an editor"
                     + ("" if not connections else
                        ": " + ", ".join(f"{n} during {step}" for step, n in x_clients.items() if n)
                        + " (" + "; ".join(connections[:4]) + ")"))


class Tee:
    def __init__(self, stream, path):
        self.stream = stream
        self.file = open(path, "w")

    def write(self, text):
        self.stream.write(text)
        self.file.write(text)

    def flush(self):
        self.stream.flush()
        self.file.flush()


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--bundle", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--probe", required=True)
    parser.add_argument("--ardour-lua", default="ardour7-lua")
    parser.add_argument("--ardour-export", default="ardour7-export")
    parser.add_argument("--xvfb", default="Xvfb")
    parser.add_argument("--dead-display", default=":4093", help="a display where no X server listens")
    parser.add_argument("--expect-fail", metavar="CHECK",
                        help="for a deliberately faulty fixture: succeed only when this check fails")
    args = parser.parse_args()
    for tool in ("ardour_lua", "ardour_export", "xvfb"):
        setattr(args, tool, shutil.which(getattr(args, tool)) or getattr(args, tool))

    check = DawCheck(args)
    # What the entry prints stays beside what the run wrote, for runs whose output is not kept.
    sys.stdout = Tee(sys.stdout, os.path.join(check.work, "report.txt"))
    if not os.path.isdir(check.bundle):
        print(f"FAIL bundle: {check.bundle} does not exist")
        return 1
    try:
        check.run()
    except Failure as e:
        check.report.failed += 1
        print(f"FAIL {e}")
    r = check.report
    print(f"{check.product}: {r.passed} passed, {r.failed} failed" + (f", {r.expected} known defects" if r.expected else ""))
    if args.expect_fail:
        caught = args.expect_fail in r.failures
        print(f"{check.product} is a faulty fixture: its {args.expect_fail} check "
              + ("failed, as it must" if caught else "did not fail: the check cannot catch the fault"))
        return 0 if caught else 1
    return 0 if r.failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
