// The page around the game: checks the browser can run it, turns the URL's
// query into the game's command line, mounts the browser's storage
// (plovarin-storage.js), shows loading, errors, the turn-your-device picture
// and the player's name field beside the game's board, and hands the game the
// page's life (hidden, visible, the first gesture).
'use strict';
(function () {
  const $ = (id) => document.getElementById(id);
  const canvas = $('canvas');
  // What tests and the curious can reach from the page's script.
  const Plovarin = (window.Plovarin = {
    started: false, ended: false, status: null, errorText: '', log: [], dump: null,
    persisted: 0, startedAt: performance.now(),
    // When each step of the load was reached (ms since the page was asked
    // for): what the figures of a slow start are made of.
    marks: {},
  });
  const mark = (name) => { Plovarin.marks[name] = performance.now(); };

  function showError(message) {
    Plovarin.errorText = String(message);
    $('error-text').textContent = Plovarin.errorText;
    $('error').classList.remove('hidden');
    $('loading').classList.add('hidden');
  }

  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    showError('This browser cannot run WebAssembly, which the game is made of. Try a current browser.');
    return;
  }
  // No check for WebGL here: a throwaway context costs a phone about 15 ms
  // before the first frame, and a browser that gives none still plays, drawn
  // by SDL's software renderer through a 2D context (the game says so in its log).

  // The query is the command line: ?seed=3&size=960x640&script=...&dump=1.
  const query = new URLSearchParams(location.search);
  const { args, ignored } = optionArguments(query, window.PlovarinOptions || { flags: [], valued: [] });
  Plovarin.ignoredParameters = ignored;
  if (ignored.length) console.warn('plovarin: not options of the game, left out: ' + ignored.join(', '));

  // The drawing buffer's pixels per CSS pixel: the device's, capped at 2. The
  // art is drawn for 1x design units, and a DPR 3 phone filling 2.25 times
  // the pixels of DPR 2 loses frames for detail no one sees; the browser
  // scales the rest. SDL asks for it through plovarin-library.js.
  const MAX_PIXEL_RATIO = 2;
  const pixelRatio = () => Math.min(MAX_PIXEL_RATIO, window.devicePixelRatio || 1);
  Plovarin.pixelRatio = pixelRatio;
  // The canvas fills what the player sees: the visual viewport, which on a
  // phone ends above the URL bar (100vh reaches under it). SDL reads the
  // canvas's CSS size on the window's resize, so that size is set first.
  const viewportSize = () => {
    const v = window.visualViewport;
    return v ? [Math.round(v.width), Math.round(v.height)] : [window.innerWidth, window.innerHeight];
  };
  const size = sizeArgument(query, pixelRatio(), viewportSize());
  const fixedSize = size.fixed;
  if (fixedSize) {
    // A fixed size (tests, screenshots) keeps the canvas at it, in the middle of the page.
    canvas.classList.add('fixed');
    canvas.style.width = fixedSize[0] + 'px';
    canvas.style.height = fixedSize[1] + 'px';
  }
  function fitCanvas() {
    if (fixedSize) return false;
    const [w, h] = viewportSize();
    const width = w + 'px', height = h + 'px';
    if (canvas.style.width === width && canvas.style.height === height) return false;
    canvas.style.width = width;
    canvas.style.height = height;
    return true;
  }
  window.addEventListener('resize', () => { fitCanvas(); sendSafeArea(); });
  if (window.visualViewport) {
    window.visualViewport.addEventListener('resize', () => {
      // A URL bar that slides away changes the visual viewport alone: the
      // game hears of it as of any resize.
      if (fitCanvas()) window.dispatchEvent(new Event('resize'));
      sendSafeArea();
    });
  }
  fitCanvas();

  // The safe area (a landscape notch, rounded corners) as the browser gives
  // it to CSS, read off a hidden element padded by it; the game keeps its
  // display and buttons inside, in the drawing buffer's pixels.
  const safeProbe = $('safe-area');
  Plovarin.safeArea = () => {
    const style = getComputedStyle(safeProbe);
    return ['Left', 'Top', 'Right', 'Bottom'].map((side) => parseFloat(style['padding' + side]) || 0);
  };
  function sendSafeArea() {
    if (!window.Module || !Module._plovarin_safe_area || !Plovarin.runtimeReady) return;
    const r = pixelRatio();
    const [l, t, rt, b] = Plovarin.safeArea();
    Module._plovarin_safe_area(l * r, t * r, rt * r, b * r);
  }
  args.push(size.arg);
  if (query.get('dump') === '1') args.push('--dump=final-dump.json');
  const { scriptFile, scriptText } = scriptOf(query);
  if (scriptFile !== null) args.push('--script=' + scriptFile);

  // The game's options in the query, as its command line. An option's bad
  // value is passed on as it is, so the game reports it exactly as the
  // desktop binary does. Names that are no option of the game (a link's
  // tracking tags, say) are left out, or no shared link would start. Which
  // names are options comes from the game's own table of them (options:
  // plovarin-options.js, which the build writes).
  function optionArguments(query, options) {
    const flags = new Set(options.flags);
    const valued = new Set(options.valued);
    const pageOnly = new Set(['script', 'dump', 'size', 'step', 'measure']);
    const args = [];
    const ignored = [];
    for (const [name, value] of query) {
      if (pageOnly.has(name)) continue;
      if (flags.has(name)) args.push(value === '' || value === '1' ? '--' + name : '--' + name + '=' + value);
      else if (valued.has(name)) args.push('--' + name + '=' + value);
      else ignored.push(name);
    }
    return { args, ignored };
  }

  // --size in drawing-buffer pixels: the query's fixed size, or the visual
  // viewport's; a size the page cannot read goes to the game as it came, and
  // the game says what is wrong with it.
  function sizeArgument(query, ratio, viewport) {
    const param = query.get('size');
    const m = param === null ? null : /^(\d{1,5})x(\d{1,5})$/.exec(param);
    if (param !== null && !(m && +m[1] > 0 && +m[2] > 0)) return { fixed: null, arg: '--size=' + param };
    const fixed = m ? [+m[1], +m[2]] : null;
    const css = fixed || viewport;
    // The game draws at most 8192 each way and 32 megapixels: a larger page
    // (or pixel ratio) is drawn at the largest size of its shape within that.
    const [w, h] = [Math.round(css[0] * ratio), Math.round(css[1] * ratio)];
    const scale = Math.min(1, 8192 / w, 8192 / h, Math.sqrt(32 * 1024 * 1024 / (w * h)));
    const fit = (v) => Math.max(1, Math.floor(v * scale));
    return { fixed, arg: '--size=' + fit(w) + 'x' + fit(h) };
  }

  // A script is its text, or the name of a file beside the page (a script's
  // lines start with a time, so a name never does).
  function scriptOf(query) {
    const param = query.get('script');
    if (param === null) return { scriptFile: null, scriptText: null };
    if (/^[A-Za-z_][A-Za-z0-9_.-]*$/.test(param)) return { scriptFile: param, scriptText: null };
    return { scriptFile: 'script', scriptText: param };
  }

  function setProgress(done, total, text) {
    $('loading-text').textContent = text;
    $('loading-fill').style.width = total > 0 ? Math.min(100, (100 * done) / total).toFixed(1) + '%' : '0';
  }

  let nameBarHiding = null;
  // --- The game's files ---------------------------------------------------
  // Two steps. Before the first frame: the code, the splash picture and what
  // the menu needs (plovarin-menu.data); right after it, behind the splash
  // and the menu, what a level needs (plovarin-level.data: the season
  // atlases, the creatures, the music). A run that must be the same frame for
  // frame as the desktop's headless one (a script, a dump, frames stepped by
  // hand) has everything before its first frame, as that one does.
  // plovarin-files.js (written by the build) says how big each file is, so
  // the bar counts every byte, and where each resource lies in its package.
  const files = window.PlovarinFiles;
  if (!files || !files.packages || files.packages.length !== 2) {
    showError('The game\'s files could not be loaded: plovarin-files.js');
    return;
  }
  const [menuPackage, levelPackage] = files.packages;
  const levelFilesLater = !(query.has('script') || query.get('dump') === '1' || query.get('step') === 'manual');
  Plovarin.levelFilesLater = levelFilesLater;
  const firstStep = ['plovarin.js', 'plovarin.wasm', files.splash.file, menuPackage.file]
    .concat(levelFilesLater ? [] : [levelPackage.file]);
  const received = {};
  const megabytes = (n) => (n / 1e6).toFixed(1);
  function showReceived() {
    if (Plovarin.started) return;
    let done = 0, total = 0;
    for (const name of firstStep) {
      total += files.sizes[name] || 0;
      done += Math.min(received[name] || 0, files.sizes[name] || 0);
    }
    setProgress(done, total, 'Loading… ' + megabytes(done) + ' of ' + megabytes(total) + ' MB');
  }
  const counted = (name) => (n) => { received[name] = n; showReceived(); };

  // A whole file, its bytes counted as they come; refused unless it is
  // exactly as long as the build made it (a cut-off download, or an old copy
  // beside new code, is never used).
  async function readCounted(response, name, onBytes) {
    if (!response.ok) throw new Error(name + ': HTTP ' + response.status);
    const expected = files.sizes[name];
    const sizeError = (got) => new Error(name + ': ' + got + ' bytes where ' + expected + ' were expected');
    if (!response.body || !response.body.getReader) {
      const whole = new Uint8Array(await response.arrayBuffer());
      if (whole.length !== expected) throw sizeError(whole.length);
      onBytes(whole.length);
      return whole;
    }
    const reader = response.body.getReader();
    const out = new Uint8Array(expected);
    let at = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      if (at + value.length > expected) {
        reader.cancel();
        throw sizeError('more than ' + at);
      }
      out.set(value, at);
      at += value.length;
      onBytes(at);
    }
    if (at !== expected) throw sizeError(at);
    return out;
  }
  const fetchCounted = (name, onBytes) =>
    fetch(name, { credentials: 'same-origin' }).then((r) => readCounted(r, name, onBytes));

  // Every resource of a package into /Resources at once, in one go between
  // two frames: the game never sees part of a package.
  function writePackage(pkg, bytes) {
    const FS = Module.FS;
    for (const [path, offset, length] of pkg.files) {
      FS.mkdirTree(path.slice(0, path.lastIndexOf('/')));
      FS.writeFile(path, bytes.subarray(offset, offset + length));
    }
  }

  // The splash picture first: the loading panel shows it while the rest
  // comes, and the game is handed the same bytes for its first frame.
  const splashBytes = fetchCounted(files.splash.file, counted(files.splash.file)).then((bytes) => {
    mark('splashIn');
    const picture = URL.createObjectURL(new Blob([bytes], { type: 'image/png' }));
    $('loading').style.backgroundImage = 'url("' + picture + '")';
    return bytes;
  });
  // The code compiles while it streams in, from the start, before
  // plovarin.js has even come (WebAssembly.compileStreaming wants the
  // server's application/wasm; without it the whole file is compiled once
  // it is in). Over the network a copy of the stream is counted for the bar;
  // from the service worker's copy the whole file is in within a moment, and
  // the second reader on it cost about 15 ms of a phone's start, so there it
  // is counted once compiled.
  const countWasmAsItStreams = !(navigator.serviceWorker && navigator.serviceWorker.controller);
  const wholeWasm = () => fetch('plovarin.wasm', { credentials: 'same-origin' })
    .then((r) => (r.ok ? r.arrayBuffer() : Promise.reject(new Error('plovarin.wasm: HTTP ' + r.status))))
    .then((bytes) => WebAssembly.compile(bytes));
  const wasmModule = fetch('plovarin.wasm', { credentials: 'same-origin' }).then((response) => {
    if (!response.ok) throw new Error('plovarin.wasm: HTTP ' + response.status);
    if (countWasmAsItStreams) readCounted(response.clone(), 'plovarin.wasm', counted('plovarin.wasm')).catch(() => {});
    if (typeof WebAssembly.compileStreaming !== 'function') return response.arrayBuffer().then(WebAssembly.compile);
    return WebAssembly.compileStreaming(response).catch((e) => {
      console.warn('plovarin: plovarin.wasm not compiled as it streamed (' + e.message + '); fetched whole');
      return wholeWasm();
    });
  }).then((module) => {
    if (!countWasmAsItStreams) counted('plovarin.wasm')(files.sizes['plovarin.wasm']);
    return module;
  });
  wasmModule.catch(() => {}); // reported when the game asks for it
  function instantiateWasm(imports, receive) {
    wasmModule.then((module) => WebAssembly.instantiate(module, imports).then((instance) => {
      mark('wasmReady');
      receive(instance, module);
    })).catch((e) => showError('The game\'s files could not be loaded: ' + e.message));
    return {}; // the exports come through receive
  }
  // Right behind the splash picture, so that it shows first.
  const menuBytes = splashBytes.then(() => fetchCounted(menuPackage.file, counted(menuPackage.file)));
  const levelBytesFirst = levelFilesLater ? null
    : menuBytes.then(() => fetchCounted(levelPackage.file, counted(levelPackage.file)));
  const firstFiles = Promise.all([splashBytes, menuBytes, levelBytesFirst]);
  firstFiles.catch(() => {}); // reported where the game waits for them

  // The level's files, fetched once the first frame is drawn. A failure (no
  // network and no kept copy, a server's error) is said on the page, and the
  // fetch is tried again, sooner when the browser says it is back online;
  // meanwhile a level asked for waits, its bar still.
  const filesNote = $('files-note');
  let levelTries = 0, levelRetry = null;
  function fetchLevelFiles() {
    levelRetry = null;
    levelTries += 1;
    Plovarin.levelFetches = levelTries;
    fetchCounted(levelPackage.file, (n) => Module._plovarin_level_progress(n, levelPackage.size)).then((bytes) => {
      writePackage(levelPackage, bytes);
      filesNote.classList.add('hidden');
      Plovarin.levelFilesAt = performance.now();
      Module._plovarin_level_arrived();
      registerWorker();
    }, (e) => {
      const seconds = Math.min(30, 2 ** Math.min(levelTries, 5));
      const message = 'The level\'s files could not be loaded (' + e.message + '). Trying again in ' + seconds +
        ' s…';
      Plovarin.levelFilesError = message;
      console.warn('plovarin: ' + message);
      filesNote.textContent = message;
      filesNote.classList.remove('hidden');
      levelRetry = setTimeout(fetchLevelFiles, seconds * 1000);
    });
  }
  window.addEventListener('online', () => {
    if (levelRetry === null) return;
    clearTimeout(levelRetry);
    fetchLevelFiles();
  });
  function fetchLevelFilesAfterTheFirstFrame() {
    const drawn = () => {
      if (Plovarin.readStatus().browserFrames > 0) fetchLevelFiles();
      else requestAnimationFrame(drawn);
    };
    requestAnimationFrame(drawn);
  }

  const Module = (window.Module = {
    canvas,
    plovarinPixelRatio: pixelRatio,
    arguments: args,
    noExitRuntime: true,
    print: (text) => { Plovarin.log.push(text); console.log(text); },
    printErr: (text) => { Plovarin.log.push(text); console.warn(text); },
    instantiateWasm,
    preRun: [
      () => {
        const FS = Module.FS;
        PlovarinStorage.mount(Module); // the records, read in before the game starts
        FS.mkdir('/out');
        Module.addRunDependency('plovarin-first-files');
        firstFiles.then(([splash, menu, level]) => {
          FS.mkdirTree('/Resources');
          FS.writeFile(files.splash.path, splash);
          writePackage(menuPackage, menu);
          if (level) writePackage(levelPackage, level);
          mark('firstFilesIn');
          Module.removeRunDependency('plovarin-first-files');
        }, (e) => showError('The game\'s files could not be loaded: ' + e.message));
        if (levelFilesLater) Module.ENV.PLOVARIN_LEVEL_FILES_LATER = '1';
        if (scriptText !== null) FS.writeFile('/' + scriptFile, scriptText);
        if (query.get('step') === 'manual') Module.ENV.PLOVARIN_MANUAL_STEP = '1';
        if (scriptFile !== null && scriptText === null) {
          Module.addRunDependency('plovarin-script');
          fetch(new URL(scriptFile, location.href), { cache: 'no-store' })
            .then((r) => (r.ok ? r.arrayBuffer() : Promise.reject(new Error('HTTP ' + r.status))))
            .then((bytes) => FS.writeFile('/' + scriptFile, new Uint8Array(bytes)))
            .catch((e) => console.warn('plovarin: script ' + scriptFile + ' not fetched: ' + e.message))
            .finally(() => Module.removeRunDependency('plovarin-script'));
        }
      },
    ],
    onRuntimeInitialized: () => {
      mark('runtimeReady');
      Plovarin.runtimeReady = true;
      sendSafeArea(); // before main, so the first level is laid out inside it
    },
    onAbort: (what) => showError('The game stopped: ' + what),
    plovarinError: showError,
    plovarinPersist: PlovarinStorage.persist,
    plovarinStarted: () => {
      mark('started');
      Plovarin.started = true;
      Plovarin.startedAt = performance.now();
      $('loading').classList.add('hidden');
      if (levelFilesLater) fetchLevelFilesAfterTheFirstFrame();
      else registerWorker();
      followBackground();
      // The records are the browser's to drop under storage pressure unless
      // it grants them persistence (it may say no; they are kept all the same).
      if (navigator.storage && navigator.storage.persist) {
        navigator.storage.persist().then((granted) => { Plovarin.storagePersisted = granted; },
                                         () => { Plovarin.storagePersisted = false; });
      }
      // measure=1 (bench/web_figures.py): the moment the first picture was
      // drawn, and every frame's gap after it (milliseconds since the page
      // was asked for). A frame callback of its own, so only when asked.
      if (query.get('measure') !== '1') return;
      Plovarin.frameGaps = [];
      let last = null;
      const watch = (now) => {
        if (Plovarin.firstFrameAt === undefined && Plovarin.readStatus().browserFrames > 0)
          Plovarin.firstFrameAt = performance.now();
        if (last !== null && Plovarin.frameGaps.length < 20000) Plovarin.frameGaps.push(now - last);
        last = now;
        if (!Plovarin.ended) requestAnimationFrame(watch);
      };
      requestAnimationFrame(watch);
    },
    plovarinRunEnded: (status) => {
      Plovarin.ended = true;
      Plovarin.exitStatus = status;
      try {
        Plovarin.dump = new TextDecoder().decode(Module.FS.readFile('/out/final-dump.json'));
        $('dump').textContent = Plovarin.dump;
      } catch (e) { /* no dump asked for */ }
    },
    // A finished run's record, kept in the browser's storage (/data/run-N.plvr).
    plovarinRunRecorded: (path) => { Plovarin.runRecords.push(path); },
    // The game's online board opened (with the name it posts under) or closed. A switch
    // between the boards closes one and opens the next at once: only a real close hides
    // the field, and a switch keeps what is being typed.
    plovarinBoardShown: (open, name) => {
      Plovarin.boardShown = open;
      const bar = $('name-bar');
      clearTimeout(nameBarHiding);
      if (!open) {
        nameBarHiding = setTimeout(() => {
          bar.classList.add('hidden');
          $('player-name').blur();
        }, 0);
        return;
      }
      if (!bar.classList.contains('hidden')) return;
      bar.classList.remove('hidden');
      $('player-name').value = name;
      $('name-note').textContent = '';
    },
  });

  // The name is checked here for what the player can see at once, then by the
  // game with the server's own rules (the server checks it again).
  const MAX_NAME_CHARACTERS = 16;
  function saveName(event) {
    event.preventDefault();
    const note = $('name-note');
    const raw = $('player-name').value;
    let answer;
    if (!raw.trim()) answer = { ok: false, error: 'the name is empty' };
    else if ([...raw.trim().replace(/\s+/g, ' ')].length > MAX_NAME_CHARACTERS)
      answer = { ok: false, error: 'the name is longer than ' + MAX_NAME_CHARACTERS + ' characters' };
    else answer = JSON.parse(Module.ccall('plovarin_set_player_name', 'string', ['string'], [raw]));
    note.classList.toggle('refused', !answer.ok);
    if (answer.ok) {
      $('player-name').value = answer.name;
      note.textContent = 'Saved: the next runs carry it';
    } else {
      note.textContent = 'Not saved: ' + answer.error;
    }
    Plovarin.nameAnswer = answer;
  }
  $('name-bar').addEventListener('submit', saveName);
  // Typing is the field's: no key of it reaches the game (Backspace is the game's Back).
  for (const type of ['keydown', 'keyup', 'keypress'])
    $('name-bar').addEventListener(type, (event) => event.stopPropagation());

  // The files did not arrive (a missing plovarin.js, a broken server).
  window.addEventListener('error', (event) => {
    if (!Plovarin.started) showError('The game\'s files could not be loaded: ' + (event.message || event.type));
  });
  window.addEventListener('unhandledrejection', (event) => {
    if (!Plovarin.started) showError('The game\'s files could not be loaded: ' + event.reason);
  });

  // The game is in the background while the page is hidden, and while the
  // phone is held upright (the turn-your-device picture covers it): the clock,
  // the spawns and the sounds wait. Either ending brings it back.
  const upright = window.matchMedia('(orientation: portrait)');
  let inBackground = false;
  function followBackground() {
    if (!Plovarin.started || Plovarin.ended) return;
    const away = document.hidden || upright.matches;
    if (away === inBackground) return;
    inBackground = away;
    Plovarin.inBackground = away;
    if (away) Module._plovarin_page_hidden();
    else Module._plovarin_page_visible();
  }
  document.addEventListener('visibilitychange', followBackground);
  upright.addEventListener('change', followBackground);

  // Android's Back walks the browser's history. While the game runs the page
  // keeps one entry of its own on top, so Back is the game's Back key (as on
  // the Android host) and the entry is put back. Chromium lets Back skip
  // entries added without a gesture, so it is added on the first one.
  let historyKept = false;
  function keepHistoryEntry() {
    if (historyKept || !Plovarin.started || Plovarin.ended) return;
    historyKept = true;
    history.pushState({ plovarin: 'game' }, '');
  }
  window.addEventListener('popstate', () => {
    if (!historyKept || Plovarin.ended) return;
    historyKept = false;
    Plovarin.backPresses = (Plovarin.backPresses || 0) + 1;
    Module._plovarin_back();
    keepHistoryEntry();
  });
  // Hidden for good (the tab closed, the browser left the page): the game is closing.
  window.addEventListener('pagehide', () => {
    if (Plovarin.started && Module._plovarin_page_gone) Module._plovarin_page_gone();
  });

  // Sound may start only after a user activation: touchend, pointerup, click
  // or a key (touchstart is none, and a resume there leaves the context
  // suspended). Each such gesture asks again until the browser's audio runs;
  // the game is told only then, so it never counts a shot heard that was not.
  let unlocked = false;
  function audioContext() {
    return Module.SDL2 && Module.SDL2.audioContext;
  }
  function tellUnlocked(by) {
    if (unlocked) return;
    unlocked = true;
    Plovarin.audioUnlockedBy = by;
    if (Module._plovarin_audio_unlocked) Module._plovarin_audio_unlocked();
  }
  function unlockAudio(event) {
    if (unlocked) return;
    const context = audioContext();
    if (!context) return; // the game has not opened its sound yet: the next gesture
    const by = event.type.startsWith('touch') || event.pointerType === 'touch' ? 'touch'
      : event.pointerType || event.type;
    if (context.state === 'running') {
      tellUnlocked(by);
      return;
    }
    context.resume().then(() => { if (context.state === 'running') tellUnlocked(by); }, () => {});
  }
  // A phone's touch also takes the whole screen, and then turns it to
  // landscape where the browser lets a page lock it (Android, full screen).
  function takeScreen() {
    if (fixedSize || document.fullscreenElement || !document.documentElement.requestFullscreen) return;
    document.documentElement.requestFullscreen({ navigationUI: 'hide' }).then(() => {
      Plovarin.fullscreenTaken = true;
      if (screen.orientation && screen.orientation.lock)
        screen.orientation.lock('landscape').then(() => { Plovarin.orientationLocked = true; }, () => {});
    }, () => {});
  }
  function gesture(event) {
    unlockAudio(event);
    keepHistoryEntry();
    if (event.type === 'touchend') takeScreen();
  }
  for (const type of ['touchend', 'pointerup', 'click', 'keydown'])
    window.addEventListener(type, gesture, { capture: true, passive: true });

  Plovarin.step = (n) => Module._plovarin_step(n | 0);
  // Steps (by hand) up to the first frame whose game time reaches t, as a
  // script's command at time t would run; returns the time reached.
  Plovarin.stepUntil = (t) => {
    for (let guard = 0; guard < 1000000; guard++) {
      const s = Plovarin.readStatus();
      if (s.ended || t <= s.time + 1e-7) return s.time;
      if (Module._plovarin_step(1) === 0) return s.time;
    }
    return Plovarin.readStatus().time;
  };
  Plovarin.stateDump = () => Module.UTF8ToString(Module._plovarin_state_dump());
  Plovarin.readStatus = () => JSON.parse(Module.UTF8ToString(Module._plovarin_status()));
  Plovarin.readOut = (name) => Module.FS.readFile('/out/' + name);
  Plovarin.runRecords = [];
  Plovarin.readRunRecord = (path) => Module.FS.readFile(path);

  // Installed and offline: a service worker keeps a copy of every file
  // (plovarin-sw.js). An update it has fetched takes over when this page goes
  // away, so the game running here keeps the files it started with.
  // It is registered once the game has its files: its own download of the
  // whole site would otherwise share the link with the game's first one.
  function registerWorker() {
    if (Plovarin.worker || !('serviceWorker' in navigator) || !window.isSecureContext ||
        query.get('offline') === '0') return;
    Plovarin.worker = navigator.serviceWorker.register('plovarin-sw.js').then((registration) => {
      window.addEventListener('pagehide', () => {
        if (registration.waiting) registration.waiting.postMessage('take-over');
      });
      return registration;
    }, (e) => {
      console.warn('plovarin: no offline copy: ' + e.message);
      return null;
    });
  }

  const game = document.createElement('script');
  game.src = 'plovarin.js';
  game.onerror = () => showError('The game\'s files could not be loaded: plovarin.js');
  game.onload = () => {
    mark('scriptIn');
    counted('plovarin.js')(files.sizes['plovarin.js']);
  };
  document.body.appendChild(game);
})();
