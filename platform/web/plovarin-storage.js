// The game's data folder (/data: settings.xml with the records, the local
// board) kept in the browser's IndexedDB, in a database named for the game.
//
// Before the game starts, the stored files are copied into the folder: only
// regular files directly in it, by name; anything else is left out and
// logged. Each save is one read-write transaction: it reads what is stored
// now (another tab of the same browser may have saved since), lets the game
// merge each file with it (the records never go back, no hit is lost), and
// writes the result. The browser runs such transactions one at a time.
//
// Storage that does not work never stops the game: with no IndexedDB, a
// blocked one, or one that does not answer within a few seconds, the game
// plays without keeping records, and the page says so once.
//
// A file the game removes from the folder (a posted run, a run record past
// the kept number) leaves the storage in the save after it left the folder,
// or the next start would bring it back; the scores script also asks whether
// a queued run is still stored and takes one out itself (isStored, forget).
//
// The page calls PlovarinStorage.mount(Module) in its preRun and hands
// Module.plovarinPersist to PlovarinStorage.persist.
'use strict';
(function () {
  const DB_NAME = 'plovarin-data';
  const DB_VERSION = 1;
  const FILES = 'files'; // { name, contents: Uint8Array, saved: ms since 1970 }, keyed by name
  const META = 'meta';
  // Earlier versions of the page kept the folder in a database named after
  // the folder itself (emscripten's IDBFS): its records are taken over once.
  const OLD_DB_NAME = '/data';
  const OLD_STORE = 'FILE_DATA';
  const FOLDER = '/data';
  const STAGING = '/stored'; // the stored copy of a file, while it is merged
  const OPEN_TIMEOUT_MS = 5000;
  // As the settings store's own limit: a bigger file is no file of the game's.
  const MAX_FILE_BYTES = 2 << 20;
  const REGULAR_FILE = 0o100000;
  const FILE_TYPE_MASK = 0o170000;

  const KEPT_NOT = 'your best score and targets hit are not kept when this page closes.';
  const NOTES = {
    none: 'This browser gives the page no storage, so ' + KEPT_NOT,
    blocked: 'This browser does not let the page store data (private browsing or blocked site data), so ' +
             KEPT_NOT,
    timeout: 'The browser\'s storage did not answer, so ' + KEPT_NOT,
    failed: 'The browser refused to store your latest records, so they may be lost when this page closes.',
  };

  // What tests and the curious can read. state: 'loading', then 'ready' or
  // the failure ('none', 'blocked', 'timeout'); 'failed' when a save was refused.
  const storage = (window.PlovarinStorage = {
    state: 'loading', note: '', ignored: [], migrated: 0, saves: 0, mount, persist, isStored, forget,
    keeps: () => db !== null && storage.state === 'ready',
  });

  let Module = null;
  let db = null;

  function log(text) {
    const line = 'plovarin: storage: ' + text;
    if (Module && Module.printErr) Module.printErr(line);
    else console.warn(line);
  }

  // Says once, plainly, that the records are not kept; the game goes on
  // under the note, which goes at a touch or by itself.
  function say(state, detail) {
    const again = storage.state === state;
    storage.state = state;
    if (!again) log(NOTES[state] + (detail ? ' (' + detail + ')' : ''));
    if (storage.note) return;
    storage.note = NOTES[state];
    const note = document.createElement('div');
    note.id = 'storage-note';
    note.setAttribute('role', 'status');
    note.textContent = storage.note;
    note.style.cssText =
      // At the top, over the title, clear of the menu's buttons.
      'position:fixed;left:50%;top:max(10px,env(safe-area-inset-top));transform:translateX(-50%);' +
      'z-index:6;width:max-content;max-width:min(80vw,540px);box-sizing:border-box;padding:9px 16px;' +
      'border-radius:10px;background:rgba(29,43,25,0.92);color:#fdf6e3;font:15px/1.35 system-ui,sans-serif;' +
      'text-align:center;';
    const hide = () => { note.style.display = 'none'; };
    note.addEventListener('pointerdown', hide);
    setTimeout(hide, 12000);
    document.body.appendChild(note);
  }

  function errorName(e) {
    if (e && e.name && e.message) return e.name + ': ' + e.message;
    return (e && (e.name || e.message)) || String(e);
  }

  // A name the folder may hold: one plain path component.
  function plainName(name) {
    return typeof name === 'string' && name.length > 0 && name.length <= 255 && name !== '.' && name !== '..' &&
           !/[/\\\0]/.test(name);
  }

  function bytesOf(value) {
    if (value instanceof Uint8Array) return value;
    if (value instanceof ArrayBuffer) return new Uint8Array(value);
    return null;
  }

  // The file to copy into the folder, or null (and why) for anything else.
  function takeEntry(name, contents, mode) {
    if (!plainName(name)) return { why: 'not a plain name in the data folder' };
    if (mode !== undefined && (mode & FILE_TYPE_MASK) !== REGULAR_FILE) return { why: 'not a regular file' };
    const bytes = bytesOf(contents);
    if (!bytes) return { why: 'no file contents' };
    if (bytes.length > MAX_FILE_BYTES) return { why: 'over ' + MAX_FILE_BYTES + ' bytes' };
    return { name, bytes };
  }

  function ignore(where, key, why) {
    const shown = typeof key === 'string' ? JSON.stringify(key) : '(' + typeof key + ')';
    storage.ignored.push(where + ' ' + shown + ': ' + why);
    log('left out ' + where + ' entry ' + shown + ': ' + why);
  }

  function request(r) {
    return new Promise((resolve, reject) => {
      r.onsuccess = () => resolve(r.result);
      r.onerror = () => reject(r.error);
    });
  }

  function done(tx) {
    return new Promise((resolve, reject) => {
      tx.oncomplete = () => resolve();
      tx.onerror = () => reject(tx.error);
      tx.onabort = () => reject(tx.error || new Error('aborted'));
    });
  }

  class StorageUnusable extends Error {
    constructor(state, detail) {
      super(detail || state);
      this.state = state;
    }
  }

  function openGameDatabase(factory) {
    return new Promise((resolve, reject) => {
      let open;
      try {
        open = factory.open(DB_NAME, DB_VERSION);
      } catch (e) {
        reject(new StorageUnusable('blocked', errorName(e)));
        return;
      }
      open.onupgradeneeded = () => {
        const created = open.result;
        if (!created.objectStoreNames.contains(FILES)) created.createObjectStore(FILES, { keyPath: 'name' });
        if (!created.objectStoreNames.contains(META)) created.createObjectStore(META);
      };
      open.onsuccess = () => {
        const opened = open.result;
        // A newer page in another tab may need the database: let it have it.
        opened.onversionchange = () => {
          opened.close();
          if (db === opened) {
            db = null;
            say('failed', 'a newer version of the page took over the storage');
          }
        };
        resolve(opened);
      };
      open.onerror = () => reject(new StorageUnusable('blocked', errorName(open.error)));
    });
  }

  // The old database's entries ([{key, value}]), or none when there is none:
  // it is only looked at, never created, changed or deleted (another app of
  // this site may be the one using it).
  function readOldDatabase(factory) {
    return new Promise((resolve) => {
      let open;
      try {
        open = factory.open(OLD_DB_NAME);
      } catch (e) {
        resolve([]);
        return;
      }
      open.onupgradeneeded = () => open.transaction.abort(); // it did not exist
      open.onerror = () => resolve([]);
      open.onsuccess = () => {
        const old = open.result;
        if (!old.objectStoreNames.contains(OLD_STORE)) {
          old.close();
          resolve([]);
          return;
        }
        const entries = [];
        const cursor = old.transaction(OLD_STORE, 'readonly').objectStore(OLD_STORE).openCursor();
        cursor.onsuccess = () => {
          const at = cursor.result;
          if (at) {
            entries.push({ key: at.key, value: at.value });
            at.continue();
          } else {
            old.close();
            resolve(entries);
          }
        };
        cursor.onerror = () => {
          old.close();
          resolve(entries);
        };
      };
    });
  }

  async function migrateOnce(factory, db) {
    const meta = db.transaction(META, 'readonly').objectStore(META);
    if (await request(meta.get('migrated'))) return;
    const files = [];
    for (const { key, value } of await readOldDatabase(factory)) {
      const prefix = FOLDER + '/';
      const name = typeof key === 'string' && key.startsWith(prefix) ? key.slice(prefix.length) : null;
      const entry = name === null ? { why: 'outside the data folder' }
                                  : takeEntry(name, value && value.contents, value && value.mode);
      if (entry.bytes) files.push(entry);
      else ignore('old', key, entry.why);
    }
    // Two tabs may start at once: the transaction makes one of them the one.
    const tx = db.transaction([FILES, META], 'readwrite');
    const finished = done(tx);
    const writes = tx.objectStore(META);
    writes.get('migrated').onsuccess = (event) => {
      if (event.target.result) return;
      try {
        const store = tx.objectStore(FILES);
        for (const file of files) store.put({ name: file.name, contents: file.bytes, saved: Date.now() });
        writes.put({ from: OLD_DB_NAME, files: files.map((f) => f.name), at: Date.now() }, 'migrated');
        storage.migrated = files.length;
      } catch (e) {
        storage.migrated = 0;
        tx.abort(); // all or nothing: the next start tries again
      }
    };
    await finished;
    if (storage.migrated) log('took over ' + storage.migrated + ' file(s) from the old database ' + OLD_DB_NAME);
  }

  async function readStoredFiles(db) {
    const all = await request(db.transaction(FILES, 'readonly').objectStore(FILES).getAll());
    const files = [];
    for (const value of all) {
      const entry = takeEntry(value && value.name, value && value.contents);
      if (entry.bytes) files.push(entry);
      else ignore('stored', value && value.name, entry.why);
    }
    return files;
  }

  async function load() {
    let factory;
    try {
      factory = window.indexedDB;
    } catch (e) {
      throw new StorageUnusable('blocked', errorName(e));
    }
    if (!factory) throw new StorageUnusable('none');
    const opened = await openGameDatabase(factory);
    try {
      await migrateOnce(factory, opened);
    } catch (e) {
      // The old records stay where they are; the next start tries again.
      log('the old database ' + OLD_DB_NAME + ' could not be taken over (' + errorName(e) + ')');
    }
    try {
      return { opened, files: await readStoredFiles(opened) };
    } catch (e) {
      opened.close();
      throw new StorageUnusable('blocked', errorName(e));
    }
  }

  function mount(module) {
    Module = module;
    const FS = Module.FS;
    FS.mkdir(FOLDER);
    FS.mkdir(STAGING);
    Module.addRunDependency('plovarin-storage');
    let settled = false;
    const settle = () => {
      if (settled) return false;
      settled = true;
      clearTimeout(timer);
      Module.removeRunDependency('plovarin-storage');
      return true;
    };
    const timer = setTimeout(() => {
      if (!settled) say('timeout', 'no answer in ' + OPEN_TIMEOUT_MS / 1000 + ' s');
      settle();
    }, OPEN_TIMEOUT_MS);
    load().then(
      ({ opened, files }) => {
        if (settled) {
          // Too late: the game plays on without it, and never saves into it.
          opened.close();
          return;
        }
        for (const file of files) FS.writeFile(FOLDER + '/' + file.name, file.bytes);
        db = opened;
        storage.state = 'ready';
        settle();
      },
      (e) => {
        if (settled) return;
        if (e instanceof StorageUnusable) say(e.state, e.message === e.state ? '' : e.message);
        else say('blocked', errorName(e));
        settle();
      });
  }

  function sameBytes(a, b) {
    if (!a || !b || a.length !== b.length) return false;
    for (let i = 0; i < a.length; i++) if (a[i] !== b[i]) return false;
    return true;
  }

  function folderFiles() {
    const FS = Module.FS;
    return FS.readdir(FOLDER).filter((name) => {
      if (name === '.' || name === '..') return false;
      try {
        return FS.isFile(FS.stat(FOLDER + '/' + name).mode);
      } catch (e) {
        return false;
      }
    });
  }

  // Inside the transaction's request callback: the game merges each of its
  // files with the stored copy, and what differs from it is written.
  function mergeAndWrite(store, stored) {
    const FS = Module.FS;
    const merge = Module.cwrap('plovarin_storage_merge', 'number', ['string', 'string']);
    const skip = new Set();
    for (const name of folderFiles()) {
      const staged = STAGING + '/' + name;
      let stagedPath = '';
      if (stored.has(name)) {
        FS.writeFile(staged, stored.get(name));
        stagedPath = staged;
      }
      if (merge(name, stagedPath) < 0) skip.add(name);
      try {
        FS.unlink(staged);
      } catch (e) { /* merged away, or never staged */ }
    }
    // A merge may add a file (a broken stored copy kept aside).
    for (const name of folderFiles()) {
      if (skip.has(name)) continue;
      const bytes = FS.readFile(FOLDER + '/' + name);
      if (!sameBytes(bytes, stored.get(name))) store.put({ name, contents: bytes, saved: Date.now() });
    }
    // What the game removed from the folder since it was stored.
    const removed = Module.UTF8ToString(Module._plovarin_storage_removed());
    for (const name of removed ? removed.split('\n') : [])
      if (stored.has(name)) store.delete(name);
  }

  // Whether the storage holds the file now: null when the page keeps nothing.
  async function isStored(name) {
    if (!db || !plainName(name)) return null;
    try {
      const value = await request(db.transaction(FILES, 'readonly').objectStore(FILES).get(name));
      return value !== undefined;
    } catch (e) {
      return null;
    }
  }

  // Takes the file out of the storage; resolves once that is kept.
  function forget(name) {
    if (!db || !plainName(name)) return Promise.resolve();
    const tx = db.transaction(FILES, 'readwrite');
    tx.objectStore(FILES).delete(name);
    return done(tx);
  }

  function save() {
    const tx = db.transaction(FILES, 'readwrite');
    let failure = null;
    const finished = done(tx).catch((e) => { throw failure || e; });
    const store = tx.objectStore(FILES);
    store.getAll().onsuccess = (event) => {
      const stored = new Map();
      for (const value of event.target.result) {
        const entry = takeEntry(value && value.name, value && value.contents);
        if (entry.bytes) stored.set(entry.name, entry.bytes);
      }
      try {
        mergeAndWrite(store, stored);
      } catch (e) {
        failure = e;
        tx.abort(); // nothing half-merged is written
      }
    };
    return finished;
  }

  // Saves run one at a time; a change during a save gets one more after it.
  // The game calls this after a frame: it never throws.
  let saving = false;
  let saveAgain = false;
  // A save running or waiting to run.
  Object.defineProperty(storage, 'busy', { get: () => saving || saveAgain });
  function persist() {
    if (!db) return;
    if (saving) {
      saveAgain = true;
      return;
    }
    saving = true;
    new Promise((resolve) => resolve(save())).then(
      () => {
        Module._plovarin_storage_saved(1);
        storage.saves++;
        if (window.Plovarin) window.Plovarin.persisted++;
      },
      (e) => {
        Module._plovarin_storage_saved(0); // the next save makes this one's changes again
        say('failed', errorName(e));
      })
      .finally(() => {
        saving = false;
        if (saveAgain) {
          saveAgain = false;
          persist();
        }
      });
  }
})();
