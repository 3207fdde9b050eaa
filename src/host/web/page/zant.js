// zant in a browser: runs zant.wasm, the program compiled to WebAssembly, on the
// page's canvas, with the page's keys, clicks and taps and the browser's date.
//
// The program waits for a key synchronously. Where the browser has JavaScript Promise
// Integration (WebAssembly.Suspending and WebAssembly.promising), the wait suspends the
// program until a key comes. Elsewhere the run is replayed: the program is
// deterministic given what it was told (the keys and the dates), so a wait with no key
// ends the attempt by an exception, and the next key starts the run again from its
// beginning with the same answers and the new key where the wait was. A key that the
// program drops where it waits changes nothing in a run, so it is not replayed for.
//
// The settings come from the page's address: ?display=none (a display without the
// graphics mode), ?aspect=square (square pixels instead of the 4:3 of a monitor of the
// time), ?scale=whole (the page at the largest whole multiple of its size that fits,
// instead of as large as it fits), ?no87=TEXT (as the NO87 variable). Alt+Enter
// toggles full screen, as in the window. The browser's own keys (reload, close, tabs,
// developer tools) stay the browser's.
//
// For screen readers the canvas is an image with a label, and what the screen shows is
// also in the page as text (#page-text, visually hidden), laid out by the program
// (page_text.hpp) whenever it changes; #status, a polite live region, says when the
// program waits and when it has ended.
(() => {
  'use strict';

  const kNoKey = -1;
  const kShift = 1 << 16, kCtrl = 1 << 17, kAlt = 1 << 18, kCapsLock = 1 << 19,
        kNumLock = 1 << 20;
  const kExitUsage = 2;
  const kExitReport = 1;
  const kSpaceUsage = 0x2c;  // what a click or a tap is to the program
  const kLongestShownValue = 32;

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

  // Keys that stay the browser's, whatever the page waits for: reload (F5, Ctrl+R),
  // close (Ctrl+W, Ctrl+F4), new tabs and windows (Ctrl+T, Ctrl+N), moving between tabs
  // (Ctrl+Tab, Ctrl+PageUp, Ctrl+PageDown), the developer tools (F12, Ctrl+Shift+I,
  // Ctrl+Shift+J, Ctrl+Shift+C), each with Shift too, and every key with the Command
  // or Windows key. The README lists them.
  const kBrowserCtrlKeys = new Set(['KeyR', 'KeyW', 'KeyT', 'KeyN', 'F4', 'F5', 'Tab', 'PageUp',
                                     'PageDown']);
  const kBrowserCtrlShiftKeys = new Set(['KeyI', 'KeyJ', 'KeyC']);
  function isBrowserKey(event) {
    if (event.metaKey || event.code === 'F5' || event.code === 'F12') return true;
    if (!event.ctrlKey || event.altKey) return false;
    return kBrowserCtrlKeys.has(event.code) ||
           (event.shiftKey && kBrowserCtrlShiftKeys.has(event.code));
  }

  // A text from the address, cut to what a line can show.
  function shown(text) {
    const characters = [...text];
    if (characters.length <= kLongestShownValue) return text;
    return `${characters.slice(0, kLongestShownValue).join('')}... ` +
           `(${characters.length} characters)`;
  }

  const kChoices = { display: ['auto', 'none'], aspect: ['4:3', 'square'], scale: ['fit', 'whole'] };
  const choiceList = (values) => (values.length === 2 ? `neither ${values[0]} nor ${values[1]}` :
    `none of ${values.slice(0, -1).join(', ')} and ${values[values.length - 1]}`);

  // The settings of the address. An empty one is the same as none; a value the page
  // does not know refuses the run, with a sentence saying why; a setting the page does
  // not have is said after the run.
  function readSettings(query) {
    const settings = { noGraphics: false, square: false, whole: false, no87: null, refusal: null,
                       unknown: [] };
    for (const [name, value] of query) {
      const choices = kChoices[name];
      if (choices) {
        if (value && !choices.includes(value) && !settings.refusal) {
          settings.refusal = `zant did not run: ${shown(`${name}=${value}`)} is ` +
                             `${choiceList(choices)}.`;
        }
      } else if (name !== 'no87') {
        settings.unknown.push(shown(value ? `${name}=${value}` : name));
      }
    }
    settings.noGraphics = query.get('display') === 'none';
    settings.square = query.get('aspect') === 'square';
    settings.whole = query.get('scale') === 'whole';
    if (query.get('no87')) settings.no87 = new TextEncoder().encode(query.get('no87'));
    return settings;
  }

  function unknownNote(unknown) {
    if (!unknown.length) return '';
    const listed = unknown.slice(0, 3).join(', ');
    const more = unknown.length > 3 ? ` and ${unknown.length - 3} more` : '';
    return ` The address's ${listed}${more} ${unknown.length === 1 ? 'is' : 'are'} no setting ` +
           `of zant's page, and ${unknown.length === 1 ? 'was' : 'were'} left out.`;
  }

  const today = () => {
    const now = new Date();
    return now.getFullYear() * 10000 + (now.getMonth() + 1) * 100 + now.getDate();
  };

  // The module: inside the page (index.html and zant.html), as base64, compiled at once
  // on this thread, with nothing to wait for; a browser that compiles only small modules
  // so (RangeError) compiles it in the background.
  async function loadModule() {
    const text = document.getElementById('zant-wasm').textContent.trim();
    let bytes;
    if (typeof Uint8Array.fromBase64 === 'function') {
      bytes = Uint8Array.fromBase64(text);
    } else {
      const binary = atob(text);
      bytes = new Uint8Array(binary.length);
      for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
    }
    try {
      return new WebAssembly.Module(bytes);
    } catch (error) {
      if (!(error instanceof RangeError)) throw error;
      return WebAssembly.compile(bytes);
    }
  }

  const canvas = document.getElementById('page');
  const context = canvas.getContext('2d');
  const hasJspi = typeof WebAssembly.Suspending === 'function' &&
                  typeof WebAssembly.promising === 'function';
  const settings = readSettings(new URLSearchParams(location.search));

  // The page's screen is the viewport, in device pixels; the canvas covers the page's
  // rectangle on it, the rest is the body's black.
  const screenSide = (cssPx) => Math.max(1, Math.round(cssPx * (window.devicePixelRatio || 1)));
  const screenWidth = () => screenSide(document.documentElement.clientWidth);
  const screenHeight = () => screenSide(document.documentElement.clientHeight);

  // The canvas holds `width` x `height` pixels and stands on the screen at `shown`, in
  // device pixels; its width is shown a whole number of times wider (pixelated).
  function placeCanvas(width, height, shown) {
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
    }
    const ratio = window.devicePixelRatio || 1;
    const style = canvas.style;
    style.left = `${shown.x / ratio}px`;
    style.top = `${shown.y / ratio}px`;
    style.width = `${shown.width / ratio}px`;
    style.height = `${shown.height / ratio}px`;
  }

  const statusLine = document.getElementById('status');
  // Says a line in the live region; the same line again is not said again.
  function announce(text) {
    if (statusLine.textContent !== text) statusLine.textContent = text;
  }

  // The screen's texts go into the document after the frame that shows the canvas:
  // laying out the page's first text (finding its font) would hold that frame back.
  // What the page then says of itself (its state, the live region) waits for them, in
  // order, so that whoever reads the state finds the texts that go with it. A screen
  // without text clears them at once, having nothing to lay out.
  let textsPending = null;
  const afterTexts = [];
  function flushTexts() {
    if (textsPending !== null) showTexts(textsPending);
    textsPending = null;
    for (const step of afterTexts.splice(0)) step();
  }
  function putTexts(layout) {
    const scheduled = textsPending !== null;
    textsPending = layout;
    if (!layout) flushTexts();
    else if (!scheduled) requestAnimationFrame(() => setTimeout(flushTexts));
  }
  function inOrder(step) {
    if (textsPending === null && !afterTexts.length) step();
    else afterTexts.push(step);
  }

  // The page's state for whoever watches it (the tests): running, waiting (with the
  // number of waits so far) or ended (with the status, in data-status).
  function setState(state) {
    inOrder(() => {
      document.body.dataset.state = state;
      if (state === 'waiting') {
        document.body.dataset.waits = String(Number(document.body.dataset.waits || 0) + 1);
        announce('zant is waiting for a key, a click or a tap.');
      }
    });
  }

  // The texts of the screen, for screen readers, from the program's layout: lines, and
  // a table of header rows ("h") and rows ("r"), each cell after a tab.
  const pageText = document.getElementById('page-text');
  function showTexts(layout) {
    const nodes = [];
    let table = null;
    for (const line of layout.split('\n')) {
      if (!line) continue;
      const [kind, ...cells] = line.split('\t');
      if (kind === 'p') {
        const paragraph = document.createElement('p');
        paragraph.textContent = cells.join(' ');
        nodes.push(paragraph);
        table = null;
        continue;
      }
      if (!table) {
        table = document.createElement('table');
        nodes.push(table);
      }
      const header = kind === 'h';
      const row = (header ? table.tHead || table.createTHead() :
                            table.tBodies[0] || table.createTBody()).insertRow();
      for (const text of cells) {
        const cell = document.createElement(header ? 'th' : 'td');
        if (header) cell.scope = 'col';
        cell.textContent = text;
        row.append(cell);
      }
    }
    pageText.replaceChildren(...nodes);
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
        screen_width: screenWidth,
        screen_height: screenHeight,
        put_pixels: (pointer, width, height, x, y, shownWidth, shownHeight) => {
          placeCanvas(width, height, { x, y, width: shownWidth, height: shownHeight });
          const pixels = new Uint8ClampedArray(memoryOf().buffer, pointer, width * height * 4);
          context.putImageData(new ImageData(pixels, width, height), 0, 0);
          if (!performance.getEntriesByName('zant-first-page').length) {
            performance.mark('zant-first-page');
          }
        },
        clear_canvas: () => {
          context.fillStyle = '#000';
          context.fillRect(0, 0, canvas.width, canvas.height);
        },
        put_text: (pointer, length) => putTexts(decoder.decode(bytes(pointer, length))),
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

  // Once the page waits, the same program runs once more, to its end, on a screen
  // nobody sees, a key waiting from the start: the module's code for the end is then
  // compiled (the browser compiles a function when it first runs) before a key needs it.
  function warmUp(module) {
    let given = false;
    const keys = {
      take: () => (given ? kNoKey : ((given = true), kSpaceUsage)),
      wait: () => kSpaceUsage,
      flush: () => {},
    };
    let instance = null;
    const imports = pageImports(keys, today, () => instance.exports.memory);
    Object.assign(imports.zant, {
      screen_width: screenWidth,
      screen_height: screenHeight,
      put_pixels: () => {},
      clear_canvas: () => {},
      put_text: () => {},
    });
    instance = new WebAssembly.Instance(module, imports);
    instance.exports._initialize();
    instance.exports.zant_run(...runArguments());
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
      status: WebAssembly.promising(instance.exports.zant_run)(...runArguments()),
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
    let instance = null;
    let waitKind = 0;  // of the last attempt's last wait (page_imports.hpp: PageWait)
    let settle = null;
    const status = new Promise((resolve, reject) => { settle = { resolve, reject }; });
    const attempt = () => {
      let keyAt = 0;
      let dateAt = 0;
      const recorded = (answers, at, value) => (at < answers.length ? answers[at] :
                                                (answers.push(value), value));
      const keys = {
        take: () => recorded(keyAnswers, keyAt++, kNoKey),
        wait: (kind) => {
          waitKind = kind;
          if (keyAt < keyAnswers.length) return keyAnswers[keyAt++];
          throw Unwind;
        },
        // Every key is the answer to the wait it came in: none is ever held back.
        flush: () => {},
      };
      const dates = () => recorded(dateAnswers, dateAt++, today());
      try {
        setState('running');
        instance = instantiate(module, keys, dates);
        settle.resolve(instance.exports.zant_run(...runArguments()));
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
        // A key the program drops at this wait leaves the run waiting where it was.
        if (!instance.exports.zant_key_reaches_program(key, waitKind)) {
          setState('waiting');
          return;
        }
        keyAnswers.push(key);
        ended = attempt();
      },
      resize: () => { if (!ended) ended = attempt(); },
    };
  }

  const runArguments = () => [settings.noGraphics ? 1 : 0, settings.square ? 1 : 0,
                              settings.whole ? 1 : 0];

  let run = null;

  function toggleFullScreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen();
    } else {
      document.documentElement.requestFullscreen?.();
    }
  }

  window.addEventListener('keydown', (event) => {
    if (!run || isBrowserKey(event)) return;
    event.preventDefault();
    const enter = event.code === 'Enter' || event.code === 'NumpadEnter';
    if (enter && event.altKey && !event.ctrlKey) {
      toggleFullScreen();
      return;
    }
    const key = pageKey(event);
    if (key !== kNoKey) run.key(key);
  });
  // A click or a tap anywhere but on the page's button is a key to the program.
  document.addEventListener('click', (event) => {
    if (run && !event.target.closest('button')) run.key(kSpaceUsage);
  });
  window.addEventListener('resize', () => run && run.resize());

  const again = document.getElementById('again');
  // The focus goes to "Run again" after the end is shown, not on the way to it.
  function showEnd(text, offerAgain) {
    inOrder(() => {
      again.hidden = !offerAgain;
      announce(text);
    });
    setState('ended');
    if (offerAgain) inOrder(() => setTimeout(() => again.focus()));
  }

  function endText(status) {
    if (status === 0) return 'zant has ended.';
    if (status === kExitReport) return 'zant has ended after reporting an error.';
    return `zant has ended with exit status ${status}.`;
  }

  async function start(module) {
    document.body.dataset.jspi = hasJspi ? 'yes' : 'no';
    again.hidden = true;
    run = hasJspi ? suspendingRun(module) : replayedRun(module);
    try {
      const status = await run.status;
      document.body.dataset.status = String(status);
      run = null;
      showEnd(endText(status) + unknownNote(settings.unknown), true);
    } catch (error) {
      document.body.dataset.status = 'error';
      run = null;
      showEnd(`zant stopped on an error of the browser's: ${shown(String(error))}`, true);
    }
  }

  async function main() {
    if (settings.refusal) {
      document.body.dataset.status = String(kExitUsage);
      showEnd(settings.refusal + unknownNote(settings.unknown), false);
      return;
    }
    for (const note of settings.unknown) console.warn(`zant: ${note} is no setting of the page`);
    const module = await loadModule();
    again.addEventListener('click', () => start(module));
    start(module);
    await new Promise((resolve) => {
      const waiting = () => document.body.dataset.state !== 'running';
      if (waiting()) return resolve();
      new MutationObserver((_, observer) => {
        if (waiting()) {
          observer.disconnect();
          resolve();
        }
      }).observe(document.body, { attributes: true, attributeFilter: ['data-state'] });
    });
    // After the frame that shows the page, so that the page is not shown later for it.
    requestAnimationFrame(() => setTimeout(() => warmUp(module)));
  }

  main().catch((error) => showEnd(`zant could not start: ${shown(String(error))}`, false));
})();
