"""What the browser tests share: a loopback server over a build folder and a
headless Chromium driven through chromedriver (the DevTools protocol)."""
import base64
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

from selenium import webdriver
from selenium.webdriver.chrome.options import Options
from selenium.webdriver.chrome.service import Service

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
WEB_BUILD = os.environ.get("PLOVARIN_WEB_BUILD", os.path.join(ROOT, "build-web"))
NATIVE_BINARY = os.environ.get("PLOVARIN_BINARY", os.path.join(ROOT, "build", "plovarin"))
CHROMIUM = shutil.which("chromium") or "/usr/bin/chromium"
CHROMEDRIVER = shutil.which("chromedriver") or "/usr/bin/chromedriver"
# Every wait in these tests ends; a page that never gets there fails the test.
PAGE_TIMEOUT = 60
# A phone held in landscape: CSS pixels and pixel ratio; and its browser.
PHONE = (844, 390, 3)
PHONE_USER_AGENT = ("Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) "
                    "Chrome/156.0.0.0 Mobile Safari/537.36")


class Server:
    """tools/web/serve.py on 127.0.0.1 and a free port, over folder (with scores, the
    score server at that loopback address behind /v1/)."""

    def __init__(self, folder=WEB_BUILD, compress=False, scores=None):
        self.process = subprocess.Popen(
            [sys.executable, os.path.join(ROOT, "tools", "web", "serve.py"), "--port", "0", "--dir", folder,
             "--quiet"] + (["--gzip"] if compress else []) + (["--scores", scores] if scores else []),
            stdout=subprocess.PIPE, text=True)
        line = self.process.stdout.readline()
        match = re.match(r"serving (http://127\.0\.0\.1:\d+/)", line)
        if not match:
            self.close()
            raise RuntimeError("the server did not start: %r" % line)
        self.url = match.group(1)

    def close(self):
        self.process.terminate()
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait(timeout=10)
        self.process.stdout.close()


class Browser:
    """One headless Chromium with its own fresh profile (so its own storage)."""

    def __init__(self, width=960, height=640, profile=None, extra_flags=()):
        self.profile = profile or tempfile.mkdtemp(prefix="plovarin-chromium-")
        options = Options()
        options.binary_location = CHROMIUM
        for flag in ["--headless=new", "--use-gl=swiftshader", "--enable-unsafe-swiftshader",
                     "--disable-gpu-sandbox", "--no-first-run", "--no-default-browser-check",
                     "--disable-background-networking", "--disable-component-update", "--disable-sync",
                     "--disable-quic", "--disable-extensions", "--mute-audio",
                     "--user-data-dir=" + self.profile, "--window-size=%d,%d" % (width, height),
                     *extra_flags]:
            options.add_argument(flag)
        # The sandbox cannot start as root; anyone else keeps it.
        if os.geteuid() == 0:
            options.add_argument("--no-sandbox")
        self.driver = webdriver.Chrome(service=Service(CHROMEDRIVER), options=options)
        self.driver.set_page_load_timeout(PAGE_TIMEOUT)
        self.driver.set_script_timeout(PAGE_TIMEOUT)
        self.set_viewport(width, height)

    def as_phone(self, width=PHONE[0], height=PHONE[1], ratio=PHONE[2], fingers=5):
        """The page as a phone meets it: its size and pixel ratio, a mobile
        viewport, touch events and an Android phone's user agent."""
        self.cdp("Emulation.setDeviceMetricsOverride",
                 {"width": width, "height": height, "deviceScaleFactor": ratio, "mobile": True,
                  "screenWidth": width, "screenHeight": height,
                  "screenOrientation": {"type": "landscapePrimary" if width > height else "portraitPrimary",
                                        "angle": 90 if width > height else 0}})
        self.cdp("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": fingers})
        self.cdp("Emulation.setUserAgentOverride", {"userAgent": PHONE_USER_AGENT, "platform": "Linux armv8l"})

    def set_viewport(self, width, height, mobile=False):
        self.cdp("Emulation.setDeviceMetricsOverride",
                 {"width": width, "height": height, "deviceScaleFactor": 1, "mobile": mobile})

    def cdp(self, method, params=None):
        return self.driver.execute_cdp_cmd(method, params or {})

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def open(self, url):
        self.driver.get(url)

    def wait_for(self, expression, timeout=PAGE_TIMEOUT):
        """Waits until the page's expression is truthy; returns its value."""
        end = time.monotonic() + timeout
        while True:
            value = self.js("return (" + expression + ");")
            if value:
                return value
            if time.monotonic() > end:
                raise TimeoutError("the page never had %s (error text: %r)" %
                                   (expression, self.js("return window.Plovarin && Plovarin.errorText;")))
            time.sleep(0.05)

    def wait_started(self):
        self.wait_for("window.Plovarin && (Plovarin.started || Plovarin.errorText)")
        error = self.js("return Plovarin.errorText;")
        if error:
            raise AssertionError("the page shows an error: " + error)

    def wait_level(self, timeout=PAGE_TIMEOUT):
        """Waits until a level is built: a page that plays normally fetches the
        level's files after its first frame, so a level it starts waits for them
        (not for a page stepped by hand, whose frames the test runs)."""
        self.wait_for("(JSON.parse(Plovarin.stateDump()).game || {}).level !== undefined", timeout=timeout)

    def touch(self, kind, x, y):
        """A touch of the screen, dispatched through the DevTools protocol."""
        points = [] if kind == "touchEnd" else [{"x": x, "y": y, "id": 0}]
        self.cdp("Input.dispatchTouchEvent", {"type": kind, "touchPoints": points})

    def fingers(self, kind, points):
        """Several fingers at once: points is [(id, x, y), ...], every finger on
        the glass after this event. A finger left out of a touchMove is lifted;
        touchEnd takes no points and lifts them all (the protocol's rules)."""
        self.cdp("Input.dispatchTouchEvent",
                 {"type": kind, "touchPoints": [{"x": x, "y": y, "id": i} for i, x, y in points]})

    def tap(self, x, y):
        self.touch("touchStart", x, y)
        self.touch("touchEnd", x, y)

    def screenshot_png(self):
        return base64.b64decode(self.cdp("Page.captureScreenshot", {"format": "png"})["data"])

    def status(self):
        return self.js("return Plovarin.readStatus();")

    def dump(self):
        return json.loads(self.js("return Plovarin.stateDump();"))

    def close(self):
        try:
            self.driver.quit()
        finally:
            shutil.rmtree(self.profile, ignore_errors=True)
