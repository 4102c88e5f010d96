#!/usr/bin/env python3
"""The plug-in windows inside a real DAW's own window: Ardour 7's GUI on a private display.

A session with one track a product is made headless (Ardour's Lua tool); then Xvfb, a window
manager (openbox) and Ardour's GUI start on a display of this run's own, and the user's hand is
played with xdotool and wmctrl: the mixer is shown, each product's plug-in window is opened by a
double click on its insert in the track's strip and closed through its title bar's close button
(the window manager's close request), again and again, either at once (as soon as the window is
up) or slowly (the window painted, the pointer moved across it, a pause after the close). Ardour
is set either to hide a plug-in's window on close or to destroy it.

The save leg opens every product's window, saves the session with them open and quits, starts
Ardour on the saved session, closes the windows it brings back, opens and closes each again,
saves, quits, and compares the plug-ins' values the two saves hold.

The run fails when Ardour exits, hangs (a window that does not come or go, a quit that does not
end), or prints an X error on its terminal; the failure says which, with the product and cycle.

Everything is under --work: the copies of the bundles (Ardour's VST3 path has them only), the
home and XDG folders, the session, each program's log and a screenshot at each failure.
Exit code 0 when every check passed, 1 otherwise.
"""

import argparse
import io
import os
import re
import shutil
import signal
import subprocess
import sys
import time
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import dawcheck  # noqa: E402  (the DAW check's processes and folders)

HERE = os.path.dirname(os.path.abspath(__file__))
SESSION = "guicheck"
SCREEN = (1920, 1200)
# Long enough for a window on a loaded machine; a hang takes for ever.
WINDOW_TIMEOUT = 120
START_TIMEOUT = 180
QUIT_TIMEOUT = 90
CLICK_AGAIN = 5
CLICK_GAP = 1.0
MIXER_AGAIN = 6
KEY_AGAIN = 5
# Ardour's behaviours for a plug-in window's close button (its "plugin-gui-behavior" option).
BEHAVIOURS = {"hide": "PluginGUIHide", "destroy": "PluginGUIDestroyAny"}
CYCLES_VARIABLE = "QUORVEL_DAWGUI_CYCLES"

# What GDK's and Xlib's own handlers print for an X error nobody trapped, and for a lost display.
X_ERROR = re.compile(r"X Window System error|X Error of failed request|XIO: +fatal|Fatal IO error|"
                     r"\bBad(Window|Drawable|Match|Access|Value|Alloc|Atom|Pixmap|GC|Cursor|Length|"
                     r"Implementation|Name|Request|IDChoice|Font|Colormap)\b")


class Failure(Exception):
    """The run cannot go on: Ardour exited, hung or printed an X error."""


def tool(*cmd, env, timeout=30, check=False):
    try:
        done = subprocess.run(cmd, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                              stdin=subprocess.DEVNULL, timeout=timeout)
    except subprocess.TimeoutExpired:
        if check:
            raise Failure(f"{cmd[0]} did not answer within {timeout} s")
        return ""
    if check and done.returncode != 0:
        raise Failure(f"{' '.join(cmd)} failed: {done.stderr.strip()}")
    return done.stdout


