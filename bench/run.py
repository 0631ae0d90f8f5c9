#!/usr/bin/python3
"""Process-level benchmarks of the real program, each against a bare Qt
baseline measured in the same run:

  snapshot   the snapshot from start to exit, vs. a bare Qt program writing a
             PNG of the same size offscreen
  intake     messages per second the running HUD absorbs from a flooding
             client, how often it repaints meanwhile and how fast its menu
             opens, vs. a bare QWebSocketServer that only counts
  live       CPU per update of a live ride, 5 updates a second, vs. a bare Qt
             program with a tray icon, a frameless window and a WebSocket
             server that repaints one number per message
  memory     resident memory with no ride, during a 1 Hz ride and after
             100,000 updates, vs. a bare Qt program with a tray icon, a window
             and a WebSocket server; CPU used with no ride
  idle       how often the HUD's threads switch context over 60 s with the
             card hidden and no ride, on a desktop without a compositor: an
             idle HUD should not wake at all
  language   what the rider's language costs: loading the translation at
             start, in a fresh process per language; then CPU per update and
             resident memory during a 5 Hz ride of this build in English and in
             German against another build in English (the second BUILD_DIR,
             say main's), alternated in one desktop
  stream     the card shared with streaming software: CPU per update of a
             live ride (5 a second) with a page open on the stream beside the
             same without one, alternated in one run; and how often an idle HUD
             wakes over 60 s with a page open and no ride
  instructions
             instructions the HUD executes per update of a live ride (5 a
             second), counted by valgrind's cachegrind: unlike CPU time, the
             count does not wander with this VM's speed, so two builds can be
             compared one after the other (needs valgrind)

Usage: bench/run.py [BUILD_DIR] [snapshot|intake|live|memory|idle ...]
       bench/run.py BUILD_DIR OTHER_BUILD_DIR language
It starts its own Xvfb, openbox, a tray (trayer, or where the release has none a
StatusNotifierItem watcher) and xcompmgr where a display is needed.
"""
import json
import os
import re
import shutil
import socket
import statistics
import subprocess
import sys
import tempfile
import time

ARGS = sys.argv[1:]
BUILD = os.path.abspath(next((a for a in ARGS if os.path.isdir(a)), "build"))
# The build the language benchmark compares with.
AGAINST = ([os.path.abspath(a) for a in ARGS if os.path.isdir(a)][1:] or [None])[0]
WHAT = [a for a in ARGS if not os.path.isdir(a)] or ["snapshot", "intake", "live", "memory"]
HUD = os.path.join(BUILD, "brisolo-hud")
# The HUD's feed port, as the build writes it from the program (tools/facts/main.cpp).
with open(os.path.join(BUILD, "facts.json")) as facts:
    FACTS = json.load(facts)
PORT = FACTS["port"]
STREAM_PORT = FACTS["streamPort"]
B = lambda name: os.path.join(BUILD, "bench", name)
PAGE = os.sysconf("SC_PAGE_SIZE")
# What the programs run with, pinned as in the tests (tests/environment.txt): no
# session bus but the one a desktop below starts, whatever the machine has.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "tests", "desktop",
                                "desk"))
from session import test_environment  # noqa: E402


def rss_mib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024
    return float("nan")


def cpu_seconds(pid):
    """CPU time of all the process's threads, to the nanosecond (the scheduler's own count)."""
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        with open(f"/proc/{pid}/task/{task}/schedstat") as f:
            total += int(f.read().split()[0])
    return total / 1e9


def wait_for_port(proc, port, what, timeout=20):
    """Waits until `proc` accepts connections on `port`; fails loudly if it died."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if proc.poll() is not None:
            sys.exit(f"{what} exited with {proc.returncode} before listening on {port}")
        try:
            socket.create_connection(("127.0.0.1", port), timeout=1).close()
            return
        except OSError:
            time.sleep(0.2)
    sys.exit(f"{what} did not listen on {port} within {timeout} s")


def timed_runs(cmd, runs, env):
    times = []
    for _ in range(runs):
        t = time.perf_counter()
        subprocess.run(cmd, env=env, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        times.append(time.perf_counter() - t)
    return statistics.median(times)


def free_display():
    """A display number no X server holds, by lock file or by socket (a server in
    another mount namespace leaves no lock file here, only its abstract socket)."""
    with open("/proc/net/unix") as f:
        sockets = f.read()
    for n in range(20, 200):
        if not os.path.exists(f"/tmp/.X{n}-lock") and f"/tmp/.X11-unix/X{n}\n" not in sockets:
            return n
    sys.exit("no free X display number")


def context_switches(pid):
    """Voluntary and involuntary context switches of all the process's threads."""
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        with open(f"/proc/{pid}/task/{task}/status") as f:
            for line in f:
                if line.startswith(("voluntary_ctxt_switches:", "nonvoluntary_ctxt_switches:")):
                    total += int(line.split()[1])
    return total


