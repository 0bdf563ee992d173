"""Libraries a game may never need are opened on first use: a running game
that uses no sound, run-time font, image file or setting has none of them
mapped, and one that uses each has exactly those it used."""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gamekit  # noqa: E402

# The file name a library is mapped under, for each library opened on use.
LAZY = {
    "openal": "libopenal.so.1",
    "sndfile": "libsndfile.so.1",
    "fluidsynth": "libfluidsynth.so.3",
    "sqlite": "libsqlite3.so.0",
    "freetype": "libfreetype.so.6",
    "fontconfig": "libfontconfig.so.1",
    "png": "libpng16.so.16",
    "jpeg": "libjpeg.so.62",
    "gif": "libgif.so.7",
}

MARKER = "running.txt"

# A short silent sound.
WAV = b"RIFF" + (36 + 400).to_bytes(4, "little") + b"WAVEfmt " + \
    (16).to_bytes(4, "little") + (1).to_bytes(2, "little") + (1).to_bytes(2, "little") + \
    (8000).to_bytes(4, "little") + (16000).to_bytes(4, "little") + \
    (2).to_bytes(2, "little") + (16).to_bytes(2, "little") + b"data" + \
    (400).to_bytes(4, "little") + bytes(400)


def linked_by_others(runner):
    """Lazy libraries that the linked libraries pull in themselves (SDL's
    sound server client links libsndfile, for one): those are mapped
    whatever the runner does."""
    out = subprocess.run(["ldd", runner], capture_output=True, text=True, check=True).stdout
    names = {line.split()[0] for line in out.splitlines() if line.strip()}
    return {key for key, name in LAZY.items() if name in names}


def mapped_libraries(pid):
    """The lazy libraries in a process's memory map, which names the files
    themselves (libpng16.so.16.39.0 for libpng16.so.16)."""
    names = set()
    with open("/proc/%d/maps" % pid) as f:
        for line in f:
            fields = line.split()
            if len(fields) >= 6:
                names.add(os.path.basename(fields[-1]))
    return {key for key, soname in LAZY.items()
            if any(name == soname or name.startswith(soname + ".") for name in names)}


def project(create):
    """One object: its create event runs create, then the first step writes
    the marker file that says the game is running."""
    step = ('if (!marked) { marked = true; f = file_text_open_write("%s");'
            ' file_text_write_string(f, "x"); file_text_close(f); }' % MARKER)
    files = gamekit.minimal_project({"ctl": {"create": "marked = false;\n" + create,
                                             "step": step}})
    files["picture.png"] = gamekit.png_bytes(4, 4, [(255, 0, 0, 255)] * 16)
    return files


class LazyLibraries(unittest.TestCase):
    def loaded_while_running(self, create, extra_files=None, extra_env=None):
        """Packs and starts the game (not fast: it keeps running), waits for
        its marker, and returns the lazy libraries mapped then."""
        with gamekit.Project(project(create)) as p:
            p.write(extra_files or {})
            code, _, err = p.pack()
            self.assertEqual(code, 0, err)
            for name in ["picture.png"] + list(extra_files or {}):
                os.replace(p.path(name), os.path.join(p.dir, name))
            env = dict(os.environ, VEXLO_HEADLESS="1", SDL_VIDEODRIVER="dummy",
                       VEXLO_MAX_STEPS="100000", XDG_CONFIG_HOME=os.path.join(p.dir, "config"))
            env.pop("VEXLO_FAST", None)
            env.update(extra_env or {})
            process = subprocess.Popen([p.game], env=env, cwd=p.dir,
                                       stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
            try:
                marker = os.path.join(p.dir, MARKER)
                deadline = time.monotonic() + 60
                while not os.path.exists(marker) and process.poll() is None:
                    self.assertLess(time.monotonic(), deadline, "the game never started")
                    time.sleep(0.02)
                if process.poll() is not None:
                    self.fail("the game ended early: " + process.stderr.read().decode())
                loaded = mapped_libraries(process.pid)
                process.send_signal(signal.SIGTERM)
                _, err = process.communicate(timeout=60)
            finally:
                if process.poll() is None:
                    process.kill()
                    process.wait()
            self.assertEqual(process.returncode, 0, err)
            return loaded, err.decode("utf-8", "replace")

    def test_empty_game_loads_none(self):
        always = linked_by_others(gamekit.RUNNER)
        loaded, err = self.loaded_while_running("")
        self.assertEqual(loaded - always, set(), err)

    def test_each_use_loads_its_library(self):
        always = linked_by_others(gamekit.RUNNER)
        cases = [
            ("sprite_add", 'if (sprite_add("picture.png", 1, false, false, 0, 0) < 0)'
                           ' show_error("no sprite", true);', {"png"}, {}),
            ("font_add", 'if (font_add("DejaVu Sans", 12, false, false, 32, 127) < 0)'
                         ' show_error("no font", true);',
             {"freetype", "fontconfig", "png"}, {}),  # FreeType links libpng itself
            ("sound_add", 's = sound_add("beep.wav", 0, true); sound_play(s);',
             {"openal", "sndfile"}, {"beep.wav": WAV}),
            ("registry", 'registry_write_real("lazy", 1);', {"sqlite"}, {}),
        ]
        for label, code, wanted, files in cases:
            with self.subTest(label):
                loaded, err = self.loaded_while_running(code, files)
                self.assertEqual(loaded - always, wanted - always, err)

    @unittest.skipUnless(shutil.which("cc"), "needs a C compiler to make a stand-in library")
    def test_a_missing_library_is_reported_and_the_game_goes_on(self):
        """A stand-in library of the same name that lacks every function (as
        a missing or broken install would): the subsystem reports why it
        cannot work, the game carries on and ends normally."""
        cases = [
            ("sqlite", "libsqlite3.so.0", 'registry_write_real("lazy", 1);',
             "The settings store"),
            ("png", "libpng16.so.16",
             'show_debug_message(string(sprite_add("picture.png", 1, false, false, 0, 0)));',
             "PNG images cannot be read or written"),
            ("openal", "libopenal.so.1", 's = sound_add("beep.wav", 0, true); sound_play(s);',
             "Sound is off"),
        ]
        for label, soname, code, message in cases:
            with self.subTest(label), tempfile.TemporaryDirectory() as libs:
                source = os.path.join(libs, "empty.c")
                with open(source, "w") as f:
                    f.write("int vexlo_stand_in;\n")
                subprocess.run(["cc", "-shared", "-fPIC", "-o", os.path.join(libs, soname), source],
                               check=True)
                _, err = self.loaded_while_running(code, {"beep.wav": WAV},
                                                   {"LD_LIBRARY_PATH": libs})
                self.assertIn(message, err)
                self.assertIn("lacks the function", err)


if __name__ == "__main__":
    unittest.main()
