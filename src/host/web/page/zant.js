// zant in a browser: runs zant.wasm, the program compiled to WebAssembly, on the
// page's canvas, with the page's keys and the browser's date.
//
// The program waits for a key synchronously. Where the browser has JavaScript Promise
// Integration (WebAssembly.Suspending and WebAssembly.promising), the wait suspends the
// program until a key comes. Elsewhere the run is replayed: the program is
// deterministic given what it was told (the keys and the dates), so a wait with no key
// ends the attempt by an exception, and the next key starts the run again from its
// beginning with the same answers and the new key where the wait was.
//
// The settings come from the page's address: ?display=none (a display without the
// graphics mode), ?aspect=square (square pixels instead of the 4:3 of a monitor of the
// time), ?no87=TEXT (as the NO87 variable). Alt+Enter toggles full screen, as in the
// window.
(() => {
  'use strict';

  const kNoKey = -1;
  const kShift = 1 << 16, kCtrl = 1 << 17, kAlt = 1 << 18, kCapsLock = 1 << 19,
        kNumLock = 1 << 20;
  const kExitUsage = 2;
  const scriptUrl = document.currentScript?.src || location.href;

  // KeyboardEvent.code to the key's USB HID usage (keyboard page): keys by position.
  const usages = new Map();
  const range = (names, first) => names.forEach((name, i) => usages.set(name, first + i));
  range([...'ABCDEFGHIJKLMNOPQRSTUVWXYZ'].map((c) => 'Key' + c), 0x04);
  range([...'1234567890'].map((c) => 'Digit' + c), 0x1e);
  range(['Enter', 'Escape', 'Backspace', 'Tab', 'Space', 'Minus', 'Equal', 'BracketLeft',
         'BracketRight', 'Backslash', 'IntlHash', 'Semicolon', 'Quote', 'Backquote', 'Comma',
         'Period', 'Slash', 'CapsLock'], 0x28);
  range([1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12].map((n) => 'F' + n), 0x3a);
  range(['PrintScreen', 'ScrollLock', 'Pause', 'Insert', 'Home', 'PageUp', 'Delete', 'End',
         'PageDown', 'ArrowRight', 'ArrowLeft', 'ArrowDown', 'ArrowUp', 'NumLock',
         'NumpadDivide', 'NumpadMultiply', 'NumpadSubtract', 'NumpadAdd', 'NumpadEnter'], 0x46);
  range([...'1234567890'].map((c) => 'Numpad' + c), 0x59);
  range(['NumpadDecimal', 'IntlBackslash', 'ContextMenu'], 0x63);
  range(['ControlLeft', 'ShiftLeft', 'AltLeft', 'MetaLeft', 'ControlRight', 'ShiftRight',
         'AltRight', 'MetaRight'], 0xe0);

  function pageKey(event) {
    const usage = usages.get(event.code);
    if (usage === undefined) return kNoKey;
    return usage | (event.shiftKey ? kShift : 0) | (event.ctrlKey ? kCtrl : 0) |
           (event.altKey ? kAlt : 0) | (event.getModifierState('CapsLock') ? kCapsLock : 0) |
           (event.getModifierState('NumLock') ? kNumLock : 0);
  }

  function readSettings(query) {
    const settings = { noGraphics: false, square: false, no87: null, refusal: null };
    const display = query.get('display') || 'auto';
    const aspect = query.get('aspect') || '4:3';
    if (display !== 'auto' && display !== 'none') {
      settings.refusal = `display=${display} is none of auto, none`;
    } else if (aspect !== '4:3' && aspect !== 'square') {
      settings.refusal = `aspect=${aspect} is none of 4:3, square`;
    }
    settings.noGraphics = display === 'none';
    settings.square = aspect === 'square';
    if (query.get('no87')) settings.no87 = new TextEncoder().encode(query.get('no87'));
    return settings;
  }

  const today = () => {
    const now = new Date();
    return now.getFullYear() * 10000 + (now.getMonth() + 1) * 100 + now.getDate();
  };

  async function loadModule() {
    const inlined = document.getElementById('zant-wasm');
    if (inlined) {
      const text = atob(inlined.textContent.trim());
      const bytes = new Uint8Array(text.length);
      for (let i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
      return WebAssembly.compile(bytes);
    }
    const url = new URL('zant.wasm', scriptUrl);
    return WebAssembly.compileStreaming(fetch(url));
  }

  const canvas = document.getElementById('page');
  const context = canvas.getContext('2d');
  const hasJspi = typeof WebAssembly.Suspending === 'function' &&
                  typeof WebAssembly.promising === 'function';
  const settings = readSettings(new URLSearchParams(location.search));

  function fitCanvas() {
    const ratio = window.devicePixelRatio || 1;
    const width = Math.max(1, Math.round(canvas.clientWidth * ratio));
    const height = Math.max(1, Math.round(canvas.clientHeight * ratio));
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
    }
  }

  // The page's state for whoever watches it (the tests): running, waiting (with the
  // number of waits so far) or ended (with the status).
  function setState(state) {
    document.body.dataset.state = state;
    if (state === 'waiting') {
      document.body.dataset.waits = String(Number(document.body.dataset.waits || 0) + 1);
    }
  }

  // The imports of one instance; `keys` answers take_key and wait, `dates` today.
  function pageImports(keys, dates, memoryOf) {
    const decoder = new TextDecoder();
    const bytes = (pointer, length) => new Uint8Array(memoryOf().buffer, pointer, length);
    return {
      zant: {
        today: dates,
        setting_length: () => (settings.no87 ? settings.no87.length : -1),
        setting_copy: (which, out) => bytes(out, settings.no87.length).set(settings.no87),
        canvas_width: () => (fitCanvas(), canvas.width),
        canvas_height: () => (fitCanvas(), canvas.height),
        put_pixels: (pointer, width, height) => {
          const pixels = new Uint8ClampedArray(memoryOf().buffer, pointer, width * height * 4);
          context.putImageData(new ImageData(pixels, width, height), 0, 0);
          if (!performance.getEntriesByName('zant-first-page').length) {
            performance.mark('zant-first-page');
          }
        },
        take_key: keys.take,
        wait: keys.wait,
        flush_keys: keys.flush,
        diagnostic: (pointer, length) => console.error(decoder.decode(bytes(pointer, length))),
      },
      // The C library's few calls: its messages go to the console, nothing else is
      // there.
      wasi_snapshot_preview1: new Proxy({
        fd_write: (fd, iovs, count, written) => {
          const view = new DataView(memoryOf().buffer);
          let total = 0;
          for (let i = 0; i < count; ++i) {
            const pointer = view.getUint32(iovs + 8 * i, true);
            const length = view.getUint32(iovs + 8 * i + 4, true);
            console.error(decoder.decode(bytes(pointer, length)));
            total += length;
          }
          view.setUint32(written, total, true);
          return 0;
        },
      }, { get: (target, name) => target[name] || (() => 52) }),  // 52: ENOSYS
    };
  }

  function instantiate(module, keys, dates) {
    let instance = null;
    instance = new WebAssembly.Instance(
        module, pageImports(keys, dates, () => instance.exports.memory));
    instance.exports._initialize();
    return instance;
  }

  // With JSPI: one instance a run; the wait suspends it until a key or a resize.
  function suspendingRun(module) {
    const queue = [];
    let wake = null;
    const keys = {
      take: () => (queue.length ? queue.shift() : kNoKey),
      wait: new WebAssembly.Suspending(() => {
        if (queue.length) return Promise.resolve(queue.shift());
        setState('waiting');
        return new Promise((resolve) => { wake = resolve; });
      }),
      flush: () => { queue.length = 0; },
    };
    const answer = (value) => {
      const resolve = wake;
      wake = null;
      setState('running');
      resolve(value);
    };
    const instance = instantiate(module, keys, today);
    return {
      status: WebAssembly.promising(instance.exports.zant_run)(
          settings.noGraphics ? 1 : 0, settings.square ? 1 : 0),
      key: (key) => (wake ? answer(key) : queue.push(key)),
      resize: () => wake && answer(kNoKey),
    };
  }

  // Without JSPI: every attempt replays the answers given so far and ends at the first
  // wait beyond them; a key is the answer to that wait, and the run is attempted again.
  function replayedRun(module) {
    const Unwind = Symbol('wait');
    const keyAnswers = [];
    const dateAnswers = [];
    let settle = null;
    const status = new Promise((resolve, reject) => { settle = { resolve, reject }; });
    const attempt = () => {
      let keyAt = 0;
      let dateAt = 0;
      const recorded = (answers, at, value) => (at < answers.length ? answers[at] :
                                                (answers.push(value), value));
      const keys = {
        take: () => recorded(keyAnswers, keyAt++, kNoKey),
        wait: () => {
          if (keyAt < keyAnswers.length) return keyAnswers[keyAt++];
          throw Unwind;
        },
        // Every key is the answer to the wait it came in: none is ever held back.
        flush: () => {},
      };
      const dates = () => recorded(dateAnswers, dateAt++, today());
      try {
        setState('running');
        const instance = instantiate(module, keys, dates);
        settle.resolve(instance.exports.zant_run(settings.noGraphics ? 1 : 0,
                                                 settings.square ? 1 : 0));
        return true;
      } catch (error) {
        if (error !== Unwind) {
          settle.reject(error);
          return true;
        }
        setState('waiting');
        return false;
      }
    };
    let ended = attempt();
    return {
      status,
      key: (key) => {
        if (ended) return;
        keyAnswers.push(key);
        ended = attempt();
      },
      resize: () => { if (!ended) ended = attempt(); },
    };
  }

  let run = null;

  function toggleFullScreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen();
    } else {
      document.documentElement.requestFullscreen?.();
    }
  }

  window.addEventListener('keydown', (event) => {
    if (!run) return;
    event.preventDefault();
    const enter = event.code === 'Enter' || event.code === 'NumpadEnter';
    if (enter && event.altKey && !event.ctrlKey) {
      toggleFullScreen();
      return;
    }
    const key = pageKey(event);
    if (key !== kNoKey) run.key(key);
  });
  window.addEventListener('resize', () => run && run.resize());

  function showEnd(text) {
    document.getElementById('status').textContent = text;
    setState('ended');
    document.getElementById('again').focus();
  }

  async function start(module) {
    document.body.dataset.jspi = hasJspi ? 'yes' : 'no';
    run = hasJspi ? suspendingRun(module) : replayedRun(module);
    try {
      const status = await run.status;
      document.body.dataset.status = String(status);
      showEnd(`zant ended with status ${status}.`);
    } catch (error) {
      document.body.dataset.status = 'error';
      showEnd(`zant stopped: ${error}`);
    }
    run = null;
  }

  async function main() {
    if (settings.refusal) {
      document.body.dataset.status = String(kExitUsage);
      document.getElementById('again').hidden = true;
      showEnd(`zant: ${settings.refusal}`);
      return;
    }
    const module = await loadModule();
    document.getElementById('again').addEventListener('click', () => start(module));
    start(module);
  }

  main().catch((error) => showEnd(`zant could not start: ${error}`));
})();
