"""The three browser engines the web tests play the page in, behind one
small interface, so that one test body runs in each:

- Chromium (Debian's `chromium`) and Firefox (Debian's `firefox-esr`), driven
  by puppeteer-core from the npm registry (the DevTools protocol, and
  WebDriver BiDi for Firefox) through puppeteer_bridge.mjs;
- WebKit (Debian's `webkit2gtk-driver`: WebKitWebDriver driving WebKitGTK's
  MiniBrowser under Xvfb), driven by Debian's python3-selenium.

Each engine runs with a private profile, removed at the end. A page is one
tab; `evaluate` takes a JavaScript expression and waits for a promise it
gives. Where an engine cannot do something, it says so with a reason: the
tests then skip that check by name and check what the engine can.
"""

import contextlib
import itertools
import json
import os
import shutil
import signal
import subprocess
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
MINIBROWSER = "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser"


class CannotDo(Exception):
    """What an engine cannot do, and why."""


class Page:
    def wait_for(self, expression, seconds=10, step=0.02):
        """The value of `expression` once it is true, or an error after `seconds`."""
        end = time.monotonic() + seconds
        while True:
            value = self.evaluate(expression)
            if value:
                return value
            if time.monotonic() > end:
                raise TimeoutError(f"not within {seconds} s: {expression}")
            time.sleep(step)

    def heap(self):
        raise CannotDo("WebKitWebDriver does not measure the heap")

    def rescale(self, width, height, scale):
        raise CannotDo("WebKitWebDriver cannot set the device pixel ratio")


class BridgePage(Page):
    def __init__(self, engine, number):
        self.engine, self.number = engine, number

    def navigate(self, url):
        self.engine.call("goto", page=self.number, url=url)

    def evaluate(self, expression):
        return self.engine.call("evaluate", page=self.number, expression=expression)

    def run_script(self, source):
        self.engine.call("evaluate", page=self.number, expression=source)

    def click(self, selector):
        self.engine.call("click", page=self.number, selector=selector)

    def tap(self, selector):
        self.engine.call("tap", page=self.number, selector=selector)

    def press(self, key):
        self.engine.call("press", page=self.number, key=key)

    def screenshot(self, path):
        self.engine.call("screenshot", page=self.number, path=path)

    def rescale(self, width, height, scale):
        """The page's window at another size and device pixel ratio, as a zoom or another screen gives."""
        self.engine.call("rescale", page=self.number, width=width, height=height, scale=scale)

    def accessibility(self):
        tree = self.engine.call("accessibility", page=self.number)
        if tree is None:
            raise CannotDo(f"{self.engine.name} over WebDriver BiDi gives no accessibility tree")
        return tree

    def console(self):
        return self.engine.call("console", page=self.number)

    def heap(self):
        """The JavaScript heap in use after a full collection, in bytes."""
        used = self.engine.call("heap", page=self.number)
        if used is None:
            raise CannotDo(f"{self.engine.name} over WebDriver BiDi does not measure the heap")
        return used

    def close(self):
        with contextlib.suppress(Exception):
            self.engine.call("close", page=self.number)


class PuppeteerEngine:
    """Chromium or Firefox through puppeteer_bridge.mjs."""

    def __init__(self, name, node_modules):
        self.name = name
        self.profile = tempfile.mkdtemp(prefix=f"tavrolo-{name}-")
        browser, executable = {"chromium": ("chrome", "/usr/bin/chromium"),
                               "firefox": ("firefox", "/usr/bin/firefox-esr")}[name]
        environment = dict(os.environ)
        # The bridge imports puppeteer-core from beside itself: a copy of it in the modules' folder.
        bridge = os.path.join(os.path.dirname(node_modules), "puppeteer_bridge.mjs")
        shutil.copyfile(os.path.join(HERE, "puppeteer_bridge.mjs"), bridge)
        self.process = subprocess.Popen(["node", bridge, browser, executable, self.profile], stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, env=environment, text=True, start_new_session=True)
        self.ids = itertools.count(1)
        self.version = self.call("version")

    def call(self, op, **arguments):
        number = next(self.ids)
        self.process.stdin.write(json.dumps({"id": number, "op": op, **arguments}) + "\n")
        self.process.stdin.flush()
        line = self.process.stdout.readline()
        if not line:
            raise RuntimeError(f"{self.name} ended (puppeteer_bridge.mjs exit status {self.process.poll()})")
        answer = json.loads(line)
        if "error" in answer:
            raise RuntimeError(f"{self.name}: {op}: {answer['error']}")
        return answer["result"]

    def open_page(self, width=800, height=600, scale=1, mobile=False):
        if mobile and self.name != "chromium":
            raise CannotDo(f"{self.name} has no mobile emulation here")
        return BridgePage(self, self.call("open", width=width, height=height, scale=scale, mobile=mobile))

    def close(self):
        with contextlib.suppress(Exception):
            self.process.stdin.write(json.dumps({"op": "quit"}) + "\n")
            self.process.stdin.close()
        try:
            self.process.wait(30)
        except subprocess.TimeoutExpired:
            os.killpg(self.process.pid, signal.SIGKILL)
            self.process.wait()
        shutil.rmtree(self.profile, ignore_errors=True)


