#!/usr/bin/env python3
"""Kortiva as a user sees it: the real program on a virtual X server (Xvfb) under a real window
manager (openbox, with Debian's default configuration), driven with the keyboard and the mouse
through xdotool and read back from screenshots (ImageMagick's import).

The server, the window manager and the program are started and stopped here. The mounts that the
drive check needs are made in a private mount namespace, so nothing outside sees them and none
outlives the test. On a failure the screenshot is saved in the output folder and the failing
check is named. Standard library only.
"""

import argparse
import ctypes
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SCREEN_WIDTH, SCREEN_HEIGHT = 1280, 1024
MAIN_TITLE = "Velmora  Auto-Drawing"
DIALOG_TITLE = "Velmora Pile Import [*.TXT]"
BOX_TITLE = "Kortiva"  # message boxes without a caption of their own show the program's title
TIMEOUT = 10.0
# The window manager's start, while the other tests keep every core busy, can take longer.
STARTUP_TIMEOUT = 60.0
POLL = 0.05
# Long enough for a window manager's focus change and the program's answer to it to arrive.
SETTLE = 1.0

# Openbox's default theme (Clearlooks, title layout NLIMC): the buttons' centres, in pixels to the
# left of the frame's right edge.
CLOSE_BUTTON = 11
ICONIFY_BUTTON = 43

# The dialog's client width and the places of its controls, in twips (left, top, width, height).
DIALOG_WIDTH_TWIPS = 6585
NAME_BOX = (120, 240, 1935, 285)
FILE_LIST = (120, 600, 1935, 2235)
DRIVE_LIST = (2160, 2520, 2655, 315)

# The main window's client area, large enough for the whole canvas below the menu bar.
MAIN_CLIENT = (660, 800)
CANVAS_BORDER = 2

# What the work folder holds besides the samples: a pile with a mistake in its fourth record, and
# a file the dialog must not list.
GOOD_RECORDS = "3,2,MMMMMM\n9,2,FFFFFF\n15,2,MF-MF-\n"
MISTAKE = GOOD_RECORDS + "21,two,MMMMMM\n27,2,------\n"
SAMPLES = ["EDGES.TXT", "FULLSET.TXT", "OFFCANVAS.TXT"]


class CheckFailed(Exception):
    pass


def die_with_parent():
    """Run in each child: ends it when this script ends, however it ends."""
    ctypes.CDLL("libc.so.6", use_errno=True).prctl(1, signal.SIGTERM)  # PR_SET_PDEATHSIG


class Image:
    """Pixels as RGB bytes, row after row."""

    def __init__(self, width, height, pixels):
        self.width, self.height, self.pixels = width, height, pixels

    @staticmethod
    def from_ppm(data):
        fields, at = [], 0
        while len(fields) < 4:
            match = re.compile(rb"\s*(#[^\n]*\n\s*)*(\S+)").match(data, at)
            fields.append(match.group(2))
            at = match.end()
        if fields[0] != b"P6" or fields[3] != b"255":
            raise ValueError("not an 8-bit PPM picture")
        width, height = int(fields[1]), int(fields[2])
        return Image(width, height, data[at + 1 : at + 1 + width * height * 3])

    def row(self, y, x=0, width=None):
        width = self.width - x if width is None else width
        start = (y * self.width + x) * 3
        return self.pixels[start : start + width * 3]

    def crop(self, x, y, width, height):
        if x < 0 or y < 0 or x + width > self.width or y + height > self.height:
            raise CheckFailed(f"{width}x{height}+{x}+{y} is not wholly on the screen")
        return Image(width, height, b"".join(self.row(y + r, x, width) for r in range(height)))

    def shows_at(self, picture, x, y):
        return all(
            self.row(y + r, x, picture.width) == picture.row(r) for r in range(picture.height)
        )

    def difference(self, other):
        """Empty when both are the same; else how many pixels differ and where the first is."""
        if (self.width, self.height) != (other.width, other.height):
            return f"{self.width}x{self.height} against {other.width}x{other.height}"
        differing, first = 0, None
        for y in range(self.height):
            mine, theirs = self.row(y), other.row(y)
            if mine == theirs:
                continue
            for x in range(self.width):
                if mine[3 * x : 3 * x + 3] != theirs[3 * x : 3 * x + 3]:
                    differing += 1
                    first = first or (x, y)
        return f"{differing} pixels differ, the first at {first}" if differing else ""

    def dark_rows(self):
        """The rows that hold a dark pixel (text), as bands of consecutive rows (top, bottom)."""
        bands = []
        for y in range(self.height):
            line = self.row(y)
            if any(max(line[i : i + 3]) < 128 for i in range(0, len(line), 3)):
                if bands and bands[-1][1] == y - 1:
                    bands[-1] = (bands[-1][0], y)
                else:
                    bands.append((y, y))
        return bands

    def without(self, x, y, width, height):
        """The same picture with a rectangle painted black: to compare all but that part."""
        rows = [bytearray(self.row(r)) for r in range(self.height)]
        for r in range(y, y + height):
            rows[r][3 * x : 3 * (x + width)] = bytes(3 * width)
        return Image(self.width, self.height, b"".join(bytes(row) for row in rows))


