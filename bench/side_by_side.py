#!/usr/bin/env python3
"""Measures programs side by side under one private desktop with a tray.

    bench/side_by_side.py [--runs 3] [--settle 20] [--idle 40] [--input 10] -- COMMAND [ARG...] [-- COMMAND ...]

The desktop is the one of the end-to-end tests: Xvfb, the compositor picom, jwm as window
manager with its tray, and a session bus of its own. Each run of each command starts it with a
fresh home folder (so a first start), and measures:

- start to first window: from launching to the first visible window of the process (or of its
  children) at least 100 x 100 pixels, tray icons left out;
- resident and anonymous memory (VmRSS and RssAnon of the process and its children) after the
  settle time;
- idle CPU and wake-ups: CPU time and context switches of all their threads over the idle time,
  with no input;
- CPU under input: CPU time over the input time while xdotool moves the pointer every 20 ms and
  presses Shift every 100 ms.

Then it ends the program (SIGTERM to its process group, SIGKILL after 10 s) and removes the
home folder. It prints a markdown table with the median of the runs. Needs Xvfb, picom, jwm,
xdotool and dbus-daemon (scripts/deps.sh installs them).
"""

import argparse
import ctypes
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

TRAY_HEIGHT = 32
SCREEN = (1024, 768)
SMALLEST_WINDOW = 100


class X11:
    """Just enough of Xlib to see who owns a selection (the tray, the compositor)."""

    def __init__(self):
        self.lib = ctypes.CDLL("libX11.so.6")
        self.lib.XOpenDisplay.restype = ctypes.c_void_p
        self.lib.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.lib.XInternAtom.restype = ctypes.c_ulong
        self.lib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        self.lib.XGetSelectionOwner.restype = ctypes.c_ulong
        self.lib.XGetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.lib.XCloseDisplay.argtypes = [ctypes.c_void_p]

    def owned(self, display, selection):
        connection = self.lib.XOpenDisplay(display.encode())
        if not connection:
            return False
        try:
            atom = self.lib.XInternAtom(connection, selection.encode(), 0)
            return self.lib.XGetSelectionOwner(connection, atom) != 0
        finally:
            self.lib.XCloseDisplay(connection)


def wait_for(condition, limit, what):
    end = time.monotonic() + limit
    while time.monotonic() < end:
        if condition():
            return
        time.sleep(0.05)
    raise RuntimeError(f"{what} within {limit} s")


class Desktop:
    """Xvfb, picom, jwm with a tray, and a session bus; ended in reverse order."""

    def __init__(self, folder):
        self.processes = []
        read, write = os.pipe()
        self.start(["Xvfb", "-displayfd", str(write), "-screen", "0", f"{SCREEN[0]}x{SCREEN[1]}x24",
                    "-nolisten", "tcp", "-noreset"], pass_fds=(write,))
        os.close(write)
        with os.fdopen(read) as number:
            self.display = ":" + number.readline().strip()
        if self.display == ":":
            raise RuntimeError("Xvfb did not start")
        x11 = X11()
        env = dict(os.environ, DISPLAY=self.display)
        self.start(["picom", "--config", "/dev/null", "--backend", "xrender"], env=env)
        wait_for(lambda: x11.owned(self.display, "_NET_WM_CM_S0"), 20, "picom did not start")
        jwmrc = os.path.join(folder, "jwmrc")
        with open(jwmrc, "w", encoding="utf-8") as config:
            config.write(f'<?xml version="1.0"?>\n<JWM>\n  <FocusModel>click</FocusModel>\n'
                         f'  <Tray x="0" y="{SCREEN[1] - TRAY_HEIGHT}" height="{TRAY_HEIGHT}" autohide="off">\n'
                         f'    <Dock/>\n  </Tray>\n</JWM>\n')
        self.start(["jwm", "-f", jwmrc], env=env)
        wait_for(lambda: x11.owned(self.display, "_NET_SYSTEM_TRAY_S0"), 20, "jwm's tray did not start")
        bus = self.start(["dbus-daemon", "--session", "--nofork", "--print-address=1"], stdout=subprocess.PIPE)
        self.bus = bus.stdout.readline().decode().strip()

    def start(self, command, **options):
        options.setdefault("stdout", subprocess.DEVNULL)
        process = subprocess.Popen(command, stderr=subprocess.DEVNULL, **options)
        self.processes.append(process)
        return process

    def end(self):
        for process in reversed(self.processes):
            process.terminate()
            try:
                process.wait(10)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()


