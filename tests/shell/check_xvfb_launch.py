#!/usr/bin/env python3
"""Launches the built application on an Xvfb screen, as the run command's instructions say, with its own runtime,
settings and data folders; waits for the Control Panel to be mapped; writes a screenshot of the whole screen; clicks
the Control Panel's "Show Game Display" and writes a screenshot of the Game Display that opens; then ends the
application through the desktop entry's Quit action (a second launch with --quit)."""
import os
import pathlib
import signal
import subprocess
import sys
import tempfile
import time


# No X tool may hang the test: one that does raises, and the launch's session is ended on the way out.
TOOL_SECONDS = 30


def free_display() -> int:
    for number in range(90, 200):
        if not pathlib.Path(f"/tmp/.X{number}-lock").exists() and not pathlib.Path(f"/tmp/.X11-unix/X{number}").exists():
            return number
    raise RuntimeError("no free display number")


def wait_for(predicate, seconds: float) -> bool:
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if predicate():
            return True
        time.sleep(0.2)
    return False


def window_id(display_env, title: str) -> str:
    """The id of the window with this exact title, or "" when there is none yet. Debian's xdotool ends its search with
    an X error when any window on the screen goes away while it reads the windows' names (the application makes and
    drops small windows of its own while a window opens); such a search found nothing, and the caller waits on."""
    found = subprocess.run(["xdotool", "search", "--name", f"^{title}$"], env=display_env, capture_output=True,
                           text=True, timeout=TOOL_SECONDS)
    ids = found.stdout.split()
    return ids[0] if found.returncode == 0 and ids else ""


def wait_for_window(display_env, title: str, seconds: float) -> str:
    """The id of the window with this title once one exists, or "" if none came in time. A window keeps its id, so it
    is looked up once and never again."""
    found = []
    wait_for(lambda: found.append(window_id(display_env, title)) or found[-1] != "", seconds)
    return found[-1] if found else ""


def open_game_display(display_env, screenshot: pathlib.Path) -> list:
    """Clicks the Control Panel's Game Display button (at the right end of its toolbar, below the menu bar) and waits for
    the Game Display's own views to draw: the idle screen on the projector's dark background. Until the new window
    paints, a capture of its area shows the light Control Panel beneath it, so the check asks for a dark picture
    that is not one colour."""
    panel = wait_for_window(display_env, "Control Panel", 30)
    if not panel:
        return ["the Control Panel's window could not be found"]
    subprocess.run(["xdotool", "mousemove", "--window", panel, "1010", "40", "click", "1"], env=display_env,
                   check=True, timeout=TOOL_SECONDS)
    display = wait_for_window(display_env, "Game Display", 60)
    if not display:
        return ["the Control Panel's button opened no Game Display"]

    def drawn() -> bool:
        subprocess.run(["import", "-window", display, str(screenshot)],
                       env=display_env, check=True, timeout=TOOL_SECONDS)
        measured = subprocess.run(["convert", str(screenshot), "-format", "%[fx:mean] %[fx:standard_deviation]",
                                   "info:"], capture_output=True, text=True, check=True, timeout=TOOL_SECONDS)
        mean, spread = (float(value) for value in measured.stdout.split())
        return mean < 0.25 and spread > 0.005

    return [] if wait_for(drawn, 60) else ["the Game Display opened but never drew its views"]


# The X server itself can fail to come up on a loaded machine (another server taking the number between our check
# and its start); xvfb-run then runs the application against no server. That says nothing of the application, so
# such a run is tried again on another number.
NO_SERVER = "could not connect to display"


def main() -> int:
    executable, screenshot = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    for attempt in range(3):
        problems = launch_once(executable, screenshot, free_display())
        if not any(NO_SERVER in problem for problem in problems):
            break
        print(f"attempt {attempt + 1}: the X server did not come up; trying another display number")
    for problem in problems:
        print(problem)
    if not problems:
        print(f"screenshot: {screenshot}")
    return 1 if problems else 0


