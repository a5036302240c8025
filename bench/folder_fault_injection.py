#!/usr/bin/env python3
"""Interrupts install moves and uninstalls at many points and checks that no player data is lost.

Planted faults: each run builds a small installation, plants one fault (an unreadable file, a
read-only folder, a folder or file owned by root, a file in the new folder that cannot be replaced,
a folder chain longer than PATH_MAX holding a screenshot), runs the command through launcher-invoke
as the unprivileged user nobody, then the launcher's start-up (launcher-invoke --start-up), and
checks, as root, that every file of the old installation (move) or of the kept user folders
(uninstall) is still whole where it is meant to stay, and that the target of a link inside the
installation is untouched.

Kills: the command is killed with SIGKILL on entering each call, one at a time, of every system
call that changes files (strace delivers the signal, so no hook is needed in the program); then
the start-up runs and the check is stricter: the settings must name a complete installation
(move), and every kept user file must be back in the install folder (uninstall).

Updates killed: download_client brings an installation of one package up to date with the next,
served from 127.0.0.1, and is killed the same way on every changing call while it extracts; each
file must then be either its old content or its complete new one (none cut short, none of the old
files gone), version.json must name the old version unless every file is new, and the next
install into the folder must complete and leave none of the extraction's temporary files.

usage: bench/folder_fault_injection.py BUILD_DIR [--quick] [--update-only]
       (run as root; prints the figures)
"""
import json
import os
import re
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


# Every system call by which the launcher changes a file or folder.
CHANGING_CALLS = ["openat", "write", "ftruncate", "fchmod", "mkdir", "rename", "unlink", "unlinkat",
                  "rmdir"]
DEEP_LEVELS = 40
DEEP_NAME = "d" * 120  # 40 levels of these make a path far longer than PATH_MAX (4096)


def make_deep_tree(root, content):
    os.makedirs(root, exist_ok=True)
    fd = os.open(root, os.O_RDONLY | os.O_DIRECTORY)
    for _ in range(DEEP_LEVELS):
        os.mkdir(DEEP_NAME, dir_fd=fd)
        inner = os.open(DEEP_NAME, os.O_RDONLY | os.O_DIRECTORY, dir_fd=fd)
        os.close(fd)
        fd = inner
    out = os.open("shot.png", os.O_WRONLY | os.O_CREAT, 0o644, dir_fd=fd)
    os.write(out, content.encode())
    os.close(out)
    os.close(fd)


def read_deep_tree(root):
    try:
        fd = os.open(root, os.O_RDONLY | os.O_DIRECTORY)
    except OSError:
        return None
    try:
        for _ in range(DEEP_LEVELS):
            inner = os.open(DEEP_NAME, os.O_RDONLY | os.O_DIRECTORY, dir_fd=fd)
            os.close(fd)
            fd = inner
        shot = os.open("shot.png", os.O_RDONLY, dir_fd=fd)
        data = os.read(shot, 100).decode()
        os.close(shot)
        return data
    except OSError:
        return None
    finally:
        os.close(fd)


def chown_tree(root, uid):
    os.lchown(root, uid, uid)
    # Relative to each folder's descriptor: paths below may be longer than PATH_MAX.
    for _, dirs, files, fd in os.fwalk(root):
        for name in dirs + files:
            os.chown(name, uid, uid, dir_fd=fd, follow_symlinks=False)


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

    def env(self):
        return {"HOME": self.home, "XDG_DATA_HOME": self.data, "XDG_CACHE_HOME": self.cache_base,
                "PATH": os.environ.get("PATH", "/usr/bin:/bin")}

    def as_nobody(self, invoke_path, *arguments):
        return ["setpriv", "--reuid=%d" % NOBODY, "--regid=%d" % NOBODY, "--clear-groups",
                invoke_path] + list(arguments)

    def invoke(self, invoke_path, name, args):
        command = self.as_nobody(invoke_path, name, json.dumps(args))
        out = subprocess.run(command, env=self.env(), capture_output=True, text=True, timeout=120)
        return json.loads(out.stdout.strip().splitlines()[-1])

    def start_up(self, invoke_path):
        # A launcher-invoke without --start-up (an older build) just prints its usage.
        subprocess.run(self.as_nobody(invoke_path, "--start-up"), env=self.env(),
                       capture_output=True, timeout=120, check=False)

    def traced(self, invoke_path, name, args, strace_options):
        """Runs the command under strace; True when it was killed."""
        command = ["strace", "-f", "-qq"] + strace_options + \
            self.as_nobody(invoke_path, name, json.dumps(args))
        out = subprocess.run(command, env=self.env(), capture_output=True, text=True, timeout=120)
        return out.returncode in (-9, 128 + 9)

    def keep_folders(self):
        if not os.path.isdir(self.cache):
            return []
        return [os.path.join(self.cache, n) for n in os.listdir(self.cache)
                if n.startswith("pallund_uninstall_keep_")]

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
    yield ("path longer than PATH_MAX", "screenshots/deep")