def proc_fields(pid):
    """The fields of /proc/PID/stat after the command name."""
    with open(f"/proc/{pid}/stat", encoding="utf-8") as stat:
        text = stat.read()
    return text[text.rfind(")") + 2:].split()


def tree(root):
    """The process and its descendants still running."""
    children = {}
    for name in os.listdir("/proc"):
        if name.isdigit():
            try:
                children.setdefault(int(proc_fields(name)[1]), []).append(int(name))
            except (OSError, IndexError):
                pass
    found, todo = [], [root]
    while todo:
        pid = todo.pop()
        found.append(pid)
        todo.extend(children.get(pid, []))
    return found


def status_kib(pid, key):
    try:
        with open(f"/proc/{pid}/status", encoding="utf-8") as status:
            for line in status:
                if line.startswith(key + ":"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


def cpu_seconds(pids):
    total = 0
    for pid in pids:
        try:
            fields = proc_fields(pid)
            total += int(fields[11]) + int(fields[12])
        except (OSError, IndexError):
            pass
    return total / os.sysconf("SC_CLK_TCK")


def thread_switches(pids):
    """Context switches so far of each live thread of the processes, by thread id."""
    threads = {}
    for pid in pids:
        try:
            names = os.listdir(f"/proc/{pid}/task")
        except OSError:
            continue
        for thread in names:
            path = f"{pid}/task/{thread}"
            threads[thread] = (status_kib(path, "voluntary_ctxt_switches") +
                               status_kib(path, "nonvoluntary_ctxt_switches"))
    return threads


def context_switches_over(pids, seconds):
    """The context switches of the processes' threads over the seconds, read once a second thread
    by thread: a thread that ends meanwhile takes only its last second's switches with it, where
    the difference of two totals would lose all of them (and could go below zero)."""
    total = 0
    previous = thread_switches(pids)
    for _ in range(int(seconds)):
        time.sleep(1)
        now = thread_switches(pids)
        total += sum(switches - previous.get(thread, 0) for thread, switches in now.items())
        previous = now
    return total


def xdotool(display, *arguments):
    done = subprocess.run(["xdotool", *arguments], env=dict(os.environ, DISPLAY=display), capture_output=True,
                          text=True, check=False)
    return done.stdout.split()


def has_window(display, pids):
    for pid in pids:
        for window in xdotool(display, "search", "--onlyvisible", "--pid", str(pid)):
            geometry = xdotool(display, "getwindowgeometry", window)
            size = geometry[geometry.index("Geometry:") + 1] if "Geometry:" in geometry else "0x0"
            width, height = (int(n) for n in size.split("x"))
            if width >= SMALLEST_WINDOW and height >= SMALLEST_WINDOW:
                return True
    return False


def fresh_home():
    home = tempfile.mkdtemp(prefix="sbs-")
    for folder in ("Documents", "config", "data", "cache", "runtime"):
        os.makedirs(os.path.join(home, folder))
    os.chmod(os.path.join(home, "runtime"), 0o700)
    return home


def synthetic_input(display, seconds):
    """Pointer motion every 20 ms and Shift every 100 ms, as one xdotool command line."""
    steps = []
    for step in range(int(seconds * 50)):
        steps += ["mousemove_relative", "--", "4" if step % 2 == 0 else "-4", "0", "sleep", "0.02"]
        if step % 5 == 4:
            steps += ["key", "shift"]
    return subprocess.Popen(["xdotool"] + steps, env=dict(os.environ, DISPLAY=display),
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def measure(desktop, command, args):
    home = fresh_home()
    env = dict(os.environ, DISPLAY=desktop.display, HOME=home, DBUS_SESSION_BUS_ADDRESS=desktop.bus,
               XDG_CONFIG_HOME=os.path.join(home, "config"), XDG_DATA_HOME=os.path.join(home, "data"),
               XDG_CACHE_HOME=os.path.join(home, "cache"), XDG_RUNTIME_DIR=os.path.join(home, "runtime"))
    env.pop("WAYLAND_DISPLAY", None)
    figures = {}
    with open(os.path.join(home, "output.log"), "wb") as log:
        begin = time.monotonic()
        process = subprocess.Popen(command, env=env, stdout=log, stderr=log, start_new_session=True)
    try:
        try:
            wait_for(lambda: has_window(desktop.display, tree(process.pid)), 30, "no window")
            figures["start"] = (time.monotonic() - begin) * 1000
        except RuntimeError:
            figures["start"] = None
        time.sleep(args.settle)
        pids = tree(process.pid)
        figures["resident"] = sum(status_kib(pid, "VmRSS") for pid in pids) / 1024
        figures["anonymous"] = sum(status_kib(pid, "RssAnon") for pid in pids) / 1024

        cpu, begin = cpu_seconds(pids), time.monotonic()
        switches = context_switches_over(pids, args.idle)
        elapsed = time.monotonic() - begin
        figures["idle_cpu"] = 100 * (cpu_seconds(pids) - cpu) / elapsed
        figures["wakeups"] = switches / elapsed

        cpu, begin = cpu_seconds(pids), time.monotonic()
        synthetic_input(desktop.display, args.input).wait()
        figures["input_cpu"] = 100 * (cpu_seconds(pids) - cpu) / (time.monotonic() - begin)
    finally:
        end_group(process)
        shutil.rmtree(home, ignore_errors=True)
    return figures


def end_group(process):
    for sent in (signal.SIGTERM, signal.SIGKILL):
        try:
            os.killpg(process.pid, sent)
        except ProcessLookupError:
            return
        try:
            process.wait(10)
            return
        except subprocess.TimeoutExpired:
            pass


COLUMNS = [("start", "start to first window", "{:,.0f} ms"), ("resident", "resident memory", "{:.1f} MiB"),
           ("anonymous", "anonymous memory", "{:.1f} MiB"), ("idle_cpu", "idle CPU", "{:.3f} %"),
           ("wakeups", "idle wake-ups/s", "{:.2f}"), ("input_cpu", "CPU under input", "{:.2f} %")]


def table(results):
    lines = ["| | " + " | ".join(title for _, title, _ in COLUMNS) + " |",
             "|---|" + "---|" * len(COLUMNS)]
    for name, runs in results:
        cells = []
        for key, _, form in COLUMNS:
            values = [run[key] for run in runs if run.get(key) is not None]
            cells.append(form.format(statistics.median(values)) if values else "-")
        lines.append(f"| {name} | " + " | ".join(cells) + " |")
    return "\n".join(lines)


def commands(words):
    """The command lines between the -- separators."""
    groups, current = [], None
    for word in words:
        if word == "--":
            current = []
            groups.append(current)
        elif current is not None:
            current.append(word)
    return [group for group in groups if group]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0],
                                     usage="%(prog)s [options] -- COMMAND [ARG...] [-- COMMAND ...]")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--settle", type=float, default=20, help="seconds from the first window to the memory figures")
    parser.add_argument("--idle", type=float, default=40, help="seconds of idleness measured")
    parser.add_argument("--input", type=float, default=10, help="seconds of synthetic input measured")
    split = sys.argv.index("--") if "--" in sys.argv else len(sys.argv)
    args = parser.parse_args(sys.argv[1:split])
    lines = commands(sys.argv[split:])
    if not lines:
        parser.error("no command: put each after --")

    folder = tempfile.mkdtemp(prefix="sbs-desktop-")
    desktop = Desktop(folder)
    try:
        results = []
        for command in lines:
            name = " ".join(command)
            runs = []
            for run in range(args.runs):
                runs.append(measure(desktop, command, args))
                print(f"{name}, run {run + 1}: " + ", ".join(f"{key} {value:.3f}" if value is not None else f"{key} -"
                                                             for key, value in runs[-1].items()), file=sys.stderr)
            results.append((name, runs))
    finally:
        desktop.end()
        shutil.rmtree(folder, ignore_errors=True)
    print(table(results))


if __name__ == "__main__":
    main()