def launch_once(executable: pathlib.Path, screenshot: pathlib.Path, number: int) -> list:
    with tempfile.TemporaryDirectory() as folder:
        home = pathlib.Path(folder)
        env = dict(os.environ)
        env.pop("QT_QPA_PLATFORM", None)
        env.pop("WAYLAND_DISPLAY", None)
        # The X11 and GL driver libraries unload before a leak check at exit could name their allocations; leaks are
        # the in-process tests' concern.
        env["ASAN_OPTIONS"] = env.get("ASAN_OPTIONS", "") + ":detect_leaks=0"
        for name in ("XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "XDG_DATA_HOME"):
            (home / name).mkdir(mode=0o700)
            env[name] = str(home / name)
        # A session of its own, so that ending it ends the application and Xvfb too, not only the xvfb-run script.
        # A returning teacher: a first run would put the welcome tour over the Control Panel's button.
        app = subprocess.Popen(["xvfb-run", "-n", str(number), "-s", "-screen 0 1920x1080x24 -ac", str(executable),
                                "-onboarding.completedVersion", "1"],
                               env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                               start_new_session=True)
        display_env = dict(env, DISPLAY=f":{number}")

        problems = []
        try:
            try:
                problems.extend(look_at_windows(app, display_env, screenshot))
            except (subprocess.TimeoutExpired, subprocess.CalledProcessError) as error:
                # A tool that failed says nothing of the application, but the application's own output, printed
                # below, may tell why.
                problems.append(f"an X tool failed: {error}")
            try:
                quit_run = subprocess.run([str(executable), "--quit"], env=display_env, capture_output=True,
                                          text=True, timeout=60)
                if quit_run.returncode != 0:
                    problems.append(f"the Quit action failed: {quit_run.stdout}{quit_run.stderr}")
            except subprocess.TimeoutExpired:
                problems.append("the Quit action did not finish in 60 s")
            try:
                output, _ = app.communicate(timeout=60)
            except subprocess.TimeoutExpired:
                problems.append("the application did not end after Quit")
                problems.append(thread_stacks(app))
                end_session(app)
                output, _ = app.communicate()
            if app.returncode != 0 or problems:
                problems.append(f"the application ended with {app.returncode}:\n{output}")
        finally:
            if app.poll() is None:
                end_session(app)
    return problems


def look_at_windows(app: subprocess.Popen, display_env, screenshot: pathlib.Path) -> list:
    """Waits for the Control Panel to be mapped and drawn, then opens the Game Display; what went wrong, if anything."""
    problems = []

    def control_panel_mapped() -> bool:
        tree = subprocess.run(["xwininfo", "-root", "-tree"], env=display_env, capture_output=True, text=True,
                              timeout=TOOL_SECONDS)
        return '"Control Panel"' in tree.stdout

    if not wait_for(lambda: control_panel_mapped() or app.poll() is not None, 90) or app.poll() is not None:
        problems.append("the Control Panel never appeared")
    else:
        # Mapping comes before the first frame; on a busy machine the first frame can take seconds. Take
        # screenshots until the screen is no longer one colour.
        screenshot.parent.mkdir(parents=True, exist_ok=True)

        def content_drawn() -> bool:
            subprocess.run(["import", "-window", "root", str(screenshot)], env=display_env, check=True,
                           timeout=TOOL_SECONDS)
            spread = subprocess.run(["convert", str(screenshot), "-format", "%[fx:standard_deviation]",
                                     "info:"], capture_output=True, text=True, check=True,
                                    timeout=TOOL_SECONDS)
            return float(spread.stdout.strip() or 0) > 0.01

        if not wait_for(content_drawn, 60):
            problems.append("the Control Panel was mapped but never drew its content")
        else:
            problems.extend(open_game_display(display_env, screenshot.with_name("game-display-xvfb.png")))
    return problems


def thread_stacks(app: subprocess.Popen) -> str:
    """What every thread of an application that stopped answering was doing, for the failure's report."""
    pids = subprocess.run(["pgrep", "-s", str(app.pid), "-x", "tallyhoop"], capture_output=True, text=True,
                          timeout=TOOL_SECONDS).stdout.split()
    reports = []
    for pid in pids:
        try:
            stacks = subprocess.run(["gdb", "-p", pid, "-batch", "-ex", "thread apply all bt 30"],
                                    capture_output=True, text=True, timeout=120)
            reports.append(f"threads of {pid}:\n{stacks.stdout}{stacks.stderr}")
        except (OSError, subprocess.TimeoutExpired) as error:
            reports.append(f"no stacks of {pid}: {error}")
    return "\n".join(reports) or "no application process left to inspect"


def end_session(app: subprocess.Popen) -> None:
    try:
        os.killpg(app.pid, signal.SIGKILL)
    except ProcessLookupError:
        pass
    app.wait()


if __name__ == "__main__":
    sys.exit(main())
