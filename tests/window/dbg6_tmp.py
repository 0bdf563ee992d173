import os, sys, time, subprocess, shutil
sys.path.insert(0, os.getcwd())
import test_window_session as t
import gamekit
objects = {"obj": {"create": "step_count = 0;", "step": t.VIDEO_STEP, "draw": t.SCENE_DRAW}}
files = t.scene_project(objects)
files["clip.y4m"] = t.y4m_of(64, 48, [(76, 85, 255)] * 16 + [(150, 44, 21)] * 8)
files["words.txt"] = "A splash"
with gamekit.Project(files) as project:
    code, _, err = project.pack()
    ship = os.path.getsize(os.path.join(gamekit.BUILD_DIR, "vexlo-runner-ship"))
    data = open(project.game, "rb").read()[ship:]
    dbg = os.path.join(project.dir, "dbggame")
    with open(dbg, "wb") as f:
        f.write(open(gamekit.RUNNER, "rb").read() + data)
    os.chmod(dbg, 0o755)
    env = dict(os.environ)
    env["SDL_VIDEODRIVER"] = "x11"
    for n in ("VEXLO_HEADLESS", "VEXLO_FAST", "VEXLO_MAX_STEPS"): env.pop(n, None)
    r = subprocess.run(["gdb", "-batch", "-ex", "run", "-ex", "bt 12", dbg], capture_output=True, text=True, env=env, cwd=project.dir, timeout=50)
    print(r.stdout[-5000:], r.stderr[-2000:])
