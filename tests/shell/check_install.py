#!/usr/bin/env python3
"""Installs the build into a temporary prefix and checks that every file of the desktop integration is in place:
the executable, the desktop entry, the scalable icon and its PNG renders, and the MIME package defining both file
types (checked by building a MIME database from it)."""
import pathlib
import struct
import subprocess
import sys
import tempfile

APP_ID = "com.mossgrove.Tallyhoop"
ICON_SIZES = (16, 24, 32, 48, 64, 128, 256, 512)


def png_size(path: pathlib.Path):
    header = path.read_bytes()[:24]
    if header[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    return struct.unpack(">II", header[16:24])


def main() -> int:
    build = pathlib.Path(sys.argv[1])
    problems = []
    with tempfile.TemporaryDirectory() as folder:
        prefix = pathlib.Path(folder)
        subprocess.run(["cmake", "--install", str(build), "--prefix", str(prefix)], check=True,
                       stdout=subprocess.DEVNULL)
        share = prefix / "share"
        expected = [prefix / "bin" / "tallyhoop", share / "applications" / f"{APP_ID}.desktop",
                    share / "mime" / "packages" / f"{APP_ID}.xml",
                    share / "icons" / "hicolor" / "scalable" / "apps" / f"{APP_ID}.svg"]
        expected += [share / "icons" / "hicolor" / f"{n}x{n}" / "apps" / f"{APP_ID}.png" for n in ICON_SIZES]
        for path in expected:
            if not path.is_file():
                problems.append(f"missing {path.relative_to(prefix)}")
        for n in ICON_SIZES:
            path = share / "icons" / "hicolor" / f"{n}x{n}" / "apps" / f"{APP_ID}.png"
            if path.is_file() and png_size(path) != (n, n):
                problems.append(f"{path.name} at {n}x{n} is {png_size(path)}")

        entry = share / "applications" / f"{APP_ID}.desktop"
        if entry.is_file():
            result = subprocess.run(["desktop-file-validate", str(entry)], capture_output=True, text=True)
            if result.returncode != 0 or result.stdout.strip():
                problems.append("desktop-file-validate: " + result.stdout + result.stderr)
            text = entry.read_text(encoding="utf-8")
            for line in ("Exec=tallyhoop %F", f"Icon={APP_ID}", "Categories=Education;", "Name=Quit Tallyhoop"):
                if line not in text.splitlines():
                    problems.append(f"the desktop entry lacks {line!r}")
            for mime in ("application/x-tallyhoop-deck", "application/x-tallyhoop-board", "text/csv",
                         "application/pdf", "image/heic"):
                if mime not in text:
                    problems.append(f"the desktop entry does not offer {mime}")

        mime = share / "mime"
        subprocess.run(["update-mime-database", str(mime)], check=True, capture_output=True)
        globs = (mime / "globs2").read_text(encoding="utf-8") if (mime / "globs2").is_file() else ""
        for mime_type, glob in (("application/x-tallyhoop-deck", "*.tallyhoopdeck"),
                                ("application/x-tallyhoop-board", "*.tallyhoopboard")):
            if f":{mime_type}:{glob}" not in globs:
                problems.append(f"the MIME database does not map {glob} to {mime_type}")

    for problem in problems:
        print(problem)
    if not problems:
        print("every installed file is in place")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
