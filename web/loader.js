// Starts the game in the page: checks what the browser must have, shows the download's progress,
// keeps the saved progress in IndexedDB and claims the profile for this tab, then runs snake-arena.js.
'use strict';

(function () {
  const $ = (id) => document.getElementById(id);

  // The page's own texts in the browser's language, from the game's message catalogues
  // (page-messages.js, written at build time); English, the source text, otherwise.
  const catalogues = window.snakePageMessages || {};
  const language = (navigator.languages && navigator.languages[0]) || navigator.language || 'en';
  const messages = /^zh/i.test(language) ? catalogues.zh_CN || {} : {};
  const T = (text, values = {}) => (messages[text] || text).replace(/\{(\w+)\}/g, (m, k) => (k in values ? values[k] : m));
  document.documentElement.lang = /^zh/i.test(language) ? 'zh-CN' : 'en';
  document.title = T('Snake Arena');
  $('loading-title').textContent = T('Snake Arena');
  $('status').textContent = T('Loading…');
  $('failure-title').textContent = T('Snake Arena cannot start');
  $('failure-again').textContent = T('Reload the page to try again.');
  $('turn-title').textContent = T('Turn your phone');
  $('turn-text').textContent = T('Snake Arena plays in landscape.');
  $('fullscreen').title = $('fullscreen').ariaLabel = T('Full screen');
  const params = new URLSearchParams(location.search);
  const profile = '/profile';
  let failed = false;

  // The game's own last word on standard error ("snake-arena: FILE:LINE: ..."), for the message page.
  let lastError = '';

  // `reason` names the failure for tests and tools: webassembly, webgl, download, replay or game.
  function fail(text, reason = 'game') {
    if (failed) return;
    failed = true;
    if (lastError) text = lastError;
    // A download that broke off is the player's connection, not the game.
    if (/NetworkError|Failed to fetch|download/i.test(text)) {
      text = T('The game could not be downloaded. Check the connection and reload the page.');
      reason = 'download';
    }
    $('failure').dataset.reason = reason;
    $('loading').hidden = true;
    $('fullscreen').hidden = true;
    $('notice').hidden = true;
    $('failure-text').textContent = text;
    $('failure').hidden = false;
    console.error('snake-arena: ' + text);
  }

  // One line over the game, for messages the player must see (a store that is not saved).
  let noticeTimer = 0;
  function notice(text) {
    const n = $('notice');
    n.textContent = text;
    n.hidden = false;
    clearTimeout(noticeTimer);
    noticeTimer = setTimeout(() => { n.hidden = true; }, 8000);
  }

  function hasWebGL() {
    try {
      const c = document.createElement('canvas');
      return !!(c.getContext('webgl2') || c.getContext('webgl'));
    } catch (e) {
      return false;
    }
  }

  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    fail(T('This browser cannot run WebAssembly, which the game is built as. A current Chrome, Firefox, Safari or Edge can.'), 'webassembly');
    return;
  }
  if (!hasWebGL()) {
    fail(T('This browser offers no WebGL, which the game draws with. Turn on hardware acceleration, or try another browser.'), 'webgl');
    return;
  }

  // ---- saved progress ----
  // The store is a file in an IndexedDB-backed folder. Writes reach IndexedDB within a second and
  // at page hide; only the tab that holds the profile's Web Lock writes back, so a second tab
  // never overwrites what the first one saved.
  const storage = {
    ownsProfile: true,
    usable: true,
    syncing: null,
    again: false,
    reported: false,
    // What the folder held at the last write-back: each file's name, size and time.
    written: '',
    signature() {
      return FS.readdir(profile).filter((n) => n !== '.' && n !== '..').map((n) => {
        const st = FS.stat(profile + '/' + n);
        return n + ':' + st.size + ':' + st.mtime.getTime();
      }).join('|');
    },
    gameRunning: false,
    flush() {
      if (!storage.ownsProfile || !storage.usable || !window.FS) return Promise.resolve();
      // The game saves what it has not saved yet into the file first (its main loop saves only at
      // its next frame, and a hidden tab draws none).
      if (storage.gameRunning) {
        try {
          Module.ccall('snake_save_now', null, [], []);
        } catch (e) {
          storage.gameRunning = false;  // the game has ended: its store saved all it had then
        }
      }
      // Nothing written since the last write-back: IndexedDB already holds it all.
      if (!storage.syncing && storage.signature() === storage.written) return Promise.resolve();
      if (storage.syncing) {
        storage.again = true;
        return storage.syncing;
      }
      const now = storage.signature();
      storage.syncing = new Promise((resolve) => {
        FS.syncfs(false, (err) => {
          if (!err) storage.written = now;
          if (err && !storage.reported) {
            storage.reported = true;
            notice(T('This browser does not let the game save its progress (storage is full or switched off).'));
          }
          resolve();
        });
      }).then(() => {
        storage.syncing = null;
        if (storage.again) {
          storage.again = false;
          return storage.flush();
        }
      });
      return storage.syncing;
    },
  };

  function claimProfile() {
    // The lock is held until the tab closes; a tab that cannot have it plays from memory.
    if (!navigator.locks || !navigator.locks.request) return Promise.resolve(true);
    return new Promise((resolve) => {
      navigator.locks.request('snake-arena-profile', { ifAvailable: true }, (lock) => {
        resolve(!!lock);
        if (lock) return new Promise(() => {});
        return undefined;
      }).catch(() => resolve(true));
    });
  }

  function mountProfile() {
    return new Promise((resolve) => {
      try {
        FS.mkdir(profile);
        FS.mount(IDBFS, {}, profile);
        FS.syncfs(true, (err) => {
          if (!err) storage.written = storage.signature();
          if (err) {
            // A browser that refuses IndexedDB (private mode, policy): the folder is left
            // read-only, so the game says once that this session is not saved.
            storage.usable = false;
            FS.unmount(profile);
            FS.chmod(profile, 0o555);
          }
          resolve();
        });
      } catch (e) {
        storage.usable = false;
        resolve();
      }
    });
  }

  // ---- sound ----
  // Browsers start sound only after the player touches or clicks the page.
  function unlockSound() {
    const sdl = window.Module && Module.SDL2;
    if (sdl && sdl.audioContext && sdl.audioContext.state === 'suspended') sdl.audioContext.resume();
  }
  for (const type of ['pointerdown', 'touchend', 'keydown']) {
    window.addEventListener(type, unlockSound, { capture: true, passive: true });
  }

  // ---- the page around the canvas ----
  const canvas = $('canvas');
  canvas.addEventListener('webglcontextlost', (e) => {
    e.preventDefault();
    fail(T('The browser took the game\'s graphics away (WebGL context lost).'));
  });
  for (const type of ['contextmenu', 'selectstart', 'dragstart']) {
    document.addEventListener(type, (e) => e.preventDefault());
  }
  // Pinch zoom and double-tap zoom on touch screens.
  document.addEventListener('touchmove', (e) => e.preventDefault(), { passive: false });
  document.addEventListener('gesturestart', (e) => e.preventDefault());

  const full = $('fullscreen');
  const root = document.documentElement;
  if (!root.requestFullscreen && !root.webkitRequestFullscreen) full.hidden = true;
  full.addEventListener('click', () => {
    if (document.fullscreenElement || document.webkitFullscreenElement) {
      (document.exitFullscreen || document.webkitExitFullscreen).call(document);
    } else {
      (root.requestFullscreen || root.webkitRequestFullscreen).call(root, { navigationUI: 'hide' });
      if (screen.orientation && screen.orientation.lock) screen.orientation.lock('landscape').catch(() => {});
    }
    canvas.focus();
  });

  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'hidden') storage.flush();
  });
  window.addEventListener('pagehide', () => storage.flush());
  setInterval(() => storage.flush(), 1000);

  // ---- automation ----
  // window.snakeAutomation.run(line) runs one line of the headless runner's script language and
  // resolves with what it printed (a dump's JSON text); a line the runner refuses rejects with its
  // message. Lines wait until the game has started.
  let ready;
  const started = new Promise((resolve) => { ready = resolve; });
  window.snakeAutomation = {
    started,
    run(line) {
      return started.then(() => {
        const answer = JSON.parse(Module.ccall('snake_automation_run', 'string', ['string'], [String(line)]));
        if (answer.status !== 0) throw new Error(answer.err.trim() || 'status ' + answer.status);
        return answer.out;
      });
    },
  };

  // ---- the game ----
  const args = ['--profile', profile];
  // ?seed=N gives the seeded runs the tests compare with the desktop build.
  if (params.has('seed')) args.push('--seed', params.get('seed'));
  // ?stats=N: N frames of a match that plays itself, then the frame-time figures on the console
  // (scripts/web-bench.sh).
  if (params.has('stats')) args.push('--stats', '--autoplay', '--frames', params.get('stats'));
  // ?replay=URL plays a recorded session (docs/replays.md): the page fetches it before the game
  // starts, and window.snakeAutomation's `frames` and `seconds` step through it.
  const replayFile = '/replay/page.replay';
  if (params.has('replay')) args.push('--replay', replayFile);
  const progress = $('progress');
  const status = $('status');

  window.Module = {
    canvas,
    arguments: args,
    snakeStorage: storage,
    snakeAutomationReady() {
      storage.gameRunning = true;
      ready();
    },
    preRun: [() => {
      ENV.SNAKE_ASSETS_DIR = '/data';
      // The page's canvas is the game's display.
      ENV.SDL_VIDEODRIVER = 'emscripten';
      // ?hold: only window.snakeAutomation runs the game (seeded runs that match the desktop's).
      if (params.has('hold')) ENV.SNAKE_PAGE_HOLD = '1';
      if (params.has('replay')) {
        Module.addRunDependency('snake-replay');
        fetch(params.get('replay')).then((r) => {
          if (!r.ok) throw new Error('status ' + r.status);
          return r.arrayBuffer();
        }).then((bytes) => {
          FS.mkdirTree('/replay');
          FS.writeFile(replayFile, new Uint8Array(bytes));
          Module.removeRunDependency('snake-replay');
        }, (e) => fail('The replay ' + params.get('replay') + ' could not be fetched: ' + e.message, 'replay'));
      }
      Module.addRunDependency('snake-profile');
      claimProfile().then((owns) => {
        storage.ownsProfile = owns;
        return mountProfile();
      }).then(() => Module.removeRunDependency('snake-profile'));
    }],
    setStatus(text) {
      const m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || '');
      if (m) progress.style.width = (100 * Number(m[1]) / Number(m[2])).toFixed(1) + '%';
      if (text) status.textContent = T('Loading…');
    },
    monitorRunDependencies() {},
    print(text) { console.log(text); },
    printErr(text) {
      console.warn(text);
      if (text.startsWith('snake-arena: ')) lastError = text.slice('snake-arena: '.length);
      // What the game tells the player about the store (not saved, in use) shows on the page too.
      if (/^(Preferences|Progress|The profile|snake-arena:)/.test(text)) notice(text.replace(/^snake-arena: /, ''));
    },
    onRuntimeInitialized() {
      progress.style.width = '100%';
    },
    postRun: [() => {
      $('loading').hidden = true;
      canvas.focus();
      if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(() => {});
    }],
    onAbort(what) {
      storage.gameRunning = false;
      fail(T('The game stopped with an error: {what}', { what }));
    },
    onExit(code) {
      storage.gameRunning = false;
      if (code !== 0) fail(T('The game ended with status {code}.', { code }));
    },
  };

  window.addEventListener('error', (e) => {
    if (e.filename && /snake-arena\.js|loader\.js/.test(e.filename)) fail(T('The game stopped with an error: {what}', { what: e.message }));
  });
  window.addEventListener('unhandledrejection', (e) => {
    const why = e.reason && e.reason.message ? e.reason.message : String(e.reason);
    if (/wasm|fetch|download|snake/i.test(why)) fail(T('The game could not be loaded: {why}', { why }));
  });

  const script = document.createElement('script');
  script.src = 'snake-arena.js';
  script.async = true;
  script.onerror = () => fail(T('The game could not be downloaded. Check the connection and reload the page.'), 'download');
  document.body.appendChild(script);
})();
