"""Window sessions: games run in a real window on an X server (Xvfb), with
input posted through the server (xdotool) and the window read back from the
server (xwd). Run by run.sh, which starts the server and sets DISPLAY."""
import contextlib
import os
import struct
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "game"))
import gamekit  # noqa: E402

CAPTION = "Window session test"

# A room of 320 x 240 on dark blue with a red square, reporting input.
SCENE_STEP = r'''
if (step_count == 5) show_debug_message("ready");
step_count += 1;
if (keyboard_check_pressed(vk_space)) show_debug_message("key space");
if (mouse_check_button_pressed(mb_left))
  show_debug_message("click " + string(mouse_x) + " " + string(mouse_y));
if (keyboard_check_pressed(ord("F"))) {
  window_set_fullscreen(!window_get_fullscreen());
  show_debug_message("fullscreen " + string(window_get_fullscreen()));
}
'''
SCENE_DRAW = r'''
draw_set_color(c_red);
draw_rectangle(40, 40, 119, 119, false);
'''
MESSAGE_STEP = r'''
step_count += 1;
if (step_count == 5) {
  show_debug_message("asking");
  show_message("Press Enter");
  show_debug_message("answered message");
  show_debug_message("question " + string(show_question("Yes or no?")));
  game_end();
}
'''

# The high-score window: the player types a name at the rank reached.
SCORE_STEP = r'''
step_count += 1;
if (step_count == 5) {
  highscore_clear();
  highscore_add("Ann", 900);
  show_debug_message("scoring");
  highscore_show(500);
  show_debug_message("named " + highscore_name(2) + " " + string(highscore_value(2)));
  game_end();
}
'''


# A video in the game window (two seconds red, then one second green), and
# a text splash in a window of its own, ended with Escape.
VIDEO_STEP = r'''
step_count += 1;
if (step_count == 5) {
  show_debug_message("playing");
  var t; t = current_time;
  show_video("project/clip.y4m", true, false);
  show_debug_message("played " + string(step_count) + " " + string(current_time - t));
  splash_set_main(false); splash_set_caption("Own splash"); splash_set_size(200, 100);
  splash_set_color(c_lime); splash_set_interrupt(false); splash_set_cursor(false);
  show_debug_message("own window");
  splash_show_text("project/words.txt", 0);
  show_debug_message("own window closed");
  game_end();
}
'''


