"""The records in the browser's storage when the browser is not kind: two tabs
of one browser saving over each other, storage that is missing, blocked or
never answers, stored entries that are not the game's files, and the
database of earlier versions of the page. Each test serves build-web/ on a
loopback port of its own and starts a Chromium of its own."""
import json
import os
import shutil
import subprocess
import tempfile
import unittest

import browser

# Seed 1, a first level. Each tab plays a level, goes back to the menu (which
# saves), plays a second level and goes back again. Made with the headless
# binary: tab A reaches a best of 15 (1 hit), then 1 more hit; tab B 45
# (3 hits), then 2 more hits.
TAB_A = """\
1.0 tap 480 320
3.00 tap 278 494
3.70 key back
4.70 tap 335 271
5.70 tap 480 380
7.00 tap 480 320
16.00 tap 304 85
16.70 key back
17.70 tap 335 271
19.00 quit
"""
TAB_A_FIRST_SAVE = 5.5
TAB_B = """\
1.0 tap 480 320
3.00 tap 278 494
17.50 tap 44 115
19.50 tap 52 254
20.20 key back
21.20 tap 335 271
22.20 tap 480 380
23.50 tap 480 320
30.00 tap 40 264
30.50 tap 60 264
31.20 key back
32.20 tap 335 271
33.50 quit
"""
TAB_B_FIRST_SAVE = 22.0

# The first level of seed 1, one target hit, then Menu (which saves): tab A's first part.
ONE_HIT = "\n".join(TAB_A.splitlines()[:4]) + "\n5.5 quit\n"

NOT_KEPT = "your best score and targets hit are not kept when this page closes."
NOTES = {
    "none": "This browser gives the page no storage, so " + NOT_KEPT,
    "blocked": "This browser does not let the page store data (private browsing or blocked site data), so " +
               NOT_KEPT,
    "timeout": "The browser's storage did not answer, so " + NOT_KEPT,
    "failed": "The browser refused to store your latest records, so they may be lost when this page closes.",
}
NOTE_SHOWN = "(() => { const n = document.getElementById('storage-note');" \
             " return n && getComputedStyle(n).display !== 'none' ? n.textContent : ''; })()"


def query_text(text):
    return text.replace("%", "%25").replace("\n", "%0A").replace(" ", "%20")


def play_query(script):
    return "start-level=0&seed=1&size=960x640&step=manual&script=" + query_text(script)


class StorageTestCase(unittest.TestCase):
    def setUp(self):
        self.server = browser.Server()
        self.addCleanup(self.server.close)
        self.browser = browser.Browser()
        self.addCleanup(self.browser.close)
        self.tmp = tempfile.mkdtemp(prefix="plovarin-storage-test-")
        self.addCleanup(shutil.rmtree, self.tmp, True)

    def open(self, query):
        self.browser.open(self.server.url + "?" + query)
        self.browser.wait_started()

    def step_and_save(self, until):
        """Steps this tab's game to time `until` and waits for the save that follows."""
        b = self.browser
        saved = b.js("return Plovarin.persisted;")
        b.js("Plovarin.stepUntil(arguments[0]);", until)
        b.wait_for("Plovarin.persisted > %d" % saved)

    def stored_records(self):
        """The records as a new tab of this browser reads them at its start."""
        driver = self.browser.driver
        back = driver.current_window_handle
        driver.switch_to.new_window("tab")
        self.open("size=960x640")
        records = self.browser.dump()["records"]
        driver.close()
        driver.switch_to.window(back)
        return records["maxScore"], records["maxChicken"]

    def make_settings(self, script):
        """The data folder the headless binary leaves after playing script at seed 1."""
        with open(os.path.join(self.tmp, "made.txt"), "w") as f:
            f.write(script)
        data = os.path.join(self.tmp, "made-data")
        native = subprocess.run([browser.NATIVE_BINARY, "--headless", "--start-level", "0", "--seed", "1",
                                 "--size", "960x640", "--script", "made.txt", "--data-dir", data],
                                cwd=self.tmp, capture_output=True, text=True, timeout=120)
        self.assertEqual(native.returncode, 0, native.stderr)
        files = {}
        for name in sorted(os.listdir(data)):
            with open(os.path.join(data, name), "rb") as f:
                files[name] = list(f.read())
        return files