def load_picture(path):
    data = subprocess.run(
        ["convert", path, "-depth", "8", "ppm:-"], check=True, capture_output=True
    ).stdout
    return Image.from_ppm(data)


class Desktop:
    """A virtual X server of its own with openbox on it."""

    def __init__(self, output):
        self.output = output
        self.children = []
        read_end, write_end = os.pipe()
        self.children.append(
            subprocess.Popen(
                ["Xvfb", "-displayfd", str(write_end), "-nolisten", "tcp",
                 "-screen", "0", f"{SCREEN_WIDTH}x{SCREEN_HEIGHT}x24"],
                pass_fds=[write_end], preexec_fn=die_with_parent,
                stdout=subprocess.DEVNULL, stderr=open(os.path.join(output, "xvfb.log"), "w"),
            )
        )
        os.close(write_end)
        with os.fdopen(read_end) as announced:
            display = announced.readline().strip()
        if not display:
            raise CheckFailed("Xvfb did not start")
        self.env = dict(os.environ, DISPLAY=f":{display}", QT_QPA_PLATFORM="xcb")
        self.env.pop("XAUTHORITY", None)
        # Openbox has, rarely, ended at once with status 1 on a loaded machine; one more start
        # tells such a hiccup from a real fault, and its own words go into the failure.
        for attempt in (1, 2):
            try:
                self.start_window_manager(f"openbox-{attempt}.log")
                return
            except CheckFailed as error:
                if attempt == 2:
                    raise
                print(f"starting again after: {error}")

    def start_window_manager(self, log):
        openbox = self.start(["openbox", "--config-file", "/etc/xdg/openbox/rc.xml"], log)

        def managed():
            if openbox.poll() is not None:
                with open(os.path.join(self.output, log)) as said:
                    words = said.read().strip() or "nothing on its standard error"
                raise CheckFailed(f"openbox ended with status {openbox.returncode} before it "
                                  f"managed the screen: {words}")
            return "window id" in self.run("xprop", "-root", "_NET_SUPPORTING_WM_CHECK")

        self.wait_for(managed, "openbox to manage the screen", STARTUP_TIMEOUT)

    def start(self, command, log, **options):
        process = subprocess.Popen(
            command, env=self.env, preexec_fn=die_with_parent, stdout=subprocess.DEVNULL,
            stderr=open(os.path.join(self.output, log), "w"), **options,
        )
        self.children.append(process)
        return process

    def stop(self):
        for process in reversed(self.children):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(5)
                except subprocess.TimeoutExpired:
                    process.kill()

    def run(self, *command, check=True):
        result = subprocess.run(command, env=self.env, capture_output=True, text=True)
        if check and result.returncode != 0:
            raise CheckFailed(f"{' '.join(command)}: {result.stderr.strip()}")
        return result.stdout

    def wait_for(self, condition, what, timeout=TIMEOUT):
        deadline = time.monotonic() + timeout
        while True:
            result = condition()
            if result:
                return result
            if time.monotonic() > deadline:
                raise CheckFailed(f"gave up waiting for {what} after {timeout:.0f} s")
            time.sleep(POLL)

    def holds_for(self, condition, what, duration=SETTLE):
        deadline = time.monotonic() + duration
        while time.monotonic() < deadline:
            if not condition():
                raise CheckFailed(f"no longer {what}")
            time.sleep(POLL)

    # Windows, by their exact title.
    def windows(self, title, visible=True):
        pattern = "^" + re.escape(title) + "$"
        found = self.run(
            "xdotool", "search", *(["--onlyvisible"] if visible else []), "--name", pattern,
            check=False,
        )
        return [int(line) for line in found.split()]

    def window(self, title):
        return self.wait_for(lambda: self.windows(title), f'"{title}" to show')[0]

    def client_rect(self, window):
        info = self.run("xwininfo", "-id", str(window))
        value = lambda name: int(re.search(name + r":\s+(-?\d+)", info).group(1))
        return (value("Absolute upper-left X"), value("Absolute upper-left Y"),
                value("Width"), value("Height"))

    def frame_rect(self, window):
        """The window with the window manager's frame around it."""
        extents = self.run("xprop", "-id", str(window), "-notype", "_NET_FRAME_EXTENTS")
        left, right, top, bottom = (int(v) for v in re.findall(r"\d+", extents.split("=")[1]))
        x, y, width, height = self.client_rect(window)
        return x - left, y - top, width + left + right, height + top + bottom, top

    def state(self, window):
        found = re.search(r"window state: (\w+)", self.run("xprop", "-id", str(window), "WM_STATE"))
        return found.group(1) if found else "Withdrawn"

    def active(self):
        found = self.run("xdotool", "getactivewindow", check=False).split()
        return int(found[0]) if found else None

    def key(self, *keys):
        self.run("xdotool", "key", "--delay", "60", *keys)

    def type(self, text):
        self.run("xdotool", "type", "--delay", "30", text)

    def click(self, x, y, twice=False):
        repeat = ["--repeat", "2", "--delay", "80"] if twice else []
        self.run("xdotool", "mousemove", "--sync", str(x), str(y), "click", *repeat, "1")

    def drag(self, start, offset, steps=6):
        """Drags with the left button, in steps, as a hand does."""
        self.run("xdotool", "mousemove", "--sync", *map(str, start), "mousedown", "1")
        for step in range(1, steps + 1):
            x, y = (start[i] + offset[i] * step // steps for i in (0, 1))
            self.run("xdotool", "mousemove", "--sync", str(x), str(y))
        self.run("xdotool", "mouseup", "1")

    def park_pointer(self):
        """Moves the pointer to the screen's empty corner, where it makes no control hover."""
        self.run("xdotool", "mousemove", "--sync", str(SCREEN_WIDTH - 1), str(SCREEN_HEIGHT - 1))

    def title_button(self, window, offset):
        x, y, width, _, top = self.frame_rect(window)
        self.click(x + width - offset, y + top // 2)

    def screenshot(self):
        data = subprocess.run(
            ["import", "-window", "root", "-depth", "8", "ppm:-"],
            env=self.env, check=True, capture_output=True,
        ).stdout
        return Image.from_ppm(data)

    def steady_screenshot(self):
        """A screenshot once two in a row are the same: nothing is being painted."""
        shots = [self.screenshot()]

        def steady():
            shots.append(self.screenshot())
            return shots[-1].pixels == shots[-2].pixels

        self.wait_for(steady, "the screen to stop changing")
        return shots[-1]

    def save_screenshot(self, name):
        path = os.path.join(self.output, name)
        subprocess.run(["import", "-window", "root", path], env=self.env, check=False)
        return path


class Kortiva:
    """One run of the program, in the work folder."""

    def __init__(self, desktop, program, folder, canvas_size):
        self.desktop = desktop
        self.canvas_size = canvas_size
        self.process = desktop.start([program], "kortiva.log", cwd=folder)
        self.main = desktop.window(MAIN_TITLE)
        self.menu_height = None

    def ended(self, what):
        try:
            status = self.process.wait(TIMEOUT)
        except subprocess.TimeoutExpired:
            raise CheckFailed(f"{what} did not end the program")
        if status != 0:
            raise CheckFailed(f"{what} ended the program with status {status}")
        for title in (MAIN_TITLE, DIALOG_TITLE, BOX_TITLE):
            if self.desktop.windows(title, visible=False):
                raise CheckFailed(f'"{title}" is left behind')

    def enlarge(self):
        """Sizes the main window to show the whole canvas, its frame at the screen's corner."""
        desktop = self.desktop
        x, y, *_ = desktop.frame_rect(self.main)
        client_x, client_y, *_ = desktop.client_rect(self.main)
        desktop.run("xdotool", "windowsize", str(self.main), *map(str, MAIN_CLIENT))
        desktop.run("xdotool", "windowmove", str(self.main), str(client_x - x), str(client_y - y))
        desktop.wait_for(
            lambda: desktop.frame_rect(self.main)[:2] == (0, 0)
            and desktop.client_rect(self.main)[2:] == MAIN_CLIENT,
            "the main window to take its new size",
        )

    def find_canvas(self, help_canvas):
        """Finds the canvas below the menu bar by the help picture that fills it."""
        x, y, *_ = self.desktop.client_rect(self.main)
        shot = self.desktop.steady_screenshot()
        for menu_height in range(0, 100):
            if shot.shows_at(help_canvas, x + CANVAS_BORDER, y + menu_height + CANVAS_BORDER):
                self.menu_height = menu_height
                return
        raise CheckFailed("the main window does not show the help picture")

    def canvas(self):
        x, y, *_ = self.desktop.client_rect(self.main)
        return self.desktop.screenshot().crop(x + CANVAS_BORDER, y + self.menu_height + CANVAS_BORDER,
                         *self.canvas_size)

    def wait_for_canvas(self, expected, what):
        def shows():
            try:
                return self.canvas().pixels == expected.pixels
            except CheckFailed:
                return False  # openbox still slides the restored window into place

        try:
            self.desktop.wait_for(shows, what)
        except CheckFailed:
            raise CheckFailed(f"the canvas does not show {what}: "
                              f"{self.canvas().difference(expected)}")

    def click_main(self):
        """A click on the canvas, well away from where the dialog stands."""
        x, y, *_ = self.desktop.client_rect(self.main)
        self.desktop.click(x + 100, y + self.menu_height + 100)


class Dialog:
    """The import dialog on the screen: where its controls are."""

    def __init__(self, desktop):
        self.desktop = desktop
        self.window = desktop.window(DIALOG_TITLE)

    def rect(self, twips):
        x, y, width, _ = self.desktop.client_rect(self.window)
        scale = width / DIALOG_WIDTH_TWIPS
        left, top, w, h = (round(v * scale) for v in twips)
        return x + left, y + top, w, h

    def centre(self, twips):
        x, y, width, height = self.rect(twips)
        return x + width // 2, y + height // 2

    def client(self, shot):
        return shot.crop(*self.desktop.client_rect(self.window))

    def listed_rows(self, shot):
        """The text rows of the file list, inside its border, in screen rows."""
        x, y, width, height = self.rect(FILE_LIST)
        inset = 3
        inside = shot.crop(x + inset, y + inset, width - 2 * inset, height - 2 * inset)
        return [(y + inset + top, y + inset + bottom) for top, bottom in inside.dark_rows()]

    def type_name(self, name):
        self.desktop.click(*self.centre(NAME_BOX))
        self.desktop.key("ctrl+a")
        self.desktop.type(name)

    def shown(self):
        return self.window in self.desktop.windows(DIALOG_TITLE)

    def hidden(self):
        return not self.desktop.windows(DIALOG_TITLE)

    def centring_error(self):
        """How far the frame's centre is from the screen's, in pixels (x, y)."""
        x, y, width, height, _ = self.desktop.frame_rect(self.window)
        return abs(x + width / 2 - SCREEN_WIDTH / 2), abs(y + height / 2 - SCREEN_HEIGHT / 2)


def open_dialog(desktop):
    desktop.key("alt+f", "o")
    dialog = Dialog(desktop)
    desktop.wait_for(lambda: desktop.active() == dialog.window, "the dialog to become active")
    return dialog


class Checks:
    """The checks in the order a new user tries things; each leaves the program as the next one
    expects it."""

    def __init__(self, args, desktop, work):
        self.args = args
        self.desktop = desktop
        self.work = work
        self.expected = {name: self.expected_canvas(os.path.join(work, name)) for name in SAMPLES}
        self.canvas_size = (self.expected["EDGES.TXT"].width, self.expected["EDGES.TXT"].height)
        with open(os.path.join(args.output, "GOOD-RECORDS.TXT"), "w") as good:
            good.write(GOOD_RECORDS)
        self.expected["MISTAKE.TXT"] = self.expected_canvas(good.name)
        help_picture = load_picture(os.path.join(work, "VelmoraHelp.gif"))
        self.help_canvas = help_picture.crop(0, 0, *self.canvas_size)
        self.program = None
        self.dialog = None
        self.rows = None
        self.fresh_dialog = None

    def expected_canvas(self, pile):
        """The picture that the import draws for the pile file; made here and nowhere else."""
        picture = os.path.join(self.args.output, os.path.basename(pile) + ".expected.png")
        subprocess.run([self.args.pile, "render", pile, "-o", picture], check=True)
        return load_picture(picture)

    def start_program(self):
        self.program = Kortiva(self.desktop, self.args.program, self.work, self.canvas_size)

    def run(self, gone_drive):
        self.start_program()
        self.start_shows_help()
        self.open_shows_the_dialog()
        self.import_by_name()
        self.import_by_double_click()
        self.import_with_a_mistake()
        self.click_on_main_window()
        self.window_manager_keeps_the_drawing()
        self.close_box_discards_the_dialog()
        self.minimised_dialog_comes_back()
        if gone_drive:
            self.drive_that_cannot_be_entered(gone_drive)
        else:
            print("skipped: a drive that cannot be entered (no mount namespace to make one in)")
        self.keyboard_only_import()
        self.exit_ends_the_program()
        self.start_program()
        self.close_box_ends_the_program()

    def start_shows_help(self):
        with check("at start the help picture shows and the dialog does not"):
            if self.desktop.windows(DIALOG_TITLE):
                raise CheckFailed("the dialog shows at start")
            self.program.enlarge()
            self.program.find_canvas(self.help_canvas)

    def open_shows_the_dialog(self):
        desktop = self.desktop
        with check("Alt+F, O shows the dialog centred, listing the pile files"):
            self.dialog = open_dialog(desktop)
            error = self.dialog.centring_error()
            # The dialog centres itself before its first showing, with the frame that the main
            # window has; openbox gives a fixed window a thinner bottom edge, 4 pixels less.
            if max(error) > 3:
                raise CheckFailed(f"the dialog is off the screen's centre by {error} pixels")
            desktop.park_pointer()
            first_look = desktop.steady_screenshot()
            self.rows = self.dialog.listed_rows(first_look)
            if len(self.rows) != len(SAMPLES) + 1:
                raise CheckFailed(
                    f"the file list shows {len(self.rows)} rows of text, not {len(SAMPLES) + 1}")
            self.fresh_dialog = self.dialog.client(first_look)

    def import_by_name(self):
        with check("a name typed in the name box and Enter import that file"):
            self.dialog.type_name("FULLSET.TXT")
            self.desktop.key("Return")
            self.desktop.wait_for(self.dialog.hidden, "the dialog to hide")
            self.program.wait_for_canvas(self.expected["FULLSET.TXT"], "FULLSET.TXT")

    def import_by_double_click(self):
        desktop = self.desktop
        with check("a double-click on the first file imports it"):
            self.dialog = open_dialog(desktop)
            top, bottom = self.rows[0]
            x, _ = self.dialog.centre(FILE_LIST)
            desktop.click(x, (top + bottom) // 2, twice=True)
            desktop.wait_for(self.dialog.hidden, "the dialog to hide")
            self.program.wait_for_canvas(self.expected["EDGES.TXT"], "EDGES.TXT, the first file")

    def import_with_a_mistake(self):
        desktop = self.desktop
        with check("a mistake shows one INPUT FILE ERROR box; the dialog hides, earlier tiles stay"):
            self.dialog = open_dialog(desktop)
            self.dialog.type_name("MISTAKE.TXT")
            desktop.key("Return")
            boxes = desktop.wait_for(lambda: desktop.windows(BOX_TITLE), "the error box")
            if len(boxes) != 1:
                raise CheckFailed(f"{len(boxes)} boxes")
            desktop.wait_for(lambda: desktop.active() == boxes[0], "the box to take the focus")
            desktop.key("Return")
            desktop.wait_for(lambda: not desktop.windows(BOX_TITLE), "the box to close")
            desktop.wait_for(self.dialog.hidden, "the dialog to hide")
            self.program.wait_for_canvas(self.expected["MISTAKE.TXT"],
                                         "the three tiles before the mistake")

    def click_on_main_window(self):
        with check("a click on the main window hides the dialog"):
            self.dialog = open_dialog(self.desktop)
            self.program.click_main()
            self.desktop.wait_for(self.dialog.hidden, "the dialog to hide")
            self.program.wait_for_canvas(self.expected["MISTAKE.TXT"], "the drawing as it was")

    def window_manager_keeps_the_drawing(self):
        desktop = self.desktop
        program = self.program
        drawing = self.expected["MISTAKE.TXT"]
        with check("minimising and restoring, covering and uncovering keep the drawing; &? shows help"):
            desktop.title_button(program.main, ICONIFY_BUTTON)
            desktop.wait_for(lambda: desktop.state(program.main) == "Iconic",
                             "the window to minimise")
            desktop.run("xdotool", "windowactivate", str(program.main))
            desktop.wait_for(lambda: desktop.state(program.main) == "Normal",
                             "the window to restore")
            program.wait_for_canvas(drawing, "the drawing after restoring")

            cover = desktop.start(
                ["xmessage", "-geometry", "%dx%d+0+0" % (MAIN_CLIENT[0] + 40, MAIN_CLIENT[1] + 40),
                 "covering the canvas"], "xmessage.log")
            desktop.wait_for(lambda: program.canvas().pixels != drawing.pixels,
                             "the canvas to be covered")
            cover.terminate()
            cover.wait()
            program.wait_for_canvas(drawing, "the drawing after uncovering")

            desktop.run("xdotool", "windowactivate", "--sync", str(program.main))
            desktop.key("alt+question")
            program.wait_for_canvas(self.help_canvas, "the help picture")

    def close_box_discards_the_dialog(self):
        desktop = self.desktop
        with check("the close box discards the dialog; Open shows it fresh and centred"):
            dialog = open_dialog(desktop)
            dialog.type_name("CHANGED.TXT")
            x, y, width, _, top = desktop.frame_rect(dialog.window)
            desktop.drag((x + width // 3, y + top // 2), (90, 70))
            desktop.wait_for(lambda: desktop.frame_rect(dialog.window)[0] == x + 90,
                             "the dialog to move")
            desktop.title_button(dialog.window, CLOSE_BUTTON)
            desktop.wait_for(lambda: not desktop.windows(DIALOG_TITLE), "the dialog to close")
            self.dialog = dialog = open_dialog(desktop)
            error = dialog.centring_error()
            if max(error) > 3:
                raise CheckFailed(f"the fresh dialog is off the screen's centre by {error} pixels")
            desktop.park_pointer()
            difference = dialog.client(desktop.steady_screenshot()).difference(self.fresh_dialog)
            if difference:
                raise CheckFailed(f"the fresh dialog does not look as at start: {difference}")

    def minimised_dialog_comes_back(self):
        desktop = self.desktop
        with check("a dialog minimised with the window manager's button comes back on Open"):
            desktop.title_button(self.dialog.window, ICONIFY_BUTTON)
            desktop.wait_for(self.dialog.hidden, "the dialog to minimise")
            self.dialog = open_dialog(desktop)
            if desktop.state(self.dialog.window) != "Normal":
                raise CheckFailed(f"the dialog is {desktop.state(self.dialog.window)}")

    def drive_that_cannot_be_entered(self, gone_drive):
        desktop = self.desktop
        dialog = self.dialog
        with check("a drive that cannot be entered: one ERROR box, and the dialog stays as it was"):
            desktop.park_pointer()
            before = desktop.steady_screenshot()
            subprocess.run(["umount", gone_drive], check=True)
            os.rmdir(gone_drive)
            # The drive list has the focus, on the work folder's drive; the next drive is gone.
            desktop.key("Down")
            boxes = desktop.wait_for(lambda: desktop.windows(BOX_TITLE), "the ERROR box")
            desktop.wait_for(lambda: desktop.active() == boxes[0], "the box to take the focus")
            if len(desktop.windows(BOX_TITLE)) != 1:
                raise CheckFailed("more than one box")
            desktop.key("Return")
            desktop.wait_for(lambda: not desktop.windows(BOX_TITLE), "the box to close")
            desktop.holds_for(lambda: dialog.shown() and desktop.active() == dialog.window,
                              "shown and active")
            after = desktop.steady_screenshot()
            drive = dialog.rect(DRIVE_LIST)
            x, y, *_ = desktop.client_rect(dialog.window)
            drive = (drive[0] - x, drive[1] - y, drive[2], drive[3])
            difference = dialog.client(after).without(*drive).difference(
                dialog.client(before).without(*drive))
            if difference:
                raise CheckFailed(f"the dialog changed beside the drive list: {difference}")
            if not dialog.client(after).difference(dialog.client(before)):
                raise CheckFailed("the drive list does not show the drive just chosen")

    def keyboard_only_import(self):
        desktop = self.desktop
        with check("keyboard only: Alt+F, O, Tab, Down, Enter imports the first file"):
            self.program.click_main()
            desktop.wait_for(self.dialog.hidden, "the dialog to hide")
            self.dialog = open_dialog(desktop)
            # The focus is on the drive list, where the dialog left it; Tab goes on to the files.
            desktop.key("Tab", "Down", "Return")
            desktop.wait_for(self.dialog.hidden, "the dialog to hide")
            self.program.wait_for_canvas(self.expected["EDGES.TXT"], "EDGES.TXT, the first file")

    def exit_ends_the_program(self):
        with check("&Exit ends the program with status 0 and leaves no window"):
            self.desktop.key("alt+f", "e")
            self.program.ended("&Exit")

    def close_box_ends_the_program(self):
        with check("closing the main window while the dialog shows ends the program likewise"):
            open_dialog(self.desktop)
            self.desktop.title_button(self.program.main, CLOSE_BUTTON)
            self.program.ended("the main window's close box")


CURRENT = {}


class check:
    """Names a check: says when it passed, and on a failure saves the screen and says which."""

    def __init__(self, name):
        self.name = name

    def __enter__(self):
        self.started = time.monotonic()

    def __exit__(self, kind, error, trace):
        if kind is None:
            print(f"ok   {self.name} ({time.monotonic() - self.started:.1f} s)")
            return False
        slug = re.sub(r"[^a-z0-9]+", "-", self.name.lower()).strip("-")[:60]
        shot = CURRENT["desktop"].save_screenshot(f"failed-{slug}.png")
        print(f"FAIL {self.name}: {error}\n     screen saved as {shot}")
        raise SystemExit(1)


def make_work_folder(args, root):
    """The samples, the help picture and a pile with a mistake, on a drive of their own when a
    private mount namespace lets the test mount one, beside a drive it can take away later. The
    drives get short names, which the drive list shows whole."""
    mounted = os.environ.get("KORTIVA_E2E_NAMESPACE") == "1"
    if mounted:
        mount("/mnt")
        work, gone = "/mnt/a", "/mnt/b"
        for point in (work, gone):
            os.mkdir(point)
            mount(point)
    else:
        work, gone = os.path.join(root, "work"), None
        os.mkdir(work)
    for name in SAMPLES + ["VelmoraHelp.gif"]:
        shutil.copy(os.path.join(args.assets, name), work)
    with open(os.path.join(work, "MISTAKE.TXT"), "w") as pile:
        pile.write(MISTAKE)
    with open(os.path.join(work, "notes.dat"), "w") as other:
        other.write("not a pile file\n")
    return work, gone


def mount(point):
    subprocess.run(["mount", "-t", "tmpfs", "-o", "size=8m", "kortiva-e2e", point], check=True)


def enter_private_mount_namespace():
    """Runs this script again in a mount namespace of its own (as root, or as a user mapped to
    root in a user namespace of its own), when the system allows one."""
    if os.environ.get("KORTIVA_E2E_NAMESPACE"):
        return
    command = ["unshare", "--mount", "--propagation", "private"]
    if os.geteuid() != 0:
        command[1:1] = ["--user", "--map-root-user"]
    if subprocess.run(command + ["true"], capture_output=True).returncode != 0:
        os.environ["KORTIVA_E2E_NAMESPACE"] = "0"
        return
    os.environ["KORTIVA_E2E_NAMESPACE"] = "1"
    os.execvp(command[0], command + [sys.executable] + sys.argv)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program", required=True, help="the kortiva executable")
    parser.add_argument("--pile", required=True, help="kortiva-pile, which draws a pile's canvas")
    parser.add_argument("--assets", required=True, help="the folder of the samples and help picture")
    parser.add_argument("--output", required=True, help="where pictures and logs go")
    args = parser.parse_args()
    enter_private_mount_namespace()

    shutil.rmtree(args.output, ignore_errors=True)
    os.makedirs(args.output)
    started = time.monotonic()
    root = tempfile.mkdtemp(prefix="kortiva-e2e-")
    desktop = None
    try:
        work, gone = make_work_folder(args, root)
        desktop = Desktop(args.output)
        CURRENT["desktop"] = desktop
        Checks(args, desktop, work).run(gone)
    finally:
        if desktop:
            desktop.stop()
        shutil.rmtree(root, ignore_errors=True)
    print(f"all checks passed in {time.monotonic() - started:.0f} s")


if __name__ == "__main__":
    main()