def y4m_of(width, height, colours):
    """An uncompressed video, 8 pictures a second, full-range YUV colours."""
    data = bytearray(b"YUV4MPEG2 W%d H%d F8:1 Ip A1:1 C420jpeg\n" % (width, height))
    for y, u, v in colours:
        data += b"FRAME\n" + bytes([y]) * (width * height)
        data += bytes([u]) * (width * height // 4) + bytes([v]) * (width * height // 4)
    return bytes(data)


def near(colour, expected, tolerance=24):
    return all(abs(a - b) <= tolerance for a, b in zip(colour, expected))


def scene_project(objects, settings=None):
    files = gamekit.minimal_project(objects, settings=settings or {})
    files["rooms/room0.json"].update({
        "width": 320, "height": 240, "speed": 60, "caption": CAPTION,
        "color": 0x401000, "show_color": True})
    return files


def wait_for(proc, lines, text, timeout=20):
    """Reads the game's standard output until a line contains text."""
    end = time.time() + timeout
    while time.time() < end:
        line = proc.stdout.readline()
        if not line:
            if proc.poll() is not None:
                raise AssertionError("the game ended before %r: %s" % (text, lines))
            continue
        lines.append(line.decode().rstrip("\n"))
        if text in lines[-1]:
            return lines[-1]
    raise AssertionError("no %r within %d s: %s" % (text, timeout, lines))


def xdotool(*args):
    return subprocess.run(["xdotool"] + list(args), capture_output=True, text=True,
                          timeout=20).stdout.strip()


def window_id():
    for _ in range(100):
        found = xdotool("search", "--name", CAPTION).split()
        if found:
            return found[-1]
        time.sleep(0.1)
    raise AssertionError("no window titled %r" % CAPTION)


def grab(window):
    """The window's pixels through the X server: (width, height, pixel(x, y))
    with pixel giving (r, g, b)."""
    data = subprocess.run(["xwd", "-silent", "-id", window], capture_output=True,
                          timeout=20).stdout
    header = struct.unpack(">25I", data[:100])
    header_size, width, height = header[0], header[4], header[5]
    bytes_per_line, ncolors = header[12], header[19]
    bits_per_pixel = header[11]
    assert bits_per_pixel == 32, bits_per_pixel
    pixels = data[header_size + ncolors * 12:]
    little = header[7] == 0  # byte order LSBFirst

    def pixel(x, y):
        raw = pixels[y * bytes_per_line + x * 4:y * bytes_per_line + x * 4 + 4]
        b, g, r = (raw[0], raw[1], raw[2]) if little else (raw[3], raw[2], raw[1])
        return r, g, b
    return width, height, pixel


def grab_visible(timeout=10):
    """grab() of the viewable window with the test caption (a window found
    by its name alone may be one that is not shown)."""
    end = time.time() + timeout
    while True:
        found = xdotool("search", "--onlyvisible", "--name", CAPTION).split()
        try:
            if found:
                return grab(found[-1])
        except struct.error:
            pass
        if time.time() > end:
            raise AssertionError("no viewable window titled %r" % CAPTION)
        time.sleep(0.1)


def grab_when_shown(window, timeout=10):
    """grab() once the window is mapped (a new window is found by its name
    a moment before it shows)."""
    end = time.time() + timeout
    while True:
        try:
            return grab(window)
        except struct.error:
            if time.time() > end:
                raise
            time.sleep(0.1)


def wait_for_size(window, expected, timeout=10):
    """The window's size once it is `expected`, or its last size."""
    end = time.time() + timeout
    while True:
        geometry = xdotool("getwindowgeometry", window).split()
        size = tuple(int(v) for v in geometry[-1].split("x"))
        if size == expected or time.time() > end:
            return size
        time.sleep(0.1)


class Session:
    """A packed game running in a window of the X server."""

    def __init__(self, project, env=None):
        self.project = project
        code, _, err = project.pack()
        assert code == 0, err
        full_env = dict(os.environ)
        for name in ("VEXLO_HEADLESS", "VEXLO_FAST", "VEXLO_MAX_STEPS"):
            full_env.pop(name, None)
        full_env["SDL_VIDEODRIVER"] = "x11"
        full_env.update(env or {})
        self.proc = subprocess.Popen([project.game], stdout=subprocess.PIPE,
                                     stderr=subprocess.PIPE, env=full_env, cwd=project.dir)
        self.lines = []

    def wait_for(self, text, timeout=20):
        return wait_for(self.proc, self.lines, text, timeout)

    def finish(self, timeout=20):
        try:
            out, err = self.proc.communicate(timeout=timeout)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            raise AssertionError("the game did not end: %s" % self.lines)
        self.lines += out.decode().splitlines()
        return self.proc.returncode, err.decode()

    def kill(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()


@contextlib.contextmanager
def dialog_session(step, marker, own_settings=False):
    """Runs a game whose object has the step event step until it prints
    marker (its dialog is up), makes the window active and yields the session
    and the window; own_settings gives the game a settings store of its own."""
    objects = {"obj": {"create": "step_count = 0;", "step": step}}
    with gamekit.Project(scene_project(objects)) as project:
        env = {"XDG_CONFIG_HOME": os.path.join(project.dir, "config")} if own_settings else None
        session = Session(project, env=env)
        try:
            session.wait_for(marker)
            window = window_id()
            time.sleep(0.5)
            xdotool("windowactivate", "--sync", window)
            yield session, window
        finally:
            session.kill()


class WindowSession(unittest.TestCase):
    def test_scene_draws_takes_input_and_closes(self):
        objects = {"obj": {"create": "step_count = 0;", "step": SCENE_STEP, "draw": SCENE_DRAW}}
        with gamekit.Project(scene_project(objects, {"sizeable": True})) as project:
            session = Session(project)
            try:
                session.wait_for("ready")
                window = window_id()
                time.sleep(0.3)
                width, height, pixel = grab(window)
                self.assertEqual((width, height), (320, 240))
                self.assertEqual(pixel(80, 80), (255, 0, 0))        # the red square
                self.assertEqual(pixel(200, 200), (0, 0x10, 0x40))  # the background colour
                self.assertEqual(pixel(39, 39), (0, 0x10, 0x40))
                xdotool("windowactivate", "--sync", window)
                xdotool("key", "--window", window, "space")
                session.wait_for("key space")
                xdotool("mousemove", "--window", window, "100", "60")
                xdotool("click", "1")
                self.assertEqual(session.wait_for("click"), "click 100 60")
                xdotool("key", "--window", window, "f")
                session.wait_for("fullscreen 1")
                time.sleep(0.5)
                width, height, pixel = grab(window)
                self.assertEqual((width, height), (1024, 768))
                # The region stays at its scale, centred, on the window colour.
                self.assertEqual(pixel(352 + 80, 264 + 80), (255, 0, 0))
                self.assertEqual(pixel(10, 10), (255, 255, 255))
                xdotool("key", "--window", window, "f")
                session.wait_for("fullscreen 0")
                time.sleep(0.3)
                width, height, pixel = grab(window)
                self.assertEqual((width, height), (320, 240))
                self.assertEqual(pixel(80, 80), (255, 0, 0))
                # F4 switches full screen both ways (the game's setting is on).
                for expected in ((1024, 768), (320, 240)):
                    xdotool("key", "--window", window, "F4")
                    self.assertEqual(wait_for_size(window, expected), expected)
                # A sizeable window keeps the region at its scale, centred.
                xdotool("windowsize", "--sync", window, "640", "480")
                time.sleep(0.5)
                width, height, pixel = grab(window)
                self.assertEqual((width, height), (640, 480))
                self.assertEqual(pixel(160 + 80, 120 + 80), (255, 0, 0))
                self.assertEqual(pixel(10, 10), (255, 255, 255))
                # The close button: the window manager asks the game to close.
                subprocess.run(["wmctrl", "-i", "-c", window], timeout=20, check=True)
                code, err = session.finish()
                self.assertEqual(code, 0, err)
                self.assertNotIn("Assertion", err)
            finally:
                session.kill()

    def test_loading_window_with_progress_bar(self):
        bar_back = gamekit.png_of(100, 8, lambda x, y: (0, 0, 255, 255))
        bar_front = gamekit.png_of(100, 8, lambda x, y: (0, 255, 0, 255))
        settings = {"show_progress_bar": True, "bar_back_image": "bar_back.png",
                    "bar_front_image": "bar_front.png"}
        objects = {"obj": {"create": "step_count = 0;", "step": SCENE_STEP, "draw": SCENE_DRAW}}
        files = scene_project(objects, settings)
        files["bar_back.png"] = bar_back
        files["bar_front.png"] = bar_front
        with gamekit.Project(files) as project:
            session = Session(project, {"VEXLO_MAX_STEPS": "120"})
            try:
                session.wait_for("ready")
                time.sleep(0.2)
                _, _, pixel = grab(window_id())
                self.assertEqual(pixel(80, 80), (255, 0, 0))
                code, err = session.finish()
                self.assertEqual(code, 0, err)
            finally:
                session.kill()

    def test_message_and_question_answered_with_enter(self):
        with dialog_session(MESSAGE_STEP, "asking") as (session, window):
            xdotool("key", "--window", window, "Return")
            session.wait_for("answered message")
            time.sleep(0.5)
            xdotool("key", "--window", window, "Return")
            self.assertEqual(session.wait_for("question"), "question 1")
            code, err = session.finish()
            self.assertEqual(code, 0, err)

    def test_translucent_message_is_blended_with_the_game_frame(self):
        step = MESSAGE_STEP.replace('show_message("Press Enter");',
                                    'message_alpha(0.5); show_message("Press Enter");')
        with dialog_session(step, "asking") as (session, window):
            width, height, pixel = grab_visible()
            # Half of the box's face (240, 240, 240) over the room colour.
            blend = (120, 128, 152)
            found = any(near(pixel(x, y), blend, 8) for y in range(0, height, 2)
                        for x in range(0, width, 2))
            self.assertTrue(found, "no blended pixel")
            # The game's last frame stays visible around the box.
            self.assertTrue(near(pixel(4, 4), (0, 0x10, 0x40)), pixel(4, 4))

    def test_highscore_window_takes_a_typed_name(self):
        with dialog_session(SCORE_STEP, "scoring", own_settings=True) as (session, window):
            xdotool("type", "--window", window, "Zed")
            xdotool("key", "--window", window, "BackSpace")
            xdotool("type", "--window", window, "e")
            xdotool("key", "--window", window, "Return")
            self.assertEqual(session.wait_for("named"), "named Zee 500")
            code, err = session.finish()
            self.assertEqual(code, 0, err)

    def test_video_and_splash_in_its_own_window(self):
        objects = {"obj": {"create": "step_count = 0;", "step": VIDEO_STEP, "draw": SCENE_DRAW}}
        files = scene_project(objects)
        red, green = (76, 85, 255), (150, 44, 21)
        files["clip.y4m"] = y4m_of(64, 48, [red] * 16 + [green] * 8)
        files["words.txt"] = "A splash of its own"
        with gamekit.Project(files) as project:
            session = Session(project)
            try:
                session.wait_for("playing")
                window = window_id()
                time.sleep(0.8)
                _, _, pixel = grab(window)
                # Full: the picture fills the window, the game's square is gone.
                self.assertTrue(near(pixel(80, 80), (255, 0, 0)), pixel(80, 80))
                self.assertTrue(near(pixel(300, 220), (255, 0, 0)), pixel(300, 220))
                time.sleep(1.6)
                _, _, pixel = grab(window)
                self.assertTrue(near(pixel(160, 120), (0, 255, 0)), pixel(160, 120))
                played = session.wait_for("played").split()
                # The game did not step meanwhile; the video took its 3 s.
                self.assertEqual(played[1], "5")
                self.assertGreater(int(played[2]), 2800)
                session.wait_for("own window")
                found = []
                for _ in range(100):
                    found = xdotool("search", "--name", "Own splash").split()
                    if found:
                        break
                    time.sleep(0.1)
                self.assertTrue(found, "no window of its own")
                own = found[-1]
                time.sleep(0.5)
                width, height, pixel = grab_when_shown(own)
                self.assertEqual((width, height), (200, 100))
                self.assertEqual(pixel(5, 5), (0, 255, 0))
                xdotool("windowactivate", "--sync", own)
                xdotool("key", "--window", own, "Escape")
                session.wait_for("own window closed")
                code, err = session.finish()
                self.assertEqual(code, 0, err)
            finally:
                session.kill()

    def test_example_game_runs_in_a_window(self):
        example = os.path.join(gamekit.EXAMPLES, "showcase")
        for name, env in (("GLX", {}), ("EGL", {"SDL_VIDEO_X11_FORCE_EGL": "1"})):
            with self.subTest(name), gamekit.Project(copy_from=example) as project:
                session = Session(project, dict(env, VEXLO_MAX_STEPS="200"))
                try:
                    code, err = session.finish(timeout=60)
                    self.assertEqual(code, 0, err)
                    self.assertNotIn("Assertion", err)
                    self.assertTrue(any("bounce" in line for line in session.lines), session.lines)
                finally:
                    session.kill()


if __name__ == "__main__":
    unittest.main(verbosity=2)