def uninstall_faults():
    yield ("none", "")
    for rel in TREE:
        yield ("unreadable file", rel)
        yield ("root-owned file", rel)
    for rel in folders_of(TREE):
        yield ("read-only folder", rel)
        yield ("root-owned folder", rel)
        yield ("unreadable folder", rel)
    yield ("path longer than PATH_MAX", "screenshots/deep")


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
    elif kind == "path longer than PATH_MAX":
        make_deep_tree(path, "deep shot")
        chown_tree(os.path.join(scene.old, "screenshots"), NOBODY)


def deep_shot_kept(places):
    return any(read_deep_tree(os.path.join(place, "screenshots", "deep")) == "deep shot"
               for place in places)


# Each check answers (lost, astray): what is in no place any more, and what is not where it
# belongs (the settings naming an incomplete installation; kept user files not back in the install
# folder after the next start).

def stored_folder(scene):
    config = os.path.join(scene.data, "com.pallund.launcher", "launcher_config.json")
    try:
        return json.loads(read(config) or "")["install_path"]
    except (ValueError, KeyError, TypeError):
        return None


def check_move(scene, reply, kind):
    lost = [rel for rel, content in TREE.items()
            if read(os.path.join(scene.old, rel)) != content and
            read(os.path.join(scene.new, rel)) != content]
    if kind == "path longer than PATH_MAX" and not deep_shot_kept([scene.old, scene.new]):
        lost.append("screenshots/deep/.../shot.png")
    if not scene.outside_intact():
        lost.append("(link target)")
    astray = []
    stored = stored_folder(scene)
    if stored is None:
        astray.append("(settings unreadable)")
    elif stored not in (scene.old, scene.new):
        astray.append("(settings name another folder)")
    else:
        astray += ["(settings folder lacks) " + rel for rel, content in TREE.items()
                   if read(os.path.join(stored, rel)) != content]
    if "ok" in reply and (stored != scene.new or os.path.lexists(scene.old)):
        astray.append("(success, but not moved)")
    return lost, astray


def check_uninstall(scene, reply, kind):
    places = [scene.old] + scene.keep_folders()
    kept = [rel for rel in TREE if any(rel.startswith(p + "/") for p in PRESERVED)]
    lost = [rel for rel in kept
            if not any(read(os.path.join(place, rel)) == TREE[rel] for place in places)]
    if kind == "path longer than PATH_MAX" and not deep_shot_kept(places):
        lost.append("screenshots/deep/.../shot.png")
    if not scene.outside_intact():
        lost.append("(link target)")
    astray = ["(not back) " + rel for rel in kept if rel not in lost and
              read(os.path.join(scene.old, rel)) != TREE[rel]]
    return lost, astray


def tally_calls(trace, starts_work):
    """For each changing call in the strace output `trace`: how often it was entered in all, and
    before the line for which starts_work(line, call) first holds."""
    total = {call: 0 for call in CHANGING_CALLS}
    before = dict(total)
    working = False
    with open(trace) as lines:
        for line in lines:
            match = re.match(r"\d+\s+(\w+)\(", line)
            if not match:
                continue
            working = working or starts_work(line, match.group(1))
            if match.group(1) in total:
                total[match.group(1)] += 1
                before[match.group(1)] += not working
    return total, before


def count_calls(scene, invoke_path, command, args):
    """For each changing call: how often the process enters it in all, and before the command
    begins its work (the program's own start, loading libraries); strace's counter counts both."""
    trace = os.path.join(scene.root, "trace.txt")
    scene.traced(invoke_path, command, args, ["-o", trace, "-e", "trace=all"])
    # The settings are read first, before any file is changed.
    total, before = tally_calls(trace, lambda line, call: "launcher_config.json" in line)
    os.remove(trace)
    return total, before


