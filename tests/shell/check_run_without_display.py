#!/usr/bin/env python3
"""Runs the README's run command with no display: it must print how to run on Xvfb and how to take a screenshot,
and start nothing (no package install, no build, no application)."""
import os
import pathlib
import subprocess
import sys
import tempfile


def main() -> int:
    source = pathlib.Path(sys.argv[1])
    with tempfile.TemporaryDirectory() as folder:
        stubs = pathlib.Path(folder)
        marker = stubs / "started"
        # Every program the command would start leaves a mark instead.
        for program in ("cmake", "apt-get", "sudo", "dpkg-query", "tallyhoop", "ninja"):
            stub = stubs / program
            stub.write_text(f"#!/bin/sh\necho {program} >> '{marker}'\n")
            stub.chmod(0o755)
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        env["PATH"] = f"{stubs}:{env.get('PATH', '/usr/bin:/bin')}"
        result = subprocess.run([str(source / "scripts" / "run.sh")], env=env, capture_output=True, text=True,
                                timeout=60)
        problems = []
        if result.returncode == 0:
            problems.append("it reported success without a display")
        for expected in ('xvfb-run -n 99 -s "-screen 0 1920x1080x24 -ac" scripts/run.sh',
                         "DISPLAY=:99 import -window root tallyhoop-screen.png", "No display"):
            if expected not in result.stdout:
                problems.append(f"the instructions lack {expected!r}")
        if marker.exists():
            problems.append("it started: " + marker.read_text().replace("\n", " "))
    for problem in problems:
        print(problem)
    print(result.stdout)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
