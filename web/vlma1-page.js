// The page around the program: glue only. It loads the program and the
// issue's data files (with a progress bar), starts the program, and does for
// it what the browser alone can do: draw the frames it hands over on the
// canvas, queue the keys, sleep when it waits, play the sound it mixed, keep
// its snapshots. What a frame shows, what a key types and when anything
// happens is the program's own business (src/platform/backends/web.cpp).
//
// The page's interface for tests and scripts (README):
//   ?keys=SCRIPT   the key script of a headless run, in virtual time
//   ?args=A B      the command line's arguments
//   window.vlma1   {snapshots, exitCode, firstFrameMs, audioFrames}
'use strict';

(() => {
  const params = new URLSearchParams(location.search);
  const keyScript = params.get('keys');
  const commandLine = params.get('args') || '';

  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d', { alpha: false });
  const loading = document.getElementById('loading');
  const progress = document.getElementById('progress');
  const loadingWhat = document.getElementById('loading-what');
  const readAgain = document.getElementById('read-again');
  const fullScreenButton = document.getElementById('fullscreen');
  const touchKeys = document.getElementById('touch-keys');
  const baseTitle = document.title;

  const vlma1 = { snapshots: {}, exitCode: null, firstFrameMs: null, audioFrames: 0 };
  window.vlma1 = vlma1;

  // ---------------------------------------------------------------------
  // Loading: the program and the issue's data files, before the start.

  // Reads a response's body while counting its bytes for the progress bar.
  async function readCounting(response, counted) {
    const reader = response.body.getReader();
    const parts = [];
    let size = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      parts.push(value);
      size += value.length;
      counted(value.length);
    }
    const bytes = new Uint8Array(size);
    let at = 0;
    for (const part of parts) {
      bytes.set(part, at);
      at += part.length;
    }
    return bytes;
  }

  // Each data file that loaded, by name. One that did not is left out, and
  // the program meets its absence as it would meet a missing file on disk.
  async function loadEverything() {
    const listing = await fetch('issue/files.json');
    if (!listing.ok) throw new Error('the list of the issue\'s files did not load (' + listing.status + ')');
    const files = await listing.json();
    const wasmHead = await fetch('vlma1.wasm');
    if (!wasmHead.ok) throw new Error('the program did not load (' + wasmHead.status + ')');
    const wasmSize = Number(wasmHead.headers.get('Content-Length')) || 0;
    const total = files.reduce((sum, file) => sum + file.size, 0) + wasmSize;
    let loaded = 0;
    const counted = (bytes) => {
      loaded += bytes;
      progress.value = total > 0 ? Math.min(1, loaded / total) : 0;
    };

    loadingWhat.textContent = 'the program';
    const wasmBytes = await readCounting(wasmHead, counted);
    const compiling = WebAssembly.compile(wasmBytes);
    const issue = new Map();
    await Promise.all(files.map(async (file) => {
      try {
        const response = await fetch('issue/' + encodeURIComponent(file.name));
        if (!response.ok) throw new Error('status ' + response.status);
        issue.set(file.name, await readCounting(response, counted));
      } catch (error) {
        console.warn('vlma1: ' + file.name + ' did not load: ' + error.message);
      }
    }));
    loadingWhat.textContent = '';
    return { program: await compiling, issue };
  }

  // ---------------------------------------------------------------------
  // The screen: frames at their own resolution, enlarged to 4:3 as far as
  // the page allows, nearest neighbour. Where a whole factor of the frame's
  // height fills most of the room, the height takes it, so that every scan
  // line is as tall as the next; where it would leave much of the room empty
  // (one factor up from 400 lines in a 760-pixel page), the room wins.

  const kWholeFactorFill = 0.8;
  let image = null;

  function layout() {
    const ratio = window.devicePixelRatio || 1;
    const stage = document.getElementById('stage');
    const roomWidth = Math.floor(stage.clientWidth * ratio);
    const roomHeight = Math.floor(stage.clientHeight * ratio);
    let height = Math.min(roomHeight, Math.floor(roomWidth * 3 / 4));
    const whole = Math.floor(height / canvas.height) * canvas.height;
    if (whole >= height * kWholeFactorFill) height = whole;
    const width = Math.floor(height * 4 / 3);
    canvas.style.width = (width / ratio) + 'px';
    canvas.style.height = (height / ratio) + 'px';
  }

  function present(module, pixels, width, height) {
    if (canvas.width !== width || canvas.height !== height || image === null) {
      canvas.width = width;
      canvas.height = height;
      image = context.createImageData(width, height);
      layout();
    }
    const rgb = module.HEAPU8;
    const rgba = image.data;
    for (let from = pixels, to = 0, end = pixels + width * height * 3; from < end; from += 3, to += 4) {
      rgba[to] = rgb[from];
      rgba[to + 1] = rgb[from + 1];
      rgba[to + 2] = rgb[from + 2];
      rgba[to + 3] = 255;
    }
    context.putImageData(image, 0, 0);
    if (vlma1.firstFrameMs === null) vlma1.firstFrameMs = performance.now();
  }

  window.addEventListener('resize', layout);
  document.addEventListener('fullscreenchange', layout);

  function toggleFullScreen() {
    if (document.fullscreenElement) document.exitFullscreen();
    else document.documentElement.requestFullscreen().catch(() => {});
    canvas.focus();
  }
  fullScreenButton.addEventListener('click', toggleFullScreen);

  // ---------------------------------------------------------------------
  // Keys: queued as the browser names them; the program turns them into the
  // PC's key bytes with the window's table when it next wakes.

  const keyQueue = [];
  let wakeProgram = null;
  const encoder = new TextEncoder();

  function queueKey(code, key, ctrl, alt, numLock) {
    keyQueue.push({ code, key, ctrl, alt, numLock });
    if (wakeProgram) wakeProgram();
  }

  // Keys the browser keeps: closing, opening and moving between tabs and
  // windows, the address bar, its own full screen and developer tools.
  function browserKeeps(event) {
    if (event.metaKey) return true;
    if (event.code === 'F11' || event.code === 'F12') return true;
    if (event.ctrlKey && (event.shiftKey || ['KeyW', 'KeyT', 'KeyL', 'KeyN', 'KeyQ', 'Tab', 'PageUp', 'PageDown'].includes(event.code))) {
      return true;
    }
    return false;
  }

  document.addEventListener('keydown', (event) => {
    // Enter or Space on a focused button presses the button; every other key
    // still goes to the magazine.
    if (event.target instanceof HTMLButtonElement && (event.code === 'Enter' || event.code === 'Space' || event.code === 'NumpadEnter')) return;
    if (browserKeeps(event)) return;
    event.preventDefault();
    resumeAudio();
    if (event.altKey && event.code === 'Enter') {
      if (!event.repeat) toggleFullScreen();
      return;
    }
    queueKey(event.code, event.key, event.ctrlKey, event.altKey, event.getModifierState('NumLock'));
  });

  // The touch row: each button is one key press.
  if (window.matchMedia('(pointer: coarse)').matches) touchKeys.hidden = false;
  for (const button of touchKeys.querySelectorAll('button')) {
    button.addEventListener('pointerdown', (event) => {
      event.preventDefault();
      resumeAudio();
      queueKey(button.dataset.code, button.dataset.key, false, false, false);
    });
  }

  // Writes the oldest key press as code, 0, key, 0 into the program's buffer;
  // returns its flags (1 pressed, 2 Ctrl, 4 Alt, 8 Num Lock), or 0.
  function nextKey(module, buffer, size) {
    const press = keyQueue.shift();
    if (!press) return 0;
    const bytes = encoder.encode(press.code + '\0' + press.key + '\0');
    if (bytes.length > size) return nextKey(module, buffer, size);  // no key of the PC's has such a name
    module.HEAPU8.set(bytes, buffer);
    return 1 | (press.ctrl ? 2 : 0) | (press.alt ? 4 : 0) | (press.numLock ? 8 : 0);
  }

  // ---------------------------------------------------------------------
  // Waiting: the program sleeps until its time is up or a key arrives.
  // Timers run late by up to 4 ms once they nest, so the last few
  // milliseconds are waited in message-channel turns, which are not held.

  const channel = new MessageChannel();
  let channelTurn = null;
  channel.port1.onmessage = () => {
    const turn = channelTurn;
    channelTurn = null;
    if (turn) turn();
  };

  function wait(ms) {
    return new Promise((resolve) => {
      const deadline = performance.now() + ms;
      let timer = 0;
      let done = false;
      const finish = () => {
        if (done) return;
        done = true;
        clearTimeout(timer);
        wakeProgram = null;
        resolve();
      };
      const tick = () => {
        if (done) return;
        const left = deadline - performance.now();
        if (left <= 0) {
          finish();
        } else if (left > 5) {
          timer = setTimeout(tick, left - 4);
        } else {
          channelTurn = tick;
          channel.port2.postMessage(0);
        }
      };
      wakeProgram = finish;
      if (keyQueue.length > 0 || ms <= 0) {
        channelTurn = finish;
        channel.port2.postMessage(0);
      } else {
        tick();
      }
    });
  }

  // ---------------------------------------------------------------------
  // Sound: the program's 8-bit mix at the device's rate; the browser
  // resamples it. An AudioWorklet plays it where there is one (pages served
  // over https or from this machine), a ScriptProcessorNode elsewhere.

  // The queue holds a quarter of a second ahead; in a hidden tab, where the
  // browser wakes the program only about once a second, two seconds.
  const kLeadSeconds = 0.25;
  const kHiddenLeadSeconds = 2;
  let audio = null;

  function resumeAudio() {
    if (audio && audio.context.state === 'suspended') audio.context.resume().catch(() => {});
  }

  function audioOpen(rate, channels) {
    let audioContext;
    try {
      audioContext = new AudioContext({ sampleRate: rate });
    } catch (error) {
      console.warn('vlma1: no sound at ' + rate + ' samples a second: ' + error.message);
      return false;
    }
    const output = { context: audioContext, channels, rate, pushed: 0, startTime: audioContext.currentTime, pending: [], node: null, queue: [] };
    if (audioContext.audioWorklet) {
      audioContext.audioWorklet.addModule('vlma1-audio.js').then(() => {
        if (audio !== output) return;
        output.node = new AudioWorkletNode(audioContext, 'vlma1-pcm', { numberOfInputs: 0, outputChannelCount: [channels] });
        output.node.connect(audioContext.destination);
        for (const chunk of output.pending) output.node.port.postMessage(chunk, [chunk.buffer]);
        output.pending = [];
      }).catch((error) => console.warn('vlma1: the sound did not start: ' + error.message));
    } else {
      const node = audioContext.createScriptProcessor(1024, 0, channels);
      let offset = 0;
      node.onaudioprocess = (event) => {
        const buffers = [];
        for (let c = 0; c < channels; ++c) buffers.push(event.outputBuffer.getChannelData(c));
        for (let frame = 0; frame < buffers[0].length; ++frame) {
          while (output.queue.length > 0 && offset >= output.queue[0].length) {
            output.queue.shift();
            offset = 0;
          }
          const chunk = output.queue[0];
          for (let c = 0; c < channels; ++c) buffers[c][frame] = chunk ? chunk[offset + c] : 0;
          if (chunk) offset += channels;
        }
      };
      node.connect(audioContext.destination);
      output.node = node;
    }
    audio = output;
    resumeAudio();
    return true;
  }

  // Frames the queue lacks to hold its lead over what has played.
  function audioWanted() {
    if (!audio) return 0;
    const played = (audio.context.currentTime - audio.startTime) * audio.rate;
    // After the queue ran dry the silence played counts for nothing.
    if (audio.pushed < played) audio.pushed = played;
    const queued = audio.pushed - played;
    const lead = document.hidden ? kHiddenLeadSeconds : kLeadSeconds;
    return Math.max(0, Math.floor(lead * audio.rate - queued));
  }

  function audioPush(module, bytes, size) {
    if (!audio) return;
    const chunk = new Float32Array(size);
    const source = module.HEAPU8;
    for (let i = 0; i < size; ++i) chunk[i] = (source[bytes + i] - 128) / 128;
    const frames = size / audio.channels;
    audio.pushed += frames;
    vlma1.audioFrames += frames;
    if (audio.node instanceof AudioWorkletNode) audio.node.port.postMessage(chunk, [chunk.buffer]);
    else if (audio.node) audio.queue.push(chunk);
    else audio.pending.push(chunk);
  }

  function audioClose() {
    if (!audio) return;
    if (audio.node) audio.node.disconnect();
    audio.context.close().catch(() => {});
    audio = null;
  }

  // ---------------------------------------------------------------------
  // Snapshots: the same bytes as a native snapshot's files, in base64.

  function base64(bytes) {
    let text = '';
    for (let at = 0; at < bytes.length; at += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(at, at + 0x8000));
    return btoa(text);
  }

  function snapshot(module, name, mode, width, height, column, row, visible, data, size, palette) {
    const heap = module.HEAPU8;
    vlma1.snapshots[name] = {
      mode: mode < 0 ? 'text' : mode,
      width,
      height,
      cursor: mode < 0 ? { column, row, visible: visible !== 0 } : null,
      data: base64(heap.subarray(data, data + size)),
      palette: base64(heap.subarray(palette, palette + 768)),
    };
  }

  // ---------------------------------------------------------------------
  // A reading: a fresh instance of the program each time, so "Read again"
  // starts from nothing, as running it again under DOS did.

  function pageFor(moduleRef) {
    return {
      present: (pixels, width, height) => present(moduleRef.module, pixels, width, height),
      nextKey: (buffer, size) => nextKey(moduleRef.module, buffer, size),
      wait,
      now: () => performance.now(),
      audioAvailable: () => typeof AudioContext === 'function',
      audioOpen,
      audioWanted,
      audioPush: (bytes, size) => audioPush(moduleRef.module, bytes, size),
      audioClose,
      snapshot: (...fields) => snapshot(moduleRef.module, ...fields),
    };
  }

  async function read(loaded) {
    vlma1.exitCode = null;
    vlma1.snapshots = {};
    document.title = baseTitle;
    readAgain.hidden = true;
    keyQueue.length = 0;
    const moduleRef = {};
    const settings = {
      page: pageFor(moduleRef),
      instantiateWasm(imports, receive) {
        WebAssembly.instantiate(loaded.program, imports).then((instance) => receive(instance, loaded.program));
        return {};
      },
      preRun: [(module) => {
        module.ENV.VLMA1_VIDEO = 'web';
        if (keyScript !== null) {
          module.ENV.VLMA1_KEYS = keyScript;
          module.ENV.VLMA1_SNAP_DIR = 'page';
        }
        for (const [name, bytes] of loaded.issue) module.FS.writeFile(name, bytes);
      }],
      print: (text) => console.log(text),
      printErr: (text) => console.warn(text),
    };
    moduleRef.module = settings;
    const module = await createVlma1(settings);
    moduleRef.module = module;
    loading.hidden = true;
    canvas.focus();
    const code = await module.ccall('vlma1_read', 'number', ['string'], [commandLine], { async: true });
    audioClose();
    vlma1.exitCode = code;
    document.title = baseTitle + ' - ended ' + code;
    readAgain.hidden = false;
  }

  async function start() {
    let loaded;
    try {
      loaded = await loadEverything();
    } catch (error) {
      loadingWhat.textContent = 'The magazine could not load: ' + error.message;
      return;
    }
    readAgain.addEventListener('click', () => {
      read(loaded).catch(failed);
    });
    layout();
    await read(loaded);
  }

  function failed(error) {
    console.error(error);
    loading.hidden = false;
    loadingWhat.textContent = 'The magazine stopped: ' + (error && error.message ? error.message : error);
  }

  start().catch(failed);
})();