class Desktop:
    """Xvfb with a window manager, a tray and, unless told otherwise, a compositor."""

    def __init__(self, compositor=True):
        self.compositor = compositor

    def __enter__(self):
        r, w = os.pipe()
        self.procs = [subprocess.Popen(["Xvfb", ":%d" % free_display(), "-displayfd", str(w), "-screen", "0",
                                        "1920x1080x24", "-nolisten", "tcp"],
                                       pass_fds=(w,), stderr=subprocess.DEVNULL)]
        os.close(w)
        # The number and its line break may come in two writes; closing the
        # pipe before the second makes Xvfb end ("Cannot write display number").
        got = b""
        while not got.endswith(b"\n"):
            chunk = os.read(r, 16)
            if not chunk:
                break
            got += chunk
        display = got.decode().strip()
        os.close(r)
        # A runtime folder of its own, so no other running HUD answers as "already running".
        self.env = dict(test_environment(), DISPLAY=":" + display, XDG_CONFIG_HOME=tempfile.mkdtemp(),
                        XDG_RUNTIME_DIR=tempfile.mkdtemp())
        self.env.pop("QT_QPA_PLATFORM", None)
        self.env.pop("WAYLAND_DISPLAY", None)
        # The tray the release has, as the tests pick it: trayer where it is
        # packaged, else a StatusNotifierItem watcher on a session bus of its own.
        if shutil.which("trayer"):
            tray = [["trayer", "--edge", "top"]]
        else:
            tray = []
            # No portal backends, as on the tests' X11 desktops: a portal the
            # bus starts for the HUD's key finds none in this empty folder.
            no_portals = tempfile.mkdtemp()
            bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--nosyslog", "--print-address"],
                                   env=dict(test_environment(), XDG_DESKTOP_PORTAL_DIR=no_portals),
                                   stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
            self.procs.append(bus)
            self.env["DBUS_SESSION_BUS_ADDRESS"] = bus.stdout.readline().strip()
            watcher = subprocess.Popen([os.path.join(BUILD, "tests", "sni_watcher"), self.env["DBUS_SESSION_BUS_ADDRESS"]],
                                       stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
            self.procs.append(watcher)
            if watcher.stdout.readline().strip() != "ready":
                sys.exit("the StatusNotifierItem watcher did not start")
        for cmd in [["openbox"]] + tray + ([["xcompmgr"]] if self.compositor else []):
            self.procs.append(subprocess.Popen(cmd, env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
            time.sleep(0.5)
        return self

    def __exit__(self, *exc):
        for p in reversed(self.procs):
            p.terminate()
            p.wait()


def bench_snapshot():
    env = test_environment()
    env.pop("DISPLAY", None)
    out = tempfile.mkdtemp()
    env["XDG_CONFIG_HOME"] = out
    png = os.path.join(out, "hud.png")
    subprocess.run([HUD, "--snapshot", png, "workout"], env=env, check=True)
    w, h = subprocess.run(["identify", "-format", "%w %h", png], capture_output=True, text=True).stdout.split()
    hud = timed_runs([HUD, "--snapshot", png, "workout"], 15, env)
    bare = timed_runs([B("bare_png"), os.path.join(out, "bare.png"), w, h], 15, env)
    print(f"snapshot process, {w}x{h} px: median {hud * 1000:.0f} ms; bare Qt PNG writer {bare * 1000:.0f} ms; "
          f"ratio {hud / bare:.2f}")


def bench_intake():
    with Desktop() as d:
        res = subprocess.run([B("intake_probe"), B("flood"), "250000", "50000"], env=d.env, capture_output=True,
                             text=True, timeout=300)
        print("intake: HUD under a 50,000 messages/s flood:")
        for line in res.stdout.splitlines():
            if not line.startswith("  t="):
                print("    " + line)
        res = subprocess.run([B("intake_probe"), B("flood"), "300000"], env=d.env, capture_output=True, text=True,
                             timeout=300)
        print("    HUD flooded as fast as it takes them:")
        for line in res.stdout.splitlines():
            if not line.startswith("  t="):
                print("    " + line)
        bare = subprocess.Popen([B("bare_tray"), "47631"], env=d.env, stderr=subprocess.DEVNULL)
        wait_for_port(bare, 47631, "bare_tray")
        res = subprocess.run([B("flood"), "47631", "300000"], capture_output=True, text=True, timeout=300)
        bare.terminate()
        bare.wait()
        print("    bare QWebSocketServer that only counts: " + res.stdout.strip())


def cpu_per_update(pid, port, updates=100, rate=5):
    """Process CPU per update while `updates` arrive at `rate` a second, after a warm-up."""
    subprocess.run([B("flood"), str(port), "10", str(rate)], stdout=subprocess.DEVNULL, check=True)
    cpu0 = cpu_seconds(pid)
    subprocess.run([B("flood"), str(port), str(updates), str(rate)], stdout=subprocess.DEVNULL, check=True)
    time.sleep(0.5)  # the last paint
    return (cpu_seconds(pid) - cpu0) / updates


def bench_live():
    with Desktop() as d:
        hud = subprocess.Popen([HUD], env=d.env, stderr=subprocess.DEVNULL)
        bare = subprocess.Popen([B("bare_tray"), "47634", "number"], env=d.env, stderr=subprocess.DEVNULL)
        wait_for_port(hud, PORT, "brisolo-hud")
        wait_for_port(bare, 47634, "bare_tray number")
        time.sleep(2)
        rows = []
        for _ in range(7):  # alternated, so both see the same machine
            rows.append((cpu_per_update(hud.pid, PORT), cpu_per_update(bare.pid, 47634)))
        for p in (hud, bare):
            p.terminate()
            p.wait()
    h = statistics.median(r[0] for r in rows)
    b = statistics.median(r[1] for r in rows)
    # This VM's CPU speed wanders between runs; the least of each is its cost on a calm machine.
    hl = min(r[0] for r in rows)
    bl = min(r[1] for r in rows)
    print(f"live ride at 5 updates/s, process CPU per update over 100 updates, median of 7: HUD {h * 1000:.2f} ms; "
          f"bare tray+window+server repainting a number {b * 1000:.2f} ms; ratio {h / b:.2f}; "
          f"least of 7: {hl * 1000:.2f} ms against {bl * 1000:.2f} ms, ratio {hl / bl:.2f}")
    print("    runs (HUD, bare) ms: " + ", ".join(f"({x * 1000:.2f}, {y * 1000:.2f})" for x, y in rows))


def bench_memory():
    with Desktop() as d:
        bare = subprocess.Popen([B("bare_tray"), "47632"], env=d.env, stderr=subprocess.DEVNULL)
        text = subprocess.Popen([B("bare_tray"), "47633", "text"], env=d.env, stderr=subprocess.DEVNULL)
        hud = subprocess.Popen([HUD], env=d.env, stderr=subprocess.DEVNULL)
        wait_for_port(bare, 47632, "bare_tray")
        wait_for_port(text, 47633, "bare_tray text")
        wait_for_port(hud, PORT, "brisolo-hud")
        time.sleep(5)
        bare_idle, text_idle, hud_idle = rss_mib(bare.pid), rss_mib(text.pid), rss_mib(hud.pid)
        cpu0, t0 = cpu_seconds(hud.pid), time.monotonic()
        time.sleep(30)
        idle_cpu = (cpu_seconds(hud.pid) - cpu0) / (time.monotonic() - t0)
        rides = [subprocess.Popen([B("flood"), str(port), "30", "1"], stdout=subprocess.DEVNULL)
                 for port in (PORT, 47632, 47633)]
        samples = {hud.pid: [], bare.pid: [], text.pid: []}
        while any(r.poll() is None for r in rides):
            time.sleep(1)
            for pid, got in samples.items():
                got.append(rss_mib(pid))
        if any(r.returncode for r in rides):
            sys.exit("a 1 Hz ride could not be sent")
        warm = rss_mib(hud.pid)
        subprocess.run([B("flood"), str(PORT), "100000"], stdout=subprocess.DEVNULL, check=True)
        time.sleep(2)
        after = rss_mib(hud.pid)
        ride_rss, bare_rss, text_rss = (max(samples[p.pid]) for p in (hud, bare, text))
        print(f"resident memory: no ride {hud_idle:.1f} MiB (bare {bare_idle:.1f} MiB); 1 Hz ride peak "
              f"{ride_rss:.1f} MiB (bare {bare_rss:.1f} MiB), ratio {ride_rss / bare_rss:.2f}; after 100,000 more "
              f"updates {after:.1f} MiB ({after - warm:+.1f} MiB since the ride)")
        print(f"    bare with a text label: no ride {text_idle:.1f} MiB, 1 Hz ride peak {text_rss:.1f} MiB; "
              f"HUD ratio to it {ride_rss / text_rss:.2f}")
        print(f"    CPU with no ride: {idle_cpu * 1000:.2f} ms per second")
        for p in (hud, bare, text):
            p.terminate()
            p.wait()


def bench_language():
    loads = {}
    for lang in ("C", "de", "ja", "pt_BR"):
        env = dict(os.environ, LANGUAGE=lang, QT_QPA_PLATFORM="offscreen")
        runs = [subprocess.run([B("language_load")], env=env, capture_output=True, text=True, check=True).stdout.split()
                for _ in range(15)]
        loads[runs[0][0]] = statistics.median(float(r[1]) for r in runs)
    print("translation load at start (language::install, fresh process, median of 15): "
          + ", ".join(f"{lang} {us / 1000:.2f} ms" for lang, us in loads.items()))
    if not AGAINST:
        print("    (give a second build folder to compare a ride's cost with it)")
        return
    hud_of = {"this, English": (HUD, "C"), "this, German": (HUD, "de"),
              "other, English": (os.path.join(AGAINST, "brisolo-hud"), "C")}
    cpu = {name: [] for name in hud_of}
    rss = {name: [] for name in hud_of}
    with Desktop() as d:
        for _ in range(3):  # alternated, so each sees the same machine
            for name, (binary, lang) in hud_of.items():
                env = dict(d.env, LANGUAGE=lang, LC_ALL="C.UTF-8")
                env["XDG_CONFIG_HOME"] = tempfile.mkdtemp()
                hud = subprocess.Popen([binary], env=env, stderr=subprocess.DEVNULL)
                wait_for_port(hud, PORT, binary)
                time.sleep(2)
                peak = [0.0]

                def sample():
                    peak[0] = max(peak[0], rss_mib(hud.pid))
                ride = subprocess.Popen([B("flood"), str(PORT), "10", "5"], stdout=subprocess.DEVNULL)
                ride.wait()
                cpu0 = cpu_seconds(hud.pid)
                ride = subprocess.Popen([B("flood"), str(PORT), "100", "5"], stdout=subprocess.DEVNULL)
                while ride.poll() is None:
                    time.sleep(0.5)
                    sample()
                time.sleep(0.5)
                cpu[name].append((cpu_seconds(hud.pid) - cpu0) / 100)
                sample()
                rss[name].append(peak[0])
                hud.terminate()
                hud.wait()
    base = "other, English"
    for name in hud_of:
        c, m = statistics.median(cpu[name]), statistics.median(rss[name])
        print(f"    {name}: CPU per update {c * 1000:.2f} ms (least {min(cpu[name]) * 1000:.2f}), "
              f"ride peak {m:.1f} MiB; against the other build: CPU {c / statistics.median(cpu[base]):.3f}, "
              f"least {min(cpu[name]) / min(cpu[base]):.3f}, memory {m / statistics.median(rss[base]):.3f}")


def bench_idle():
    with Desktop(compositor=False) as d:
        hud = subprocess.Popen([HUD], env=d.env, stderr=subprocess.DEVNULL)
        wait_for_port(hud, PORT, "brisolo-hud")
        time.sleep(5)  # past start-up
        before = context_switches(hud.pid)
        time.sleep(60)
        after = context_switches(hud.pid)
        print(f"idle: context switches of all the HUD's threads over 60 s, card hidden, no ride, no compositor: "
              f"{after - before}")
        hud.terminate()
        hud.wait()


class Page:
    """What the stream's page does, without a browser: asks for /card.png,
    naming the picture it has, and at once again when answered."""

    def __init__(self):
        import threading
        self.on = threading.Event()
        self.stopped = threading.Event()
        self.answers = 0
        self.connection = None
        self.thread = threading.Thread(target=self.run, daemon=True)
        self.thread.start()

    def run(self):
        import http.client
        tag = None
        while not self.stopped.is_set():
            if not self.on.wait(0.2):
                continue
            try:
                c = self.connection = http.client.HTTPConnection("127.0.0.1", STREAM_PORT, timeout=60)
                c.request("GET", "/card.png?scale=2", headers={"If-None-Match": tag} if tag else {})
                r = c.getresponse()
                r.read()
                tag = r.getheader("ETag") or tag
                c.close()
                if self.on.is_set():
                    self.answers += 1
            except (OSError, http.client.HTTPException):
                if self.on.is_set():
                    time.sleep(1)

    def close(self):
        """The page is closed: its waiting request too."""
        import socket as sockets
        self.on.clear()
        c = self.connection
        if c is not None and c.sock is not None:
            try:
                c.sock.shutdown(sockets.SHUT_RDWR)
            except OSError:
                pass

    def stop(self):
        self.stopped.set()
        self.on.set()
        self.thread.join()


def shared_hud(env):
    """The HUD with its card shared, as the rider's menu item leaves it."""
    settings = os.path.join(env["XDG_CONFIG_HOME"], FACTS["settings"])
    os.makedirs(os.path.dirname(settings), exist_ok=True)
    with open(settings, "w") as f:
        f.write('{"stream": true}')
    hud = subprocess.Popen([HUD], env=env, stderr=subprocess.DEVNULL)
    wait_for_port(hud, PORT, "brisolo-hud")
    wait_for_port(hud, STREAM_PORT, "brisolo-hud's stream")
    return hud


def bench_stream():
    with Desktop() as d:
        hud = shared_hud(d.env)
        page = Page()
        time.sleep(2)
        rows = []
        for _ in range(7):  # alternated, so both see the same machine
            page.close()
            time.sleep(0.5)
            without = cpu_per_update(hud.pid, PORT)
            page.on.set()
            asked = page.answers
            with_page = cpu_per_update(hud.pid, PORT)
            rows.append((without, with_page, page.answers - asked))
        page.stop()
        hud.terminate()
        hud.wait()
    w = statistics.median(r[0] for r in rows)
    p = statistics.median(r[1] for r in rows)
    print(f"stream: live ride at 5 updates/s, process CPU per update over 100 updates, median of 7: without a page "
          f"{w * 1000:.2f} ms, with a page open {p * 1000:.2f} ms ({(p - w) * 1000:+.2f} ms, ratio {p / w:.2f}); "
          f"least {min(r[0] for r in rows) * 1000:.2f} against {min(r[1] for r in rows) * 1000:.2f} ms")
    print("    runs (without, with page, pictures the page got) ms: "
          + ", ".join(f"({x * 1000:.2f}, {y * 1000:.2f}, {n})" for x, y, n in rows))
    with Desktop(compositor=False) as d:
        hud = shared_hud(d.env)
        page = Page()
        page.on.set()
        time.sleep(5)  # past start-up, the page's first picture taken
        before, asked = context_switches(hud.pid), page.answers
        time.sleep(60)
        after, answered = context_switches(hud.pid), page.answers - asked
        page.stop()
        hud.terminate()
        hud.wait()
    print(f"stream idle: context switches of all the HUD's threads over 60 s, card hidden, no ride, no compositor, "
          f"a page open: {after - before} (the page was answered {answered} times)")


def ride_instructions(env, updates, binary=HUD):
    """Instructions the HUD runs from start to exit around a ride of `updates` at 5 a second."""
    out = tempfile.mkdtemp()
    # The program starts itself again for the display it chose: count the children too.
    hud = subprocess.Popen(["valgrind", "--tool=cachegrind", "--cache-sim=no", "--trace-children=yes",
                            f"--cachegrind-out-file={out}/cg.%p", binary],
                           env=env, stdout=subprocess.DEVNULL, stderr=open(os.path.join(out, "log"), "w"))
    wait_for_port(hud, PORT, "brisolo-hud under valgrind", timeout=180)
    time.sleep(3)
    subprocess.run([B("flood"), str(PORT), str(updates), "5"], stdout=subprocess.DEVNULL, check=True)
    time.sleep(3)  # the last paint
    hud.terminate()
    hud.wait()
    with open(os.path.join(out, "log")) as f:
        counts = [int(n.replace(",", "")) for n in re.findall(r"I\s+refs:\s+([\d,]+)", f.read())]
    shutil.rmtree(out)
    return sum(counts)


def bench_instructions():
    with Desktop() as d:
        # The same start and end around a short and a long ride: the difference is the updates'.
        few, many = 20, 320
        rows = [(ride_instructions(d.env, few), ride_instructions(d.env, many)) for _ in range(2)]
    per = [(b - a) / (many - few) for a, b in rows]
    print(f"live ride at 5 updates/s, instructions per update (cachegrind, {many} against {few} updates): "
          + ", ".join(f"{p / 1e6:.3f} M" for p in per))
    if AGAINST:
        # The same, in German, and for the other build (in English).
        other = os.path.join(AGAINST, "brisolo-hud")
        with Desktop() as d:
            de = dict(d.env, LANGUAGE="de")
            rows = {"this, German": [(ride_instructions(de, few), ride_instructions(de, many))],
                    "other, English": [(ride_instructions(d.env, few, other), ride_instructions(d.env, many, other))]}
        for name, got in rows.items():
            print(f"    {name}: " + ", ".join(f"{(b - a) / (many - few) / 1e6:.3f} M" for a, b in got))


if __name__ == "__main__":
    for name in WHAT:
        globals()["bench_" + name]()