class WebKitPage(Page):
    def __init__(self, engine, handle):
        self.engine, self.handle = engine, handle

    @property
    def driver(self):
        if self.engine.driver.current_window_handle != self.handle:
            self.engine.driver.switch_to.window(self.handle)
        return self.engine.driver

    def navigate(self, url):
        self.driver.get(url)

    def evaluate(self, expression):
        # WebDriver waits for a promise the script returns.
        return self.driver.execute_script(f"return ({expression});")

    def run_script(self, source):
        self.driver.execute_script(source)

    def element(self, selector):
        return self.driver.find_element("css selector", selector)

    def click(self, selector):
        """A click where the element is, whatever lies over it (the outcome box's backdrop, say)."""
        from selenium.webdriver.common.actions.action_builder import ActionBuilder
        x, y = self.evaluate(f"""(() => {{ const box = document.querySelector({selector!r}).getBoundingClientRect();
            return [Math.round(box.left + box.width / 2), Math.round(box.top + box.height / 2)]; }})()""")
        actions = ActionBuilder(self.driver)
        actions.pointer_action.move_to_location(x, y).click()
        actions.perform()

    tap = click  # no touch here: a click stands for the tap

    def press(self, key):
        from selenium.webdriver.common.action_chains import ActionChains
        from selenium.webdriver.common.keys import Keys
        ActionChains(self.driver).send_keys({"Enter": Keys.ENTER, "Escape": Keys.ESCAPE, "ArrowRight": Keys.ARROW_RIGHT,
                                             "Tab": Keys.TAB}[key]).perform()

    def screenshot(self, path):
        self.driver.save_screenshot(path)

    def accessibility(self):
        raise CannotDo("WebKitWebDriver gives each element's computed role and name, not the tree")

    def computed(self, selector):
        element = self.element(selector)
        return element.aria_role, element.accessible_name

    def console(self):
        raise CannotDo("WebKitWebDriver does not give the console")

    def close(self):
        with contextlib.suppress(Exception):
            self.driver.close()
        # The session lives as long as one window does: its first, which no page uses.
        self.engine.driver.switch_to.window(self.engine.home)


class WebKitEngine:
    """WebKitGTK's MiniBrowser through WebKitWebDriver, under a private Xvfb."""
    name = "webkit"

    def __init__(self):
        import warnings
        from selenium import webdriver
        from selenium.webdriver.webkitgtk.options import Options
        self.display = XvfbDisplay()
        os.environ["DISPLAY"] = self.display.name
        options = Options()
        options.binary_location = MINIBROWSER
        options.add_argument("--automation")
        with warnings.catch_warnings():  # Debian's selenium 4.8 warns of its own older ways
            warnings.simplefilter("ignore", DeprecationWarning)
            self.driver = webdriver.WebKitGTK(executable_path="/usr/bin/WebKitWebDriver", options=options)
        self.version = self.driver.capabilities.get("browserVersion")
        self.home = self.driver.current_window_handle

    def open_page(self, width=800, height=600, scale=1, mobile=False):
        if scale != 1:
            raise CannotDo("WebKitWebDriver cannot set the device pixel ratio")
        if mobile:
            raise CannotDo("WebKit has no mobile emulation here; its narrowest window stands for a phone")
        self.driver.switch_to.new_window("window")
        page = WebKitPage(self, self.driver.current_window_handle)
        self.driver.set_window_size(width, height)
        return page

    def close(self):
        with contextlib.suppress(Exception):
            self.driver.quit()
        self.display.close()


class XvfbDisplay:
    """A private X server for the engine's window."""

    def __init__(self):
        read, write = os.pipe()
        self.process = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24", "-nolisten",
                                         "tcp"], pass_fds=[write], stderr=subprocess.DEVNULL, start_new_session=True)
        os.close(write)
        with os.fdopen(read) as told:
            self.name = ":" + told.readline().strip()

    def close(self):
        with contextlib.suppress(ProcessLookupError):
            os.killpg(self.process.pid, signal.SIGTERM)
        self.process.wait()


def start(name, node_modules):
    if name == "webkit":
        return WebKitEngine()
    return PuppeteerEngine(name, node_modules)
