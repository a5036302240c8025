"""Kills download_client while it updates an installation (see folder_fault_injection.py, which
runs it, for the figures): the same package names with other content, served from 127.0.0.1."""
import hashlib
import http.server
import io
import json
import os
import shutil
import subprocess
import tempfile
import threading
import zipfile

from folder_fault_injection import CHANGING_CALLS, read, tally_calls


# Two versions of a package: the same names with other content, large files written in many
# pieces among small ones, and the package's own version record first (as a zipped installation
# carries it).
def package_tree(version):
    tree = {"version.json": '{"version":"%s"}' % version}
    for i in range(8):
        tree["bin/lib%d.dll" % i] = ("%s-%d " % (version, i)) * (40000 if i % 3 == 0 else 40)
    for i in range(6):
        tree["data/pack%d/item.txt" % i] = "%s item %d" % (version, i)
    return tree


def zipped(tree):
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as archive:
        for name, content in tree.items():
            archive.writestr(name, content)
    return out.getvalue()


class PackageServer:
    """Serves /v/latest.json and /v/pkg.zip for each version v over plain HTTP."""

    def __init__(self, versions):
        files = {}
        for version, tree in versions.items():
            data = zipped(tree)
            files["/%s/pkg.zip" % version] = data
            files["/%s/latest.json" % version] = (version, hashlib.sha256(data).hexdigest())
        server = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                item = files.get(self.path)
                if item is None:
                    self.send_error(404)
                    return
                if isinstance(item, tuple):
                    body = json.dumps({"version": item[0], "url": server.url("/%s/pkg.zip" % item[0]),
                                       "sha256": item[1]}).encode()
                else:
                    body = item
                self.send_response(200)
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)

            def log_message(self, *args):
                pass

        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    def url(self, path):
        return "http://127.0.0.1:%d%s" % (self.httpd.server_address[1], path)

    def close(self):
        self.httpd.shutdown()
        self.thread.join()
        self.httpd.server_close()


def read_tree(folder):
    found = {}
    for base, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(base, name)
            found[os.path.relpath(path, folder)] = read(path)
    return found


def update_kills(invoke_path, quick):
    """Kills download_client on each changing call of an update; gives (points, cut short, old lost,
    version record ahead, next install failed or left temporary files)."""
    old, new = package_tree("1.0"), package_tree("2.0")
    server = PackageServer({"1.0": old, "2.0": new})
    root = tempfile.mkdtemp(prefix="pallund-update-kill-")
    env = {"HOME": os.path.join(root, "home"), "XDG_DATA_HOME": os.path.join(root, "data"),
           "XDG_CACHE_HOME": os.path.join(root, "cache"), "TMPDIR": os.path.join(root, "tmp"),
           "PROGRAMDATA": os.path.join(root, "programdata"),
           "PATH": os.environ.get("PATH", "/usr/bin:/bin")}
    for key in ("HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "TMPDIR", "PROGRAMDATA"):
        os.makedirs(env[key], exist_ok=True)
    install = os.path.join(root, "Pallund")
    pristine = os.path.join(root, "pristine")

    def command(version):
        args = {"manifestUrl": server.url("/%s/latest.json" % version), "targetDir": install,
                "eventName": "client:progress"}
        return [invoke_path, "download_client", json.dumps(args)]

    def install_version(version):
        out = subprocess.run(command(version), env=env, capture_output=True, text=True, timeout=120)
        return json.loads(out.stdout.strip().splitlines()[-1])

    def traced(options):
        out = subprocess.run(["strace", "-f", "-qq"] + options + command("2.0"), env=env,
                             capture_output=True, text=True, timeout=120)
        return out.returncode in (-9, 128 + 9)

    tried = cut_short = old_lost = ahead = next_failed = 0
    try:
        if "ok" not in install_version("1.0"):
            print("BASELINE FAILED: the first install")
            return 0, 1, 1, 0, 1
        shutil.copytree(install, pristine, symlinks=True)
        before = read_tree(pristine)
        # The calls of the update itself: from its first change of the install folder on.
        trace = os.path.join(root, "trace.txt")
        traced(["-o", trace, "-e", "trace=all"])
        total, ahead_of_work = tally_calls(
            trace, lambda line, call: install in line and call in CHANGING_CALLS)
        os.remove(trace)
        for call in CHANGING_CALLS:
            step = max(1, (total[call] - ahead_of_work[call]) // 8) if quick else 1
            for nth in range(ahead_of_work[call] + 1, total[call] + 1, step):
                shutil.rmtree(install)
                shutil.copytree(pristine, install, symlinks=True)
                if not traced(["-o", "/dev/null", "-e",
                               "inject=%s:signal=KILL:when=%d" % (call, nth)]):
                    continue
                tried += 1
                found = read_tree(install)
                # The version record is the launcher's own rendering or the package's: only the
                # version it names counts.
                try:
                    named = json.loads(found.get("version.json") or "")["version"]
                except (ValueError, KeyError, TypeError):
                    named = None
                short = [rel for rel, content in found.items()
                         if not os.path.basename(rel).startswith(".pallund-part-") and
                         rel != "version.json" and content not in (before.get(rel), new.get(rel))]
                if named not in ("1.0", "2.0"):
                    short.append("version.json")
                lost = [rel for rel in before if rel not in found]
                all_new = all(found.get(rel) == content for rel, content in new.items()
                              if rel != "version.json")
                early = named == "2.0" and not all_new
                cut_short += bool(short)
                old_lost += bool(lost)
                ahead += early
                reply = install_version("2.0")
                left = [rel for rel in read_tree(install)
                        if os.path.basename(rel).startswith(".pallund-part-")]
                complete = "ok" in reply and all(read(os.path.join(install, rel)) == content
                                                 for rel, content in new.items()
                                                 if rel != "version.json")
                next_failed += bool(left) or not complete
                if short or lost or early or left or not complete:
                    print("AFTER A KILL at download_client", call, "#%d" % nth, "cut short:", short,
                          "lost:", lost, "version ahead:", early, "left after the next install:",
                          left, "next install:", reply)
    finally:
        server.close()
        shutil.rmtree(root, ignore_errors=True)
    return tried, cut_short, old_lost, ahead, next_failed


def print_update_kills(figures):
    tried, cut_short, old_lost, ahead, next_failed = figures
    row = "%-62s %6s %10s %10s %14s %12s"
    print(row % ("update killed (SIGKILL) while it extracts", "points", "cut short", "old lost",
                 "version ahead", "next failed"))
    print(row % ("download_client over an installed package", tried, cut_short, old_lost, ahead,
                 next_failed))
    return cut_short + old_lost + ahead + next_failed