def kill_points(invoke_path, cross, command, args_of, check, quick):
    tried = lost_cases = astray_cases = keeps_left = 0
    probe = Scene(cross_device=cross)
    try:
        total, before = count_calls(probe, invoke_path, command, args_of(probe))
    finally:
        probe.cleanup()
    for call in CHANGING_CALLS:
        step = max(1, (total[call] - before[call]) // 8) if quick else 1
        for nth in range(before[call] + 1, total[call] + 1, step):
            scene = Scene(cross_device=cross)
            try:
                killed = scene.traced(invoke_path, command, args_of(scene),
                                      ["-o", "/dev/null", "-e",
                                       "inject=%s:signal=KILL:when=%d" % (call, nth)])
                if not killed:
                    continue
                tried += 1
                scene.start_up(invoke_path)
                lost, astray = check(scene, {}, "kill")
                keeps_left += len(scene.keep_folders()) > 0
                lost_cases += bool(lost)
                astray_cases += bool(astray)
                if lost or astray:
                    print("AFTER A KILL at", command, call, "#%d" % nth, "lost:", lost,
                          "astray:", astray)
            finally:
                scene.cleanup()
    return tried, astray_cases, lost_cases, keeps_left


def run(invoke_path, quick, update_only=False):
    # The update's kills live beside this script; they share its calls and readers.
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    from update_kill_injection import print_update_kills, update_kills
    if update_only:
        return 0 if print_update_kills(update_kills(invoke_path, quick)) == 0 else 1
    figures = []
    cases = [("move", False, move_faults, "save_install_path", check_move),
             ("uninstall keeping user data", False, uninstall_faults, "uninstall_client",
              check_uninstall),
             ("uninstall keeping user data, cache on another volume", True, uninstall_faults,
              "uninstall_client", check_uninstall)]
    for label, cross, faults, command, check in cases:
        tried = failed_calls = lost_cases = astray_cases = 0
        for kind, rel in faults():
            scene = Scene(cross_device=cross)
            try:
                plant(scene, kind, rel)
                args = {"installPath": scene.new} if command == "save_install_path" \
                    else {"deleteUserData": False}
                reply = scene.invoke(invoke_path, command, args)
                # What an interrupted or failed uninstall left aside goes back at the next start.
                scene.start_up(invoke_path)
                lost, astray = check(scene, reply, kind)
                if kind == "none" and "ok" not in reply:
                    print("BASELINE FAILED", label, reply)
                    lost_cases += 1
                tried += kind != "none"
                failed_calls += "err" in reply
                lost_cases += bool(lost)
                astray_cases += bool(astray)
                if lost or astray:
                    print("FAULT", label, kind, rel, reply, "lost:", lost, "astray:", astray)
            finally:
                scene.cleanup()
        figures.append((label, tried, failed_calls, astray_cases, lost_cases))

    kills = []
    kill_cases = [("move, killed", False, "save_install_path",
                   lambda scene: {"installPath": scene.new}, check_move),
                  ("uninstall keeping user data, killed", False, "uninstall_client",
                   lambda scene: {"deleteUserData": False}, check_uninstall),
                  ("uninstall keeping user data, cache on another volume, killed", True,
                   "uninstall_client", lambda scene: {"deleteUserData": False}, check_uninstall)]
    for label, cross, command, args_of, check in kill_cases:
        kills.append((label,) + kill_points(invoke_path, cross, command, args_of, check, quick))

    # "not in place": the settings name an incomplete installation (move), or kept user files are
    # not back in the install folder after the next start (uninstall).
    row = "%-62s %6s %8s %12s %10s"
    print(row % ("planted faults, then the next start", "points", "failed", "not in place",
                 "data lost"))
    for label, tried, failed_calls, astray_cases, lost_cases in figures:
        print(row % (label, tried, failed_calls, astray_cases, lost_cases))
    print(row % ("kills (SIGKILL), then the next start", "points", "keep left", "not in place",
                 "data lost"))
    for label, tried, astray_cases, lost_cases, keeps_left in kills:
        print(row % (label, tried, keeps_left, astray_cases, lost_cases))
    points = sum(f[1] for f in figures) + sum(k[1] for k in kills)
    lost = sum(f[4] for f in figures) + sum(k[3] for k in kills)
    astray = sum(k[2] for k in kills) + sum(f[3] for f in figures if f[0] == "move")
    print("total fault points: %d, with data lost: %d, not in place: %d" % (points, lost, astray))
    update_faults = print_update_kills(update_kills(invoke_path, quick))
    return 0 if lost == 0 and astray == 0 and update_faults == 0 else 1


if __name__ == "__main__":
    arguments = sys.argv[1:]
    quick = "--quick" in arguments
    update_only = "--update-only" in arguments
    arguments = [a for a in arguments if a not in ("--quick", "--update-only")]
    if len(arguments) != 1 or os.geteuid() != 0 or shutil.which("strace") is None:
        sys.exit(__doc__)
    sys.exit(run(os.path.join(arguments[0], "tools", "launcher-invoke"), quick, update_only))