class TwoTabs(StorageTestCase):
    def test_an_older_tab_never_writes_its_records_over_a_newer_one(self):
        driver = self.browser.driver
        self.open(play_query(TAB_A))
        tab_a = driver.current_window_handle
        driver.switch_to.new_window("tab")
        self.open(play_query(TAB_B))
        tab_b = driver.current_window_handle
        # Both tabs read the storage before either saved. (best, hits) stored after each save:
        rounds = [
            (tab_b, TAB_B_FIRST_SAVE, (45, 3)),
            (tab_a, TAB_A_FIRST_SAVE, (45, 4)),  # tab A's best of 15 is no record; its hit counts
            (tab_b, 1e9, (45, 6)),               # tab B knew nothing of tab A's hit
            (tab_a, 1e9, (45, 7)),
        ]
        seen = []
        for tab, until, expected in rounds:
            driver.switch_to.window(tab)
            self.step_and_save(until)
            seen.append(self.stored_records())
        self.assertEqual(seen, [expected for _, _, expected in rounds])
        # The tab that saved learned the other's records at its save, and no
        # save of either tab failed because of the other.
        self.assertEqual(self.browser.dump()["records"]["maxScore"], 45)
        for tab in (tab_a, tab_b):
            driver.switch_to.window(tab)
            self.assertEqual(self.browser.js("return [PlovarinStorage.state, PlovarinStorage.note];"), ["ready", ""])


    def test_saves_in_flight_at_once_both_count(self):
        driver = self.browser.driver
        self.open(play_query(TAB_A))
        tab_a = driver.current_window_handle
        driver.switch_to.new_window("tab")
        self.open(play_query(TAB_B))
        tab_b = driver.current_window_handle
        # Each tab's whole run at once, its saves started before the other's ended.
        for tab in (tab_b, tab_a):
            driver.switch_to.window(tab)
            self.browser.js("Plovarin.stepUntil(1e9);")
        for tab in (tab_b, tab_a):
            driver.switch_to.window(tab)
            self.browser.wait_for("Plovarin.persisted > 0 && !PlovarinStorage.busy")
        self.assertEqual(self.stored_records(), (45, 7))


def fault_script(case):
    """A script run before the page's own that makes the browser's storage fail as case says."""
    return {
        # Site data blocked, or a private window: touching the storage throws.
        "throws": """Object.defineProperty(window, 'indexedDB', {configurable: true,
                       get() { throw new DOMException('The user denied permission to access the database.',
                                                      'SecurityError'); }});""",
        "open throws": """IDBFactory.prototype.open = function () {
                            throw new DOMException('Access to the Indexed Database API is denied in this context.',
                                                   'SecurityError'); };""",
        # What some private windows did: the open fails with an error event.
        "open fails": """IDBFactory.prototype.open = function () {
                           const request = {error: new DOMException('A mutation operation was attempted on a ' +
                                                                    'database that did not allow mutations.',
                                                                    'InvalidStateError')};
                           const event = {target: request, preventDefault() {}, stopPropagation() {}};
                           setTimeout(() => request.onerror && request.onerror(event), 10);
                           return request; };""",
        "missing": "Object.defineProperty(window, 'indexedDB', {configurable: true, value: undefined});",
        "never answers": "IDBFactory.prototype.open = function () { return {}; };",
        # A full disk, or the site's quota used up: reading works, writing throws.
        "writes refused": """IDBObjectStore.prototype.put = function () {
                               throw new DOMException('The quota has been exceeded.', 'QuotaExceededError'); };""",
    }[case]


