#!/usr/bin/env python3
"""Runs the real standalone program under a private X server with a private dummy JACK server: it must start,
write its diagnostics log, refuse a second instance, quit by itself after QV_QUIT_AFTER seconds and leave its
settings file (device setup and processor state) behind; quitting with its boxes or its settings page open must
end normally. With --settings-page-quit-only it runs only the settings page check (for the sanitized program)."""

import ctypes
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

SKIP = 77


def start_xvfb():
    """A private server on a high display number: never :0, which the framework takes when DISPLAY is unset
    (a host test running beside this one, with DISPLAY removed, would otherwise connect to it and die with it)."""
    for number in range(140, 240):
        if os.path.exists("/tmp/.X%d-lock" % number) or os.path.exists("/tmp/.X11-unix/X%d" % number):
            continue
        server = subprocess.Popen(["Xvfb", ":%d" % number, "-screen", "0", "1600x1000x24", "-nolisten", "tcp"],
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for _ in range(100):
            if os.path.exists("/tmp/.X11-unix/X%d" % number) or server.poll() is not None:
                break
            time.sleep(0.05)
        if server.poll() is None and os.path.exists("/tmp/.X11-unix/X%d" % number):
            return server, ":%d" % number
        server.kill()
    raise RuntimeError("Xvfb did not start on any display from :140 to :239")


def intern_window_manager_atoms(display):
    """A bare X server has none of a window manager's atoms, and the framework's first message box then fails
    with BadAtom; interning them (and keeping the connection open) makes it behave like a desktop."""
    x11 = ctypes.CDLL("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    connection = x11.XOpenDisplay(display.encode())
    if not connection:
        raise RuntimeError("cannot open " + display)
    for name in ("KWM_WIN_DECORATION", "WM_CHANGE_STATE", "WM_DELETE_WINDOW", "WM_PROTOCOLS", "WM_STATE",
                 "WM_TAKE_FOCUS", "_KDE_NET_WM_WINDOW_TYPE_OVERRIDE", "_MOTIF_WM_HINTS", "_NET_FRAME_EXTENTS",
                 "_NET_WM_ACTION_CLOSE", "_NET_WM_ACTION_FULLSCREEN", "_NET_WM_ACTION_MINIMIZE",
                 "_NET_WM_ACTION_RESIZE", "_NET_WM_ALLOWED_ACTIONS", "_NET_WM_PING", "_NET_WM_STATE",
                 "_NET_WM_STATE_ABOVE", "_NET_WM_STATE_FULLSCREEN", "_NET_WM_STATE_HIDDEN",
                 "_NET_WM_STATE_MAXIMIZED_HORZ", "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_SKIP_TASKBAR",
                 "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_COMBO", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WORKAREA",
                 "_WIN_HINTS", "_NET_WM_PID"):
        x11.XInternAtom(connection, name.encode(), 0)
    x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x11.XSync(connection, 0)
    return connection


def stop(process):
    if process is not None and process.poll() is None:
        process.terminate()
        try:
            process.wait(5)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


def xpath(settings, expression):
    return subprocess.run(["xmllint", "--xpath", expression, settings], capture_output=True, text=True).stdout


def quit_with_dialogs_open(program, env):
    """Without any audio device the no-audio alert opens on the third second; quitting on the fifth must close it
    (and whatever it would open) before the holder goes, and end normally."""
    home = tempfile.mkdtemp(prefix="qv-standalone-silent-")
    run_env = dict(env, HOME=home, JACK_DEFAULT_SERVER="qv-test-no-such-server", QV_DIAG="1", QV_QUIT_AFTER="5")
    problems = []
    try:
        started = time.monotonic()
        result = subprocess.run([program], env=run_env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                timeout=30)
        if result.returncode != 0:
            problems.append(f"quitting with the alert open returned {result.returncode}")
        if time.monotonic() - started < 4.5:
            problems.append("the silent run quit before its fifth second")
        log = os.path.join(home, ".local", "state", "Quorvelle", "Quorvelle audio.log")
        text = open(log, "rb").read().decode("utf-8") if os.path.exists(log) else ""
        if "second 5 | type " not in text or "| device none | playing no | rate 0 | buffer 0 | outputs 0" not in text:
            problems.append("the silent run's log does not show five seconds without a device")
        if not os.path.exists(os.path.join(home, ".config", "Quorvelle", "Quorvelle.settings")):
            problems.append("the silent run left no settings file")
    except subprocess.TimeoutExpired:
        problems.append("the program did not quit with the alert open")
    finally:
        shutil.rmtree(home, ignore_errors=True)
    return problems


class ClientMessage(ctypes.Union):
    """An XEvent holding a client message: the union is as large as any event."""

    class Fields(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                    ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                    ("format", ctypes.c_int), ("l", ctypes.c_long * 5)]

    _fields_ = [("message", Fields), ("pad", ctypes.c_long * 24)]


def ask_window_to_close(display, window):
    """What a window manager sends when the user clicks a window's close box."""
    x11 = ctypes.CDLL("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
    x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    connection = x11.XOpenDisplay(display.encode())
    if not connection:
        return False
    event = ClientMessage()
    event.message.type = 33   # ClientMessage
    event.message.window = window
    event.message.message_type = x11.XInternAtom(connection, b"WM_PROTOCOLS", 0)
    event.message.format = 32
    event.message.l[0] = x11.XInternAtom(connection, b"WM_DELETE_WINDOW", 0)
    sent = x11.XSendEvent(connection, window, 0, 0, ctypes.byref(event)) != 0
    x11.XSync(connection, 0)
    x11.XCloseDisplay(connection)
    return sent


def xdotool(display, *arguments):
    """Its output; nothing if it did not answer in time (a focus it waits for that never comes)."""
    try:
        return subprocess.run(["xdotool", *arguments], capture_output=True, text=True, timeout=20,
                              env=dict(os.environ, DISPLAY=display)).stdout
    except subprocess.TimeoutExpired:
        return ""


def program_windows(display, pid):
    """The program's mapped top-level windows: id -> (name, x, y, width, height)."""
    windows = {}
    for line in xdotool(display, "search", "--onlyvisible", "--pid", str(pid)).split():
        window = int(line)
        shell = dict(item.split("=", 1) for item in xdotool(display, "getwindowgeometry", "--shell", line).split()
                     if "=" in item)
        if "WIDTH" in shell:
            windows[window] = (xdotool(display, "getwindowname", line).strip(), int(shell["X"]), int(shell["Y"]),
                               int(shell["WIDTH"]), int(shell["HEIGHT"]))
    return windows


def wait_for(condition, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(0.1)
    return condition()


def quit_with_settings_page_open(program, env, settings_text):
    """Opens the audio and MIDI settings page with the header's gear, as a user would, and closes the main window
    while the page (a modal dialog) is still open: the program must close the page before the holder goes and end
    normally. A message box the start may show (a missing sample file) is closed first with Escape."""
    home = tempfile.mkdtemp(prefix="qv-standalone-settings-")
    folder = os.path.join(home, ".config", "Quorvelle")
    os.makedirs(folder)
    settings = os.path.join(folder, "Quorvelle.settings")
    with open(settings, "w") as f:
        f.write(settings_text)
    # The quick guide opens over the panel on a first start and would take the click: it has been seen here.
    with open(os.path.join(folder, "Quorvelle preferences.settings"), "w") as f:
        f.write('<?xml version="1.0" encoding="UTF-8"?>\n<PROPERTIES>\n  <VALUE name="guideSeen" val="1"/>\n</PROPERTIES>\n')
    run_env = dict(env, HOME=home, QV_DIAG="1")
    log = os.path.join(home, ".local", "state", "Quorvelle", "Quorvelle audio.log")
    display = env["DISPLAY"]
    problems = []
    errors = tempfile.TemporaryFile()
    process = subprocess.Popen([program], env=run_env, stdout=subprocess.DEVNULL, stderr=errors)
    try:
        # The first status line: the window is up and its timer runs.
        if not wait_for(lambda: os.path.exists(log) and "second 1 " in open(log, "rb").read().decode("utf-8")
                        or process.poll() is not None, 60) or process.poll() is not None:
            return ["the program with a settings page to open did not start"]
        main_window = wait_for(lambda: max(program_windows(display, process.pid).items(), default=None,
                                           key=lambda item: item[1][3] * item[1][4]), 30)
        if not main_window:
            return ["the program's window was not found"]
        window, (_, x, y, width, _) = main_window

        # The gear sits at the same place of the 1680-wide layout at every scale.
        scale = width / 1680.0
        gear = (x + round(1586 * scale), y + round(45 * scale))

        def page_open():
            others = {w: v for w, v in program_windows(display, process.pid).items() if w != window}
            if any("MIDI" in name for name, *_ in others.values()):
                return True
            for other in others:
                xdotool(display, "windowfocus", "--sync", str(other), "key", "Escape")
            if not others:
                xdotool(display, "mousemove", str(gear[0]), str(gear[1]), "click", "1")
            # Give the click an answer before the next try.
            wait_for(lambda: len(program_windows(display, process.pid)) > 1 or process.poll() is not None, 5)
            return process.poll() is not None

        if not wait_for(page_open, 60) or process.poll() is not None:
            problems.append("the gear did not open the settings page")

        if not ask_window_to_close(display, window):
            problems.append("the close request could not be sent")
        try:
            code = process.wait(30)
            if code != 0:
                problems.append(f"quitting with the settings page open returned {code}")
        except subprocess.TimeoutExpired:
            problems.append("the program did not quit with the settings page open")
        if 'name="filterState"' not in open(settings).read():
            problems.append("quitting with the settings page open saved no state")
    finally:
        stop(process)
        errors.seek(0)
        text = errors.read().decode("utf-8", "replace")
        errors.close()
        if "ERROR: AddressSanitizer" in text or "runtime error:" in text:
            problems.append("the sanitizer reported: " + text[-3000:])
        shutil.rmtree(home, ignore_errors=True)
    return problems


def main():
    only_settings = "--settings-page-quit-only" in sys.argv
    program = [argument for argument in sys.argv[1:] if not argument.startswith("--")][0]
    for tool in ("Xvfb", "jackd", "xmllint", "xdotool"):
        if shutil.which(tool) is None:
            print(f"{tool} is not installed: skipped")
            return SKIP

    home = tempfile.mkdtemp(prefix="qv-standalone-")
    server_name = f"qv-test-{os.getpid()}"
    env = {key: value for key, value in os.environ.items() if not key.startswith(("QV_", "XDG_"))}
    env.update(HOME=home, JACK_DEFAULT_SERVER=server_name, JACK_NO_AUDIO_RESERVATION="1", JACK_NO_START_SERVER="1")

    # The device setup a user would have chosen in the settings: JACK's system ports.
    settings_folder = os.path.join(home, ".config", "Quorvelle")
    os.makedirs(settings_folder)
    settings = os.path.join(settings_folder, "Quorvelle.settings")
    jack_setup = ('<?xml version="1.0" encoding="UTF-8"?>\n<PROPERTIES>\n  <VALUE name="audioSetup">\n'
                  '    <DEVICESETUP deviceType="JACK" audioOutputDeviceName="system" audioInputDeviceName=""'
                  ' audioDeviceRate="44100.0" audioDeviceBufferSize="512"/>\n  </VALUE>\n</PROPERTIES>\n')
    with open(settings, "w") as f:
        f.write(jack_setup)

    jack = xserver = first = None
    problems = []
    try:
        jack = subprocess.Popen(["jackd", "-n", server_name, "-d", "dummy", "-r", "44100", "-p", "512"], env=env,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        xserver, display = start_xvfb()
        connection = intern_window_manager_atoms(display)
        env["DISPLAY"] = display
        time.sleep(1.0)   # the JACK server accepts clients shortly after it starts
        if jack.poll() is not None:
            print("the dummy JACK server did not start")
            return 1

        if only_settings:
            problems += quit_with_settings_page_open(program, env, jack_setup)
            return report(problems)

        log = os.path.join(home, ".local", "state", "Quorvelle", "Quorvelle audio.log")
        run_env = dict(env, QV_DIAG="1", QV_AUTOPLAY="1", QV_QUIT_AFTER="3")
        started = time.monotonic()
        first = subprocess.Popen([program], env=run_env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

        while not os.path.exists(log) and time.monotonic() - started < 20 and first.poll() is None:
            time.sleep(0.05)

        # A second start while the first runs hands over and ends at once, opening nothing.
        second_started = time.monotonic()
        second = subprocess.run([program], env=run_env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                timeout=20)
        second_took = time.monotonic() - second_started
        if first.poll() is not None:
            problems.append("the first instance ended before the second start was tried")
        if second.returncode != 0 or second_took > 5:
            problems.append(f"the second start took {second_took:.1f} s and returned {second.returncode}")

        try:
            code = first.wait(max(1.0, 30 - (time.monotonic() - started)))
        except subprocess.TimeoutExpired:
            problems.append("the program did not quit within 30 s")
            code = None
        if code not in (0, None):
            problems.append(f"the program returned {code}")

        text = open(log, "rb").read().decode("utf-8") if os.path.exists(log) else ""
        lines = text.split("\r\n")
        if not lines[0].startswith("types:") or "JACK (" not in lines[0]:
            problems.append(f"the log's first line is {lines[0]!r}")
        if sum(1 for line in lines if line.startswith("types:")) != 1:
            problems.append("the log holds another run's header (the second start opened the program)")
        blocks = [int(m.group(1)) for m in (re.search(r"\| blocks (-?\d+) \|", line) for line in lines
                                            if line.startswith("second ")) if m]
        if len(blocks) < 3 or blocks[-1] <= blocks[0]:
            problems.append(f"the status lines' block counts do not rise: {blocks}")
        if "device system | playing yes" not in text:
            problems.append("no status line shows the JACK device playing")

        if 'deviceType="JACK"' not in xpath(settings, '//VALUE[@name="audioSetup"]/DEVICESETUP'):
            problems.append("the settings file lost the device setup")
        state = xpath(settings, 'string(//VALUE[@name="filterState"]/@val)')
        if not re.match(r"^[0-9]+\.", state) or int(state.split(".")[0]) < 100:
            problems.append(f"the settings file holds no processor state: {state[:40]!r}")

        problems += quit_with_dialogs_open(program, env)
        problems += quit_with_settings_page_open(program, env, jack_setup)
    finally:
        stop(first)
        stop(jack)
        stop(xserver)
        shutil.rmtree(home, ignore_errors=True)

    return report(problems)


def report(problems):
    for problem in problems:
        print("FAIL:", problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