class Desktop:
    """The private display: Xvfb, then openbox on it."""

    def __init__(self, xvfb, work, first):
        self.work = work
        self.xvfb = dawcheck.Xvfb(xvfb, os.path.join(work, "logs", "xvfb.log"), first,
                                  screen=f"{SCREEN[0]}x{SCREEN[1]}x24", audit=False)
        self.display = self.xvfb.display
        self.wm = None

    def start_wm(self, env):
        """openbox, up once wmctrl finds it; started again when it ended at once (seen once in
        many runs, on a loaded machine), and its log shown when it never came up."""
        log_path = os.path.join(self.work, "logs", "openbox.log")
        self.wm_log = open(log_path, "wb")
        for _ in range(3):
            self.wm = subprocess.Popen(["openbox", "--sm-disable"], env=env, stdout=self.wm_log,
                                       stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
            end = time.monotonic() + 60
            while time.monotonic() < end:
                if tool("wmctrl", "-m", env=env).strip():
                    return
                if self.wm.poll() is not None:
                    break
                time.sleep(0.1)
            if self.wm.poll() is None:
                break
        self.wm_log.flush()
        with open(log_path, errors="replace") as f:
            tail = " | ".join(f.read().strip().splitlines()[-4:])
        raise Failure(f"the window manager did not start on the private display {self.display} "
                      f"(openbox: {self.wm.poll() if self.wm.poll() is not None else 'running'}; {tail})")

    def stop(self):
        if self.wm is not None and self.wm.poll() is None:
            self.wm.terminate()
            try:
                self.wm.wait(timeout=20)
            except subprocess.TimeoutExpired:
                self.wm.kill()
                self.wm.wait()
        self.xvfb.stop()


class Ardour:
    """One run of Ardour's GUI on the session, with its terminal's output in a log."""

    def __init__(self, check, name):
        self.check = check
        self.name = name
        self.log_path = check.log(name)
        self.log = open(self.log_path, "wb")
        # The snapshot file, not the folder: Ardour takes a folder only when it is named as the
        # session is, and otherwise opens its session dialog.
        self.proc = subprocess.Popen([check.args.ardour, os.path.join(check.session_dir, SESSION + ".ardour")],
                                     env=check.env(),
                                     stdout=self.log, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL,
                                     start_new_session=True)
        self.main = None

    def alive(self):
        return self.proc.poll() is None

    def output(self):
        self.log.flush()
        with open(self.log_path, errors="replace") as f:
            return f.read()

    def x_errors(self):
        return [line.strip() for line in self.output().splitlines() if X_ERROR.search(line)]

    def exit_text(self):
        code = self.proc.returncode
        if code is None:
            return "still running"
        if code < 0:
            return f"was killed by signal {signal.Signals(-code).name}"
        return f"exited with status {code}"

    def stop(self):
        if self.alive():
            self.proc.terminate()
            try:
                self.proc.wait(timeout=20)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        self.log.close()


class GuiCheck:
    def __init__(self, args):
        self.args = args
        self.work = dawcheck.DawCheck.new_run_folder(os.path.abspath(args.work))
        self.session_dir = os.path.join(self.work, "session")
        self.display = None
        self.last_click = 0.0
        self.passed = 0
        self.failed = 0

    # -- folders and environment --------------------------------------------------------------

    def log(self, name):
        return os.path.join(self.work, "logs", name + ".log")

    def env(self):
        env = {k: v for k, v in os.environ.items()
               if k not in ("DISPLAY", "XAUTHORITY", "WAYLAND_DISPLAY", "VST3_PATH", "SESSION_MANAGER")}
        env.update({
            "HOME": os.path.join(self.work, "home"),
            "XDG_CONFIG_HOME": os.path.join(self.work, "config"),
            "XDG_CACHE_HOME": os.path.join(self.work, "cache"),
            "XDG_DATA_HOME": os.path.join(self.work, "data"),
            "XDG_RUNTIME_DIR": os.path.join(self.work, "runtime"),
        })
        if self.display:
            env["DISPLAY"] = self.display
        return env

    def prepare(self):
        print(f"working in {self.work}")
        for sub in ("home", "config/ardour7", "cache", "data", "runtime", "logs", "vst3", "shots"):
            os.makedirs(os.path.join(self.work, sub), exist_ok=True)
        os.chmod(os.path.join(self.work, "runtime"), 0o700)
        # Copies: a rebuild in the build folder while Ardour runs must not change what it loaded.
        self.bundles = []
        for bundle in self.args.bundle:
            copy = os.path.join(self.work, "vst3", os.path.basename(os.path.abspath(bundle).rstrip("/")))
            shutil.copytree(bundle, copy, symlinks=True)
            self.bundles.append(copy)
        self.products = [os.path.splitext(os.path.basename(b))[0] for b in self.bundles]
        config = os.path.join(self.work, "config", "ardour7")
        # Ardour asks nothing at its first start (the marker of a finished first run), starts its
        # dummy back end at once, and looks for VST3 bundles in the copies only.
        open(os.path.join(config, ".a7"), "w").close()
        with open(os.path.join(config, "config"), "w") as f:
            f.write('<?xml version="1.0" encoding="UTF-8"?>\n<Ardour>\n  <Config>\n'
                    f'    <Option name="plugin-path-vst3" value="{os.path.join(self.work, "vst3")}"/>\n'
                    '    <Option name="hide-dummy-backend" value="0"/>\n'
                    '    <Option name="try-autostart-engine" value="1"/>\n'
                    '    <Option name="new-plugins-active" value="1"/>\n'
                    '    <Option name="periodic-safety-backups" value="0"/>\n'
                    '  </Config>\n  <Extra>\n    <AudioMIDISetup>\n      <EngineStates>\n'
                    '        <State backend="None (Dummy)" driver="Normal Speed" device="Silence" input-device="" '
                    'output-device="" sample-rate="48000" buffer-size="1024" n-periods="0" input-latency="0" '
                    'output-latency="0" lm-input="" lm-output="" active="1" use-buffered-io="0" '
                    'midi-option="1 in, 1 out, Silence" lru="1"><MIDIDevices/></State>\n'
                    '      </EngineStates>\n    </AudioMIDISetup>\n  </Extra>\n</Ardour>\n')
        with open(os.path.join(config, "ui_config"), "w") as f:
            f.write('<?xml version="1.0" encoding="UTF-8"?>\n<Ardour>\n  <UI>\n'
                    f'    <Option name="plugin-gui-behavior" value="{BEHAVIOURS[self.args.behaviour]}"/>\n'
                    '  </UI>\n</Ardour>\n')

    def make_session(self):
        scanner = os.path.join(dawcheck.ardour_dll_dir(self.args.ardour_lua), "ardour-vst3-scanner")
        env = self.env()
        env["DISPLAY"] = self.args.dead_display
        env["LD_LIBRARY_PATH"] = dawcheck.ardour_dll_dir(self.args.ardour_lua)
        dawcheck.run([scanner, "-f"] + self.bundles, env, "Ardour's VST3 scanner", self.log("scan"))
        results = os.path.join(self.work, "logs", "session.results")
        env = self.env()
        env["DISPLAY"] = self.args.dead_display
        dawcheck.run([self.args.ardour_lua, os.path.join(HERE, "lua", "gui_session.lua"), self.session_dir, SESSION,
                      results] + self.products, env, "Ardour's Lua session tool", self.log("session"), check=False)
        rows = []
        if os.path.exists(results):
            with open(results) as f:
                rows = [line.rstrip("\n").split("\t") for line in f]
        for row in rows:
            if row[0] == "error":
                raise Failure(f"the session could not be made: {row[1]}")
        if ["done"] not in rows:
            raise Failure(f"Ardour's Lua session tool stopped early (log: {self.log('session')})")
        self.tracks = {row[2]: row[1] for row in rows if row[0] == "track"}

    # -- the display --------------------------------------------------------------------------

    def xdo(self, *args, timeout=30):
        return tool("xdotool", *args, env=self.env(), timeout=timeout)

    def windows(self):
        """The managed windows: (id, pid, title)."""
        out = tool("wmctrl", "-l", "-p", env=self.env())
        found = []
        for line in out.splitlines():
            parts = line.split(None, 4)
            if len(parts) >= 4:
                found.append((int(parts[0], 16), int(parts[2]), parts[4] if len(parts) > 4 else ""))
        return found

    def shot(self, name, window=None):
        path = os.path.join(self.work, "shots", name + ".png")
        tool("import", "-window", hex(window) if window else "root", path, env=self.env(), timeout=60)
        return path

    def grab(self, window):
        """The window's picture (Pillow), or None when it cannot be read."""
        from PIL import Image
        done = subprocess.run(["import", "-window", hex(window), "png:-"], env=self.env(),
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=60)
        if not done.stdout:
            return None
        try:
            return Image.open(io.BytesIO(done.stdout)).convert("RGB")
        except OSError:
            return None

    # -- Ardour -------------------------------------------------------------------------------

    def ardour_windows(self, ardour):
        return [(wid, title) for wid, pid, title in self.windows() if pid == ardour.proc.pid]

    def watch(self, ardour, doing):
        """Fails at once when Ardour has exited or printed an X error, saying what was being done."""
        errors = ardour.x_errors()
        if errors:
            time.sleep(0.5)  # the error's handler ends the process: say so when it has
            ended = "" if ardour.alive() else f" and {ardour.exit_text()}"
            self.shot("x-error")
            raise Failure(f"Ardour printed an X error{ended} {doing}: " + " | ".join(errors[:4])
                          + f" (log: {ardour.log_path})")
        if not ardour.alive():
            raise Failure(f"Ardour {ardour.exit_text()} {doing} (log: {ardour.log_path})")

    def wait(self, ardour, done, doing, timeout=WINDOW_TIMEOUT):
        """Until done() gives something true; Ardour's end, an X error or the time-out fail the run."""
        end = time.monotonic() + timeout
        while True:
            self.watch(ardour, doing)
            found = done()
            if found:
                return found
            if time.monotonic() > end:
                self.shot("hang")
                raise Failure(f"Ardour hangs {doing}: nothing changed within {timeout} s (log: {ardour.log_path})")
            time.sleep(0.05)

    def start(self, name, restores=False):
        ardour = Ardour(self, name)
        self.ardour = ardour
        doing = "while opening the session"

        def main_window():
            for wid, title in self.ardour_windows(ardour):
                if title.lstrip("*") == f"{SESSION} - Ardour":
                    return wid
            return None

        ardour.main = self.wait(ardour, main_window, doing, START_TIMEOUT)
        self.dismiss_notices(ardour)
        tool("wmctrl", "-i", "-r", hex(ardour.main), "-b", "add,maximized_vert,maximized_horz", env=self.env())
        self.show_mixer(ardour, restores)
        return ardour

    def dismiss_notices(self, ardour):
        """A notice Ardour may put over its window once the session is open (the engine's device
        changed, a plug-in's scan): its default button takes Return."""
        for wid, title in self.ardour_windows(ardour):
            if wid != ardour.main and not self.plugin_title(title):
                self.xdo("windowactivate", "--sync", str(wid))
                self.xdo("key", "--window", str(wid), "Return")

    def plugin_title(self, title):
        return any(title.startswith(track + ":") for track in self.tracks.values())

    def show_mixer(self, ardour, restores=False):
        """The mixer in Ardour's main window (its own key for it), and where each product's insert
        lies in its track's strip, found in the window's picture. With restores, the plug-in
        windows Ardour brings back with the session are closed first (they lie over the strips);
        self.restored names their products."""
        doing = "while showing the mixer"
        self.inserts = {}
        self.restored = set()
        pressed = [0.0]
        activate = [True]
        # The pointer away from the strips: an insert's tooltip lies over the next one.
        self.xdo("mousemove", str(SCREEN[0] // 2), str(SCREEN[1] - 5))

        def inserts_shown():
            if restores:
                back = [(p, self.plugin_window(ardour, p)) for p in self.products]
                back = [(p, w) for p, w in back if w is not None]
                for product, window in back:
                    self.restored.add(product)
                    tool("wmctrl", "-i", "-c", hex(window), env=self.env())
                if back:
                    activate[0] = True
                    return None
            # The focus goes back to the main window with it activated (again, once a window
            # over it has gone).
            if activate[0]:
                self.xdo("windowactivate", "--sync", str(ardour.main))
                activate[0] = False
            picture = self.grab(ardour.main)
            if picture is None:
                return None
            found = find_inserts(picture)
            if len(found) == len(self.products):
                return found
            # The key switches between the editor and the mixer, a session opens with the one it
            # was saved with, and the first key after the window is activated can go nowhere:
            # pressed again while no strip shows (a tooltip may hide an insert of the mixer).
            if not found and time.monotonic() - pressed[0] > MIXER_AGAIN:
                self.xdo("key", "alt+m")
                pressed[0] = time.monotonic()
            return None

        try:
            found = self.wait(ardour, inserts_shown, doing, START_TIMEOUT)
        except Failure:
            self.shot("mixer")
            raise
        geometry = self.window_geometry(ardour.main)
        # The strips stand in the session's order of tracks, left to right.
        for product, (x, y) in zip(self.products, found):
            self.inserts[product] = (geometry[0] + x, geometry[1] + y)
        self.shot("mixer")

    def window_geometry(self, window):
        """The window's place on the screen and size (xwininfo's absolute corner: the window
        manager's frame around it is not counted)."""
        out = tool("xwininfo", "-id", hex(window), env=self.env())
        values = {}
        for key, name in (("Absolute upper-left X", "x"), ("Absolute upper-left Y", "y"), ("Width", "w"), ("Height", "h")):
            m = re.search(rf"^\s*{key}:\s*(-?\d+)", out, re.MULTILINE)
            values[name] = int(m.group(1)) if m else 0
        return values["x"], values["y"], values["w"], values["h"]

    def plugin_window(self, ardour, product):
        prefix = self.tracks[product] + ":"
        for wid, title in self.ardour_windows(ardour):
            if title.startswith(prefix):
                return wid
        return None

    def open_editor(self, ardour, product, doing, painted=False):
        """A double click on the product's insert; returns its window once it is up (and painted)."""
        x, y = self.inserts[product]
        self.xdo("mousemove", str(x), str(y))
        clicked = [0.0]

        def window_up():
            found = self.plugin_window(ardour, product)
            # A double click the toolkit did not take as one opens nothing: the hand clicks
            # again a while later, as a user's would.
            if found is None and time.monotonic() - clicked[0] > CLICK_AGAIN:
                # Clicks closer to the last ones than the toolkit's triple-click time count on
                # from them (a triple click opens nothing).
                time.sleep(max(0.0, self.last_click + CLICK_GAP - time.monotonic()))
                self.xdo("click", "--repeat", "2", "--delay", "60", "1")
                clicked[0] = self.last_click = time.monotonic()
            return found

        window = self.wait(ardour, window_up, doing)
        if painted:
            self.wait(ardour, lambda: self.painted(window), doing)
        return window

    def painted(self, window):
        """The plug-in's part of the window (below Ardour's bar) shows a picture, not black."""
        picture = self.grab(window)
        if picture is None:
            return False
        width, height = picture.size
        if height < 120:
            return False
        part = picture.crop((0, 40, width, height)).resize((max(1, width // 8), max(1, (height - 40) // 8)))
        pixels = list(part.getdata())
        black = sum(1 for p in pixels if max(p) < 8)
        return black < 0.05 * len(pixels) and len(set(pixels)) > 50

    def close_editor(self, ardour, product, window, doing):
        """The close button's request (the window manager's, as the title bar's button sends it);
        returns once the window is gone."""
        tool("wmctrl", "-i", "-c", hex(window), env=self.env())
        self.wait(ardour, lambda: self.plugin_window(ardour, product) is None, doing)

    def hover(self, window):
        """The pointer across the editor, as a hand on its way to the close button passes it, and
        left resting inside."""
        x, y, width, height = self.window_geometry(window)
        for fx, fy in ((0.2, 0.3), (0.5, 0.5), (0.8, 0.4), (0.6, 0.7), (0.4, 0.2)):
            self.xdo("mousemove", str(x + int(width * fx)), str(y + int(height * fy)))
            time.sleep(0.1)

    def quit(self, ardour, doing):
        """Save, then quit with Ardour's own keys; Ardour must end within the time, cleanly. The
        first key after the window is activated can go nowhere: each is pressed again until it
        has done its work (the session file written, Ardour ended)."""
        session_file = os.path.join(self.session_dir, SESSION + ".ardour")
        before = os.stat(session_file).st_mtime_ns
        self.xdo("windowactivate", "--sync", str(ardour.main))
        pressed = [0.0]

        def saved():
            if os.stat(session_file).st_mtime_ns != before and not self.session_dirty(ardour):
                return True
            if time.monotonic() - pressed[0] > KEY_AGAIN:
                self.xdo("key", "ctrl+s")
                pressed[0] = time.monotonic()
            return False

        self.wait(ardour, saved, doing)
        end = time.monotonic() + QUIT_TIMEOUT
        pressed[0] = 0.0
        while ardour.alive() and time.monotonic() < end:
            if time.monotonic() - pressed[0] > KEY_AGAIN:
                self.xdo("key", "ctrl+q")
                pressed[0] = time.monotonic()
            time.sleep(0.1)
        errors = ardour.x_errors()
        if errors:
            raise Failure(f"Ardour printed an X error {doing}: " + " | ".join(errors[:4]) + f" (log: {ardour.log_path})")
        if ardour.alive():
            self.shot("quit-hang")
            raise Failure(f"Ardour hangs {doing}: still running {QUIT_TIMEOUT} s after its quit (log: {ardour.log_path})")
        if ardour.proc.returncode != 0:
            raise Failure(f"Ardour {ardour.exit_text()} {doing} (log: {ardour.log_path})")
        ardour.stop()

    def session_dirty(self, ardour):
        # Ardour marks an unsaved session with a star before its name in the window's title.
        return any(title.startswith("*") for _, title in self.ardour_windows(ardour))

    # -- the legs -----------------------------------------------------------------------------

    def cycles(self, ardour, product, count, pace):
        started = time.monotonic()
        slowest = 0.0
        for cycle in range(1, count + 1):
            where = f"{product}'s window, {pace} cycle {cycle} of {count}"
            opening = time.monotonic()
            window = self.open_editor(ardour, product, f"while opening {where}", painted=pace == "slow")
            slowest = max(slowest, time.monotonic() - opening)
            if pace == "slow":
                self.hover(window)
                # The editor left open a while, its timers and animations running.
                end = time.monotonic() + 1.0
                while time.monotonic() < end:
                    self.watch(ardour, f"with {where} open")
                    time.sleep(0.05)
            self.close_editor(ardour, product, window, f"while closing {where}")
            if pace == "slow":
                # The user's pause before the next one; Ardour's end or an X error still shows.
                end = time.monotonic() + 0.5
                while time.monotonic() < end:
                    self.watch(ardour, f"after closing {where}")
                    time.sleep(0.05)
        self.watch(ardour, f"after {count} {pace} cycles of {product}'s window")
        self.passed += 1
        print(f"PASS {product}: {count} {pace} cycles of its window opened and closed, "
              f"Ardour set to {self.args.behaviour} it on close ({time.monotonic() - started:.0f} s, "
              f"slowest open {slowest:.1f} s)", flush=True)

    def cycle_leg(self):
        ardour = self.start("ardour")
        for product in self.products:
            self.cycles(ardour, product, self.args.cycles, self.args.pace)
        self.quit(ardour, "while saving and quitting after the cycles")
        self.passed += 1
        print("PASS quit: Ardour saved and quit cleanly after every window's cycles", flush=True)

    def save_leg(self):
        """Saved with every editor open, reopened, saved again: the values are the ones saved."""
        ardour = self.start("ardour-save")
        # The open windows are moved below the strips' inserts, so that the next insert stays in reach.
        below = max(y for _, y in self.inserts.values()) + 60
        for index, product in enumerate(self.products):
            window = self.open_editor(ardour, product, f"while opening {product}'s window before the save", painted=True)
            tool("wmctrl", "-i", "-r", hex(window), "-e", f"0,{40 * index},{below + 20 * index},-1,-1", env=self.env())
            self.wait(ardour, lambda: self.window_geometry(window)[1] >= below, f"while moving {product}'s window")
        self.shot("saving")
        self.quit(ardour, "while saving and quitting with every window open")
        first = os.path.join(self.work, "logs", "saved-open.ardour")
        shutil.copy(os.path.join(self.session_dir, SESSION + ".ardour"), first)

        # Ardour brings back the windows that were open at the save: closed as they come.
        ardour = self.start("ardour-reopen", restores=True)
        print(f"NOTE reopen: Ardour brought back the windows of {len(self.restored)} of the "
              f"{len(self.products)} plug-ins with the session", flush=True)
        for product in self.products:
            window = self.plugin_window(ardour, product)
            if window is not None:
                self.close_editor(ardour, product, window, f"while closing {product}'s window reopened with the session")
            window = self.open_editor(ardour, product, f"while opening {product}'s window after the reopen", painted=True)
            self.close_editor(ardour, product, window, f"while closing {product}'s window after the reopen")
        self.quit(ardour, "while saving and quitting the reopened session")
        second = os.path.join(self.work, "logs", "saved-reopened.ardour")
        shutil.copy(os.path.join(self.session_dir, SESSION + ".ardour"), second)

        before, after = plugin_values(first), plugin_values(second)
        missing = sorted(p for p in self.products if p not in {k[0] for k in before})
        differ = [f"{k[0]} {k[1]} {before.get(k)} became {after.get(k)}"
                  for k in sorted(set(before) | set(after)) if before.get(k) != after.get(k)]
        if missing or differ:
            self.failed += 1
            print("FAIL reopen: " + ("; ".join(f"{p} has no saved values" for p in missing) + " " + "; ".join(differ[:8])).strip(),
                  flush=True)
        else:
            self.passed += 1
            print(f"PASS reopen: saved with every window open and reopened, the {len(before)} values of the "
                  f"{len(self.products)} plug-ins are the ones saved", flush=True)

    def run(self):
        self.prepare()
        self.make_session()
        first = 600 + sum(f"{self.args.behaviour}{self.args.pace}{self.args.leg}".encode() + "".join(self.products).encode()) % 50 * 4
        desktop = Desktop(self.args.xvfb, self.work, first)
        self.display = desktop.display
        try:
            desktop.start_wm(self.env())
            if self.args.leg == "save":
                self.save_leg()
            else:
                self.cycle_leg()
        finally:
            ardour = getattr(self, "ardour", None)
            if ardour is not None:
                ardour.stop()
            desktop.stop()


def is_fader_blue(p):
    """The fill of a strip's fader box (a gradient from about (80, 106, 144) to (56, 74, 100))."""
    r, g, b = p
    return 45 <= r <= 95 and 60 <= g <= 125 and 90 <= b <= 165 and b - r >= 35 and b > g + 10


def find_inserts(picture):
    """Where the plug-in inserts lie in the mixer's picture, left to right: the boxes drawn in a
    pre-fader insert's red, each over its strip's fader box (blue) a little below."""
    width, height = picture.size
    pixels = picture.load()

    def red(p):
        r, g, b = p
        return 70 <= r <= 170 and r > 1.6 * g and abs(g - b) <= 14

    runs = []
    for y in range(0, height, 2):
        x = 0
        while x < width:
            if red(pixels[x, y]):
                start = x
                while x < width and red(pixels[x, y]):
                    x += 1
                if x - start >= 40:
                    runs.append((y, start, x))
            x += 1
    boxes = []
    for y, x0, x1 in runs:
        for box in boxes:
            # The insert's name cuts its middle rows short: rows a few apart are one box.
            if box["y1"] >= y - 12 and min(box["x1"], x1) - max(box["x0"], x0) > 20:
                box.update(y1=y, x0=min(box["x0"], x0), x1=max(box["x1"], x1))
                break
        else:
            boxes.append({"y0": y, "y1": y, "x0": x0, "x1": x1})
    found = []
    for box in boxes:
        box_height, box_width = box["y1"] - box["y0"] + 2, box["x1"] - box["x0"]
        if not (8 <= box_height <= 32 and 40 <= box_width <= 220):
            continue
        cx = (box["x0"] + box["x1"]) // 2
        below = range(box["y1"] + 2, min(height, box["y1"] + 70))
        if any(is_fader_blue(pixels[cx, y]) for y in below):
            found.append((cx, (box["y0"] + box["y1"]) // 2))
    return sorted(found)


def plugin_values(session_file):
    """The plug-ins' parameter values an Ardour session file holds, by (plug-in, parameter)."""
    values = {}
    for node in ET.parse(session_file).getroot().iter("Processor"):
        if node.get("type") != "vst3":
            continue
        for control in node.iter("Controllable"):
            if control.get("parameter") is not None:
                values[(node.get("name"), control.get("name"))] = control.get("value")
    return values


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--bundle", action="append", required=True, help="a plug-in bundle (again for more)")
    parser.add_argument("--work", required=True)
    parser.add_argument("--leg", choices=("cycles", "save"), default="cycles")
    parser.add_argument("--behaviour", choices=sorted(BEHAVIOURS), default="destroy",
                        help="what Ardour does with a plug-in's window on close")
    parser.add_argument("--pace", choices=("quick", "slow"), default="quick")
    parser.add_argument("--cycles", type=int, default=10,
                        help=f"open/close cycles per window ({CYCLES_VARIABLE} in the environment overrides it)")
    parser.add_argument("--ardour", default="ardour")
    parser.add_argument("--ardour-lua", default="ardour7-lua")
    parser.add_argument("--xvfb", default="Xvfb")
    parser.add_argument("--dead-display", default=":4093", help="a display where no X server listens")
    args = parser.parse_args()
    if os.environ.get(CYCLES_VARIABLE, "").isdigit():
        args.cycles = int(os.environ[CYCLES_VARIABLE])
    for name in ("ardour", "ardour_lua", "xvfb"):
        setattr(args, name, shutil.which(getattr(args, name)) or getattr(args, name))
    for program in ("xdotool", "wmctrl", "openbox", "import", "xwininfo"):
        if shutil.which(program) is None:
            print(f"FAIL setup: {program} is missing (deps/debian-packages.txt installs it)")
            print("0 passed, 1 failed")
            return 1

    # ctest ends an entry that ran out of time with a signal: the processes started here go too.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    check = GuiCheck(args)
    sys.stdout = dawcheck.Tee(sys.stdout, os.path.join(check.work, "report.txt"))
    try:
        check.run()
    except (Failure, dawcheck.Failure) as fault:
        check.failed += 1
        print(f"FAIL {fault}", flush=True)
    print(f"{check.passed} passed, {check.failed} failed")
    return 0 if check.failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
