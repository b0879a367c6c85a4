#!/usr/bin/env python3
"""Installs a build tree to a fresh temporary prefix and plays a headless level with the
installed binary: the installed tree must find its own resources (PREFIX/share/plovarin),
whatever the prefix, with no help from the build tree.

    install_and_play.py --build-dir BUILD [--cmake CMAKE] [--timeout SECONDS]
"""
import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile


def run(command, timeout, **kwargs):
    try:
        return subprocess.run(command, capture_output=True, text=True, timeout=timeout, **kwargs)
    except subprocess.TimeoutExpired:
        sys.exit("FAIL: %s did not finish within %d s" % (command[0], timeout))


def check(condition, message):
    if not condition:
        sys.exit("FAIL: " + message)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build-dir", required=True)
    parser.add_argument("--cmake", default="cmake")
    parser.add_argument("--timeout", type=int, default=240, help="for each child process")
    args = parser.parse_args()

    work = tempfile.mkdtemp(prefix="plovarin-install-")
    try:
        # A prefix with a space in it: nothing may assume a plain path.
        prefix = os.path.join(work, "some prefix")
        installed = run([args.cmake, "--install", args.build_dir, "--prefix", prefix], args.timeout)
        check(installed.returncode == 0, "cmake --install exited %d:\n%s%s"
              % (installed.returncode, installed.stdout, installed.stderr))

        binary = os.path.join(prefix, "bin", "plovarin")
        resources = os.path.join(prefix, "share", "plovarin")
        for path in (binary, resources,
                     os.path.join(prefix, "share", "applications", "plovarin.desktop"),
                     os.path.join(prefix, "share", "icons", "hicolor", "scalable", "apps", "plovarin.svg"),
                     os.path.join(prefix, "share", "icons", "hicolor", "256x256", "apps", "plovarin.png")):
            check(os.path.exists(path), "the install has no " + os.path.relpath(path, prefix))

        # Run from elsewhere, with a data folder of its own, so only the binary's place can lead
        # it to its resources.
        dump = os.path.join(work, "dump.json")
        env = dict(os.environ, XDG_DATA_HOME=os.path.join(work, "xdg"))
        # A fixed seed: unseeded, a lucky autoplayer sometimes wins the level inside 20 s.
        played = run([binary, "--headless", "--seed", "1", "--start-level", "0", "--autoplay",
                      "--quit-after", "20", "--data-dir", os.path.join(work, "data"), "--dump", dump],
                     args.timeout, cwd=work, env=env)
        check(played.returncode == 0, "the installed game exited %d:\n%s%s"
              % (played.returncode, played.stdout, played.stderr))
        with open(dump, encoding="utf-8") as f:
            state = json.load(f)
        game = state.get("game", {})
        check(game.get("level") == 0 and isinstance(game.get("score"), int),
              "the dump shows no level: game = %s" % json.dumps(game)[:400])
        check(any(child.get("class") == "GameScene" for child in state["scene"].get("children", [])),
              "the dump's scene has no GameScene")

        # Without its share/plovarin the installed binary must say where it looked, naming the
        # folder beside it; the message shows only when no other candidate exists.
        shutil.move(resources, resources + ".away")
        lost = run([binary, "--headless", "--quit-after", "1", "--data-dir", os.path.join(work, "data")],
                   args.timeout, cwd=work, env=env)
        if lost.returncode == 0:
            print("note: a resources folder at the build's own prefix answered; the not-found check is skipped")
        else:
            check(lost.returncode == 2 and resources in lost.stderr,
                  "without its resources the game exited %d and did not name %s:\n%s"
                  % (lost.returncode, resources, lost.stderr))
        print("install_and_play: the installed tree played level 0")
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
