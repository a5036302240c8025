#!/usr/bin/env python3
"""Interrupts install moves and uninstalls at many points and checks that no player data is lost.

Each run builds a small installation, plants one fault (an unreadable file, a read-only folder, a
folder or file owned by root, a file in the new folder that cannot be replaced), runs the command
through launcher-invoke as the unprivileged user nobody, and then checks, as root, that every file
of the old installation (move) or of the kept user folders (uninstall) is still whole where it is
meant to stay, and that the target of a link inside the installation is untouched.

usage: bench/folder_fault_injection.py BUILD_DIR   (run as root; prints the figures)
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile

NOBODY = 65534
PRESERVED = ["MTA/logs", "MTA/config", "mods/deathmatch/resources", "mods/deathmatch/priv",
             "screenshots"]
TREE = {
    "Multi Theft Auto.exe": "exe", "version.json": '{"version":"1.0"}', "MTA/core.dll": "core",
    "MTA/logs/clientscript.log": "log", "MTA/logs/old/1.log": "older",
    "MTA/config/coreconfig.xml": "<cfg/>", "mods/deathmatch/client.dll": "dm",
    "mods/deathmatch/resources/race/meta.xml": "<meta/>", "mods/deathmatch/resources/r2.zip": "zip",
    "mods/deathmatch/priv/p.dat": "priv", "screenshots/s1.png": "png1", "screenshots/s2.png": "png2",
    "bin/x.dll": "x", "bin/deep/y.dll": "y",
}


def folders_of(tree):
    found = set()
    for rel in tree:
        parts = rel.split("/")[:-1]
        for i in range(1, len(parts) + 1):
            found.add("/".join(parts[:i]))
    return sorted(found)


def chown_tree(root, uid):
    os.lchown(root, uid, uid)
    for base, dirs, files in os.walk(root):
        for name in dirs + files:
            os.lchown(os.path.join(base, name), uid, uid)


def read(path):
    try:
        with open(path, "rb") as f:
            return f.read().decode()
    except OSError:
        return None


class Scene:
    def __init__(self, cross_device=False):
        self.root = tempfile.mkdtemp(prefix="pallund-fault-")
        self.home = os.path.join(self.root, "home")
        self.data = os.path.join(self.root, "data")
        cache_base = tempfile.mkdtemp(prefix="pallund-cache-", dir="/dev/shm") if cross_device \
            else os.path.join(self.root, "cachebase")
        self.cache_base = cache_base
        self.cache = os.path.join(cache_base, "com.pallund.launcher")
        self.old = os.path.join(self.root, "games", "Pallund")
        self.new = os.path.join(self.root, "other", "Pallund")
        self.outside = os.path.join(self.root, "outside")
        for folder in (self.home, self.data, self.outside, cache_base):
            os.makedirs(folder, exist_ok=True)
        for rel, content in TREE.items():
            path = os.path.join(self.old, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w") as f:
                f.write(content)
        with open(os.path.join(self.outside, "target.txt"), "w") as f:
            f.write("outside")
        os.symlink(self.outside, os.path.join(self.old, "MTA", "logs", "linked"))
        config = os.path.join(self.data, "com.pallund.launcher")
        os.makedirs(config)
        with open(os.path.join(config, "launcher_config.json"), "w") as f:
            f.write(json.dumps({"install_path": self.old}, indent=2))
        chown_tree(self.root, NOBODY)
        if cross_device:
            chown_tree(cache_base, NOBODY)

    def invoke(self, invoke_path, name, args):
        env = {"HOME": self.home, "XDG_DATA_HOME": self.data, "XDG_CACHE_HOME": self.cache_base,
               "PATH": os.environ.get("PATH", "/usr/bin:/bin")}
        command = ["setpriv", "--reuid=%d" % NOBODY, "--regid=%d" % NOBODY, "--clear-groups",
                   invoke_path, name, json.dumps(args)]
        out = subprocess.run(command, env=env, capture_output=True, text=True, timeout=60)
        return json.loads(out.stdout.strip().splitlines()[-1])

    def outside_intact(self):
        return read(os.path.join(self.outside, "target.txt")) == "outside"

    def cleanup(self):
        for base in (self.root, self.cache_base):
            if os.path.exists(base):
                subprocess.run(["chmod", "-R", "u+rwx", base], check=False)
                shutil.rmtree(base, ignore_errors=True)


def move_faults():
    yield ("none", "")
    for rel in TREE:
        yield ("unreadable file", rel)
        yield ("unreplaceable file in the new folder", rel)
        yield ("root-owned file", rel)
    for rel in folders_of(TREE):
        yield ("read-only folder", rel)
        yield ("root-owned folder", rel)
        yield ("unreadable folder", rel)


def uninstall_faults():
    yield ("none", "")
    for rel in TREE:
        yield ("unreadable file", rel)
        yield ("root-owned file", rel)
    for rel in folders_of(TREE):
        yield ("read-only folder", rel)
        yield ("root-owned folder", rel)
        yield ("unreadable folder", rel)


def plant(scene, kind, rel):
    path = os.path.join(scene.old, rel)
    if kind == "none":
        return
    if kind == "unreadable file":
        os.chmod(path, 0)
    elif kind == "unreplaceable file in the new folder":
        target = os.path.join(scene.new, rel)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        with open(target, "w") as f:
            f.write("root's")
        chown_tree(os.path.join(scene.root, "other"), NOBODY)
        os.lchown(target, 0, 0)
    elif kind in ("root-owned file", "root-owned folder"):
        os.lchown(path, 0, 0)
        if kind == "root-owned file":
            os.lchown(os.path.dirname(path), 0, 0)
    elif kind == "read-only folder":
        os.chmod(path, 0o555)
    elif kind == "unreadable folder":
        os.chmod(path, 0)


def check_move(scene, reply):
    lost = []
    for rel, content in TREE.items():
        if read(os.path.join(scene.old, rel)) != content and \
                read(os.path.join(scene.new, rel)) != content:
            lost.append(rel)
    if not scene.outside_intact():
        lost.append("(link target)")
    if "ok" in reply and os.path.lexists(scene.old):
        lost.append("(old folder left after success)")
    config = os.path.join(scene.data, "com.pallund.launcher", "launcher_config.json")
    stored = json.loads(read(config))["install_path"]
    if stored != (scene.new if "ok" in reply else scene.old):
        lost.append("(settings name the wrong folder)")
    return lost


def check_uninstall(scene, reply):
    keeps = []
    if os.path.isdir(scene.cache):
        keeps = [os.path.join(scene.cache, n) for n in os.listdir(scene.cache)]
    lost = []
    for rel, content in TREE.items():
        if not any(rel.startswith(p + "/") for p in PRESERVED):
            continue
        places = [scene.old] + keeps
        if not any(read(os.path.join(place, rel)) == content for place in places):
            lost.append(rel)
    if not scene.outside_intact():
        lost.append("(link target)")
    return lost


def run(invoke_path):
    figures = []
    cases = [("move", False, move_faults, "save_install_path", check_move),
             ("uninstall keeping user data", False, uninstall_faults, "uninstall_client",
              check_uninstall),
             ("uninstall keeping user data, cache on another volume", True, uninstall_faults,
              "uninstall_client", check_uninstall)]
    for label, cross, faults, command, check in cases:
        tried = failed_calls = lost_cases = 0
        for kind, rel in faults():
            scene = Scene(cross_device=cross)
            try:
                plant(scene, kind, rel)
                args = {"installPath": scene.new} if command == "save_install_path" \
                    else {"deleteUserData": False}
                reply = scene.invoke(invoke_path, command, args)
                lost = check(scene, reply)
                if kind == "none" and "ok" not in reply:
                    print("BASELINE FAILED", label, reply)
                    lost_cases += 1
                tried += kind != "none"
                failed_calls += "err" in reply
                if lost:
                    lost_cases += 1
                    print("LOST", label, kind, rel, reply, lost)
            finally:
                scene.cleanup()
        figures.append((label, tried, failed_calls, lost_cases))
    print("%-55s %6s %14s %10s" % ("scenario", "points", "calls failed", "data lost"))
    for label, tried, failed_calls, lost_cases in figures:
        print("%-55s %6d %14d %10d" % (label, tried, failed_calls, lost_cases))
    print("total fault points: %d, with data lost: %d" %
          (sum(f[1] for f in figures), sum(f[3] for f in figures)))
    return 0 if all(f[3] == 0 for f in figures) else 1


if __name__ == "__main__":
    if len(sys.argv) != 2 or os.geteuid() != 0:
        sys.exit(__doc__)
    sys.exit(run(os.path.join(sys.argv[1], "tools", "launcher-invoke")))
