#!/usr/bin/env python3
"""Records tests/replays/window_session.replay: a real window under Xvfb, driven by the X server's
test extension as a player's mouse would (the mouse is a finger, its right button a second one):
a shop visit, Play, steering on the joystick with sprints until a bot's body kills the snake, a coin
continue, and steering on until the session ends. Then writes the dumps a headless playback checks
(window_session.script names the frames, window_session.dumps holds the window's own dumps, taken
by playing the replay back in the window offscreen).

    xvfb-run -a -s "-screen 0 1280x720x24" python3 tests/replays/record_window_session.py BUILD/src/snake-arena
    python3 tests/replays/record_window_session.py BUILD/src/snake-arena --dumps   # the dumps again

It needs libX11 and libXtst; the replay it makes depends on timing, so each run makes another one.
"""
import ctypes, math, os, random, shutil, signal, subprocess, sys, tempfile, time

game = sys.argv[1]
here = os.path.dirname(os.path.abspath(__file__))
x11 = ctypes.CDLL("libX11.so.6")
xtst = ctypes.CDLL("libXtst.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XGetImage.restype = ctypes.c_void_p
x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint, ctypes.c_uint,
                          ctypes.c_ulong, ctypes.c_int]
x11.XGetPixel.restype = ctypes.c_ulong
x11.XGetPixel.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
x11.XDestroyImage = None  # a macro; the images are tiny and few
x11.XFlush.argtypes = [ctypes.c_void_p]
xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_ulong]
xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]

replay = os.path.join(here, "window_session.replay")


def record():
    profile = tempfile.mkdtemp(prefix="snake-session-")
    try:
        subprocess.run([game, "--headless", "--profile", profile, "--seed", "1", "--script", "-"],
                       input=b"prefs set Coins int 1000\n", check=True, stdout=subprocess.DEVNULL)
        proc = subprocess.Popen([game, "--profile", profile, "--seed", "21", "--screen", "1280x720", "--record", replay])
        time.sleep(3.0)
        d = x11.XOpenDisplay(None)
        root = x11.XDefaultRootWindow(d)

        def move(x, y):
            xtst.XTestFakeMotionEvent(d, -1, int(x), int(y), 0)
            x11.XFlush(d)

        def button(b, down):
            xtst.XTestFakeButtonEvent(d, b, 1 if down else 0, 0)
            x11.XFlush(d)

        def click(x, y, pause=0.6):
            move(x, y)
            time.sleep(0.1)
            button(1, True)
            time.sleep(0.08)
            button(1, False)
            time.sleep(pause)

        def pixel(x, y):
            image = x11.XGetImage(d, root, x, y, 1, 1, 0xFFFFFFFF, 2)
            p = x11.XGetPixel(image, 0, 0)
            return (p >> 16) & 255, (p >> 8) & 255, p & 255

        def continue_offer():
            r, g, b = pixel(420, 528)
            r2, g2, b2 = pixel(860, 528)
            return r > 200 and g > 150 and b < 120 and r2 > 120 and b2 > 180 and g2 < 175

        click(640, 550)            # SHOP
        click(230, 320)            # a skin of the first row
        click(1222, 110)           # close
        click(640, 435, 1.6)       # PLAY; the snake is switched on a second later
        centre = (190, 548)
        rng = random.Random(5)

        def steer(seconds, stop_at_offer):
            move(*centre)
            button(1, True)
            angle, start, sprinting = rng.uniform(0, 6.28), time.time(), False
            while time.time() - start < seconds:
                if stop_at_offer and continue_offer():
                    button(1, False)
                    return True
                # Long straight runs, mostly sprinting, cross the most bodies.
                if rng.random() < 0.05:
                    angle += rng.uniform(-1.5, 1.5)
                move(centre[0] + 70 * math.cos(angle), centre[1] - 70 * math.sin(angle))
                if rng.random() < (0.03 if sprinting else 0.2):
                    sprinting = not sprinting
                    button(3, sprinting)
                time.sleep(0.1)
            if sprinting:
                button(3, False)
            button(1, False)
            return False

        if not steer(200, True):
            sys.exit("the snake did not die in 200 s; run again")
        time.sleep(0.8)
        click(497, 548, 1.5)       # CONTINUE with coins
        steer(4, False)
        proc.send_signal(signal.SIGTERM)  # SDL makes it the window's close
        proc.wait(timeout=20)
        if proc.returncode != 0:
            sys.exit("the game ended with status %d" % proc.returncode)
    finally:
        shutil.rmtree(profile, ignore_errors=True)

if "--dumps" not in sys.argv:
    record()

# The dumps: every 60th frame and the last, as the window plays the replay back offscreen.
steps = subprocess.run([game, "--headless", "--replay", replay, "--script", "-"], input=b"frames 100000000\n",
                       capture_output=True, check=True).stderr.decode()
frames = int(steps.split("(frame ")[1].split(")")[0])
script = "".join("frames %d\ndump\n" % n for n in [60] * (frames // 60)) + "frames %d\ndump\n" % (frames % 60)
open(os.path.join(here, "window_session.script"), "w").write(
    "# The dumps of window_session.dumps: every 60th frame of the recorded window session, and its last.\n" + script)
out = subprocess.run([game, "--offscreen", "--replay", replay, "--script", os.path.join(here, "window_session.script")],
                     capture_output=True, check=True).stdout.decode()
open(os.path.join(here, "window_session.dumps"), "w").write("".join(l + "\n" for l in out.splitlines() if l.startswith("{")))
print("recorded %d frames" % frames)