class StorageThatFails(StorageTestCase):
    def test_the_game_plays_without_records_and_the_page_says_so_once(self):
        cases = [  # (how it fails, the storage's state at the end, said before any save)
            ("throws", "blocked", True), ("open throws", "blocked", True), ("open fails", "blocked", True),
            ("missing", "none", True), ("never answers", "timeout", True), ("writes refused", "failed", False)]
        for case, state, at_start in cases:
            with self.subTest(case=case):
                b = browser.Browser()
                try:
                    b.cdp("Page.addScriptToEvaluateOnNewDocument", {"source": fault_script(case)})
                    b.open(self.server.url + "?" + play_query(ONE_HIT) + "&dump=1")
                    b.wait_started()
                    if at_start:
                        self.assertEqual(b.wait_for(NOTE_SHOWN, timeout=5), NOTES[state])
                    # Play goes on: the level is played to its end and its record is
                    # kept while the page is open; the note is not said again.
                    b.js("Plovarin.stepUntil(1e9);")
                    b.wait_for("Plovarin.ended && Plovarin.dump")
                    dump = json.loads(b.js("return Plovarin.dump;"))
                    self.assertEqual(dump["records"]["maxChicken"], 1)
                    self.assertEqual(b.wait_for(NOTE_SHOWN, timeout=5), NOTES[state])
                    self.assertEqual(b.js("return PlovarinStorage.state;"), state)
                    self.assertEqual(b.js("return Plovarin.errorText;"), "")
                    self.assertEqual(b.js("return document.querySelectorAll('#storage-note').length;"), 1)
                    said = [line for line in b.js("return Plovarin.log;") if NOTES[state] in line]
                    self.assertEqual(len(said), 1, said)
                finally:
                    b.close()

    def test_the_note_goes_at_a_touch(self):
        b = self.browser
        b.cdp("Page.addScriptToEvaluateOnNewDocument", {"source": fault_script("missing")})
        b.cdp("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 1})
        self.open("size=960x640")
        box = b.js("const r = document.getElementById('storage-note').getBoundingClientRect();"
                   "return [r.x + r.width / 2, r.y + r.height / 2];")
        b.touch("touchStart", *box)
        b.touch("touchEnd", *box)
        b.wait_for("!" + NOTE_SHOWN, timeout=5)


# The stored entries of earlier versions of the page: the data folder's path
# as key, the file's mode and contents (emscripten's IDBFS).
PLANT_OLD = """
const [files, done] = [arguments[0], arguments[arguments.length - 1]];
const open = indexedDB.open('/data', 21);
open.onupgradeneeded = () =>
  open.result.createObjectStore('FILE_DATA').createIndex('timestamp', 'timestamp', {unique: false});
open.onerror = () => done('cannot open: ' + open.error);
open.onsuccess = () => {
  const db = open.result;
  const tx = db.transaction('FILE_DATA', 'readwrite');
  for (const [key, mode, contents] of files)
    tx.objectStore('FILE_DATA').put({timestamp: new Date(), mode, contents: new Uint8Array(contents)}, key);
  tx.oncomplete = () => { db.close(); done('ok'); };
  tx.onerror = () => done('cannot write: ' + tx.error);
};
"""
PLANT_NEW = """
const [entries, done] = [arguments[0], arguments[arguments.length - 1]];
const open = indexedDB.open('plovarin-data', 1);
open.onupgradeneeded = () => {
  open.result.createObjectStore('files', {keyPath: 'name'});
  open.result.createObjectStore('meta');
};
open.onerror = () => done('cannot open: ' + open.error);
open.onsuccess = () => {
  const db = open.result;
  const tx = db.transaction('files', 'readwrite');
  for (const [name, contents] of entries)
    tx.objectStore('files').put({name, contents: typeof contents === 'string' ? contents : new Uint8Array(contents)});
  tx.oncomplete = () => { db.close(); done('ok'); };
  tx.onerror = () => done('cannot write: ' + tx.error);
};
"""
FILE_MODE = 0o100644
DIR_MODE = 0o040755
FIFO_MODE = 0o010644


class StoredEntries(StorageTestCase):
    def plant(self, script, entries):
        # Any page of the game's origin reaches its storage; a missing one loads no game.
        self.browser.open(self.server.url + "no-such-page")
        self.assertEqual(self.browser.driver.execute_async_script(script, entries), "ok")

    def test_only_plain_files_of_the_data_folder_are_taken_and_the_old_database_once(self):
        b = self.browser
        made = self.make_settings(ONE_HIT)  # a best of 15, one target hit
        junk = list(b"not a font, not a picture")
        self.plant(PLANT_OLD, [
            ["/data/settings.xml", FILE_MODE, made["settings.xml"]],
            ["/data/leaderboard.xml", FILE_MODE, made["leaderboard.xml"]],
            ["/Resources/BrushScript.ttf", FILE_MODE, junk],
            ["/data/../Resources/Splash.png", FILE_MODE, junk],
            ["/data/sub", DIR_MODE, []],
            ["/data/sub/settings.xml", FILE_MODE, junk],
            ["/data/pipe", FIFO_MODE, junk],
        ])
        self.plant(PLANT_NEW, [["../Resources/Chicken.plist", junk], ["out/level.png", junk], ["notes", "text"]])

        self.open("size=960x640")
        self.assertEqual(b.dump()["records"], {"maxScore": 15, "maxChicken": 1, "score": 0})
        self.assertEqual(b.js("return PlovarinStorage.migrated;"), 2)
        ignored = b.js("return PlovarinStorage.ignored;")
        for key in ["/Resources/BrushScript.ttf", "/data/../Resources/Splash.png", "/data/sub",
                    "/data/sub/settings.xml", "/data/pipe", "../Resources/Chicken.plist", "out/level.png", "notes"]:
            self.assertEqual(len([line for line in ignored if json.dumps(key) in line]), 1, (key, ignored))
        self.assertEqual(len([line for line in b.js("return Plovarin.log;") if "left out" in line]), len(ignored))
        # (player.txt is the game's own: the id and name it would post under.)
        self.assertEqual(b.js("return Module.FS.readdir('/data').sort();"),
                         [".", "..", "leaderboard.xml", "player.txt", "settings.xml"])
        for resource in ["BrushScript.ttf", "Splash.png", "Chicken.plist"]:
            self.assertGreater(b.js("return Module.FS.stat('/Resources/' + arguments[0]).size;", resource), len(junk))

        # Taken over once: what the old database holds later is not read again.
        self.plant(PLANT_OLD, [["/data/settings.xml", FILE_MODE, list(b"<settings version=\"1\"></settings>")]])
        self.open("size=960x640")
        self.assertEqual(b.js("return PlovarinStorage.migrated;"), 0)
        self.assertEqual(b.dump()["records"]["maxChicken"], 1)

    def stored_names(self):
        """The names the browser's storage holds now, read straight from it."""
        return self.browser.driver.execute_async_script(STORED_NAMES)

    def test_run_records_past_the_bound_leave_the_storage_and_stay_gone(self):
        b = self.browser
        # Left by earlier visits: more records than the game keeps (its newest 32).
        self.plant(PLANT_NEW, [["run-%d.plvr" % n, list(b"an earlier run %d" % n)] for n in range(1, 41)])
        self.open(A_RUN)
        b.js("Plovarin.stepUntil(1e9);")
        b.wait_for("Plovarin.ended && Plovarin.runRecords.length === 1 && !PlovarinStorage.busy")
        self.assertEqual(b.js("return Plovarin.runRecords;"), ["/data/run-41.plvr"])
        newest = ["run-%d.plvr" % n for n in range(10, 42)]
        self.assertEqual(sorted(n for n in self.stored_names() if n.endswith(".plvr")), sorted(newest))
        # A later visit starts from those, and its run takes the oldest's place.
        self.open(A_RUN)
        self.assertEqual(sorted(b.js("return Module.FS.readdir('/data').filter(n => n.endsWith('.plvr'));")),
                         sorted(newest))
        b.js("Plovarin.stepUntil(1e9);")
        b.wait_for("Plovarin.ended && Plovarin.runRecords.length === 1 && !PlovarinStorage.busy")
        self.assertEqual(sorted(n for n in self.stored_names() if n.endswith(".plvr")),
                         sorted(newest[1:] + ["run-42.plvr"]))


# Play from the menu, a level begun, then the page closes: one run, recorded.
A_RUN = "seed=1&size=960x640&step=manual&script=" + query_text("2.0 tap 480 380\n3.0 tap 480 320\n5.0 quit\n")
STORED_NAMES = """
const done = arguments[arguments.length - 1];
const open = indexedDB.open('plovarin-data');
open.onerror = () => done('cannot open: ' + open.error);
open.onsuccess = () => {
  const db = open.result;
  const keys = db.transaction('files', 'readonly').objectStore('files').getAllKeys();
  keys.onsuccess = () => { db.close(); done(keys.result); };
  keys.onerror = () => { db.close(); done('cannot read: ' + keys.error); };
};
"""


if __name__ == "__main__":
    unittest.main()
