// The page's side of the browser front end: the preference store's folder on IndexedDB, the
// sound output, the page's visibility, the log's console, the "turn your phone" overlay and
// the safe-area insets. Loaded before the program (--pre-js).
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  // The store's folder lives in IndexedDB; it is read in before main runs, so the game
  // starts with the saved progress.
  FS.mkdir('/prefs');
  FS.mount(IDBFS, {}, '/prefs');
  addRunDependency('prefs');
  FS.syncfs(true, function (err) {
    if (err) console.error('dockyard: the saved progress could not be read: ' + err);
    removeRunDependency('prefs');
  });
});

Module['dockyardPage'] = (function () {
  var page = { syncs: 0, syncing: false, again: false, audio: null, firstFrameMs: -1,
               audioOutput: '', audioBlocks: 0, audioPeak: 0, paused: false, drawRatio: 0, slowFrameMs: 0,
               reportFrameMs: 0 };

  // The log's lines by level (info, warning, error), without the rich-text colour tags that
  // the game's text widgets read and a console would show as they are.
  var kMarkup = /<\/?(color|b|i|size)(=[^>]*)?>/g;
  page.console = function (level, text) {
    text = text.replace(kMarkup, '');
    if (level >= 2) console.error(text);
    else if (level === 1) console.warn(text);
    else console.log(text);
  };

  // A browser check's slow device: each frame of the page busy for slowFrameMs; and frame
  // intervals it reports (reportFrameMs) in place of the measured ones.
  page.frameLoad = function () {
    if (page.slowFrameMs > 0) {
      var until = performance.now() + page.slowFrameMs;
      while (performance.now() < until) {}
    }
    return page.reportFrameMs > 0 ? page.reportFrameMs : 0;
  };

  // The safe-area insets (a notch, rounded corners, a home bar) as far as they reach over the
  // canvas, in CSS pixels: left, right, top, bottom. The shell's probe element is padded by
  // the browser's env(safe-area-inset-*).
  page.safeInsets = function () {
    var probe = document.getElementById('safe-area');
    var canvas = document.getElementById('canvas');
    if (!probe || !canvas) return [0, 0, 0, 0];
    var style = getComputedStyle(probe), r = canvas.getBoundingClientRect();
    var inset = function (side) { return parseFloat(style['padding' + side]) || 0; };
    return [Math.max(0, inset('Left') - r.left),
            Math.max(0, r.right - (window.innerWidth - inset('Right'))),
            Math.max(0, inset('Top') - r.top),
            Math.max(0, r.bottom - (window.innerHeight - inset('Bottom')))];
  };

  // A touch screen held sideways gets the overlay and the game waits under it, sound
  // included; a desktop window of any shape plays on.
  var coarse = window.matchMedia ? window.matchMedia('(pointer: coarse)') : null;
  page.updateUpright = function () {
    var sideways = !!(coarse && coarse.matches) && window.innerWidth > window.innerHeight;
    var overlay = document.getElementById('turn');
    if (overlay) overlay.hidden = !sideways;
    if (sideways === page.paused) return;
    page.paused = sideways;
    if (page.audio) {
      if (sideways) page.audio.suspend();
      else if (!document.hidden) page.audio.resume();
    }
  };
  window.addEventListener('resize', page.updateUpright);
  window.addEventListener('orientationchange', page.updateUpright);
  if (coarse && coarse.addEventListener) coarse.addEventListener('change', page.updateUpright);
  if (document.readyState === 'loading')
    document.addEventListener('DOMContentLoaded', page.updateUpright);
  else
    page.updateUpright();

  // Writes the store's folder out to IndexedDB. One sync runs at a time: a save made while one
  // runs asks for exactly one more after it, which carries every change made meanwhile.
  page.syncPrefs = function () {
    if (page.syncing) { page.again = true; return; }
    page.syncing = true;
    page.syncs++;
    FS.syncfs(false, function (err) {
      page.syncing = false;
      if (err) console.error('dockyard: the progress could not be saved: ' + err);
      if (page.again) { page.again = false; page.syncPrefs(); }
    });
  };

  // Blocks mixed and the loudest sample so far, for the browser check.
  function notePeak(block) {
    var peak = page.audioPeak;
    for (var i = 0; i < block.length; i++) peak = Math.max(peak, Math.abs(block[i]));
    page.audioPeak = peak;
    page.audioBlocks++;
  }

  // The output's side of the sound on the audio thread: plays the blocks the page mixes, in
  // order, and hands each back empty to be mixed again. Silence when none is there in time.
  function outputWorklet() {
    class DockyardOutput extends AudioWorkletProcessor {
      constructor() {
        super();
        this.blocks = [];
        this.at = 0;
        this.port.onmessage = (e) => { this.blocks.push(e.data); };
      }
      process(inputs, outputs) {
        const left = outputs[0][0], right = outputs[0][1] || outputs[0][0];
        let i = 0;
        while (i < left.length && this.blocks.length) {
          const block = this.blocks[0];
          const n = Math.min(left.length - i, block.length / 2 - this.at);
          for (let k = 0; k < n; k++) {
            left[i + k] = block[2 * (this.at + k)];
            right[i + k] = block[2 * (this.at + k) + 1];
          }
          i += n;
          this.at += n;
          if (2 * this.at >= block.length) {
            this.blocks.shift();
            this.at = 0;
            this.port.postMessage(block, [block.buffer]);
          }
        }
        for (; i < left.length; i++) { left[i] = 0; right[i] = 0; }
        return true;
      }
    }
    registerProcessor('dockyard-output', DockyardOutput);
  }
  var kWorkletFrames = 1024, kWorkletAhead = 4;  // about 85 ms queued at 48 kHz

  // The sound on an audio worklet, fed a few blocks ahead from the page's thread, where the
  // mixer runs beside the game; resolves false where the browser cannot.
  function startWorklet(context, buffer, frames) {
    if (!context.audioWorklet || typeof AudioWorkletNode === 'undefined') return Promise.resolve(false);
    var source = '(' + outputWorklet.toString() + ')();';
    var url = URL.createObjectURL(new Blob([source], { type: 'text/javascript' }));
    return context.audioWorklet.addModule(url).then(function () {
      URL.revokeObjectURL(url);
      var node = new AudioWorkletNode(context, 'dockyard-output',
                                      { numberOfInputs: 0, numberOfOutputs: 1, outputChannelCount: [2] });
      var feed = function (block) {
        Module['_dockyard_audio_mix'](frames);
        block.set(HEAPF32.subarray(buffer >> 2, (buffer >> 2) + 2 * frames));
        notePeak(block);
        node.port.postMessage(block, [block.buffer]);
      };
      node.port.onmessage = function (e) { feed(e.data); };
      for (var i = 0; i < kWorkletAhead; i++) feed(new Float32Array(2 * frames));
      node.connect(context.destination);
      return true;
    }, function (e) {
      URL.revokeObjectURL(url);
      console.log('dockyard: sound through the script processor (no audio worklet: ' + e + ')');
      return false;
    });
  }

  // Where there is no worklet: the older script processor, on the page's thread.
  function startScriptProcessor(context, buffer, frames) {
    var node = context.createScriptProcessor(frames, 0, 2);
    node.onaudioprocess = function (e) {
      var left = e.outputBuffer.getChannelData(0), right = e.outputBuffer.getChannelData(1);
      var n = Math.min(left.length, frames);
      Module['_dockyard_audio_mix'](n);
      var mixed = HEAPF32.subarray(buffer >> 2, (buffer >> 2) + 2 * n);
      for (var i = 0; i < n; i++) { left[i] = mixed[2 * i]; right[i] = mixed[2 * i + 1]; }
      notePeak(mixed);
    };
    node.connect(context.destination);
  }

  // Browsers start sound only from a player's gesture: the first tap or click makes the
  // output, which pulls mixed frames from the program.
  function startAudio() {
    if (page.audio) {
      if (page.audio.state === 'suspended' && !document.hidden && !page.paused) page.audio.resume();
      return;
    }
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context || !Module['_dockyard_audio_start']) return;
    var context;
    try { context = new Context(); } catch (e) { console.warn('dockyard: no sound: ' + e); return; }
    var worklet = !!context.audioWorklet;
    var frames = worklet ? kWorkletFrames : 2048;
    var buffer = Module['_dockyard_audio_start'](context.sampleRate, frames);
    if (!buffer) { context.close(); return; }
    page.audio = context;
    if (worklet) {
      startWorklet(context, buffer, frames).then(function (started) {
        if (!started) startScriptProcessor(context, buffer, frames);
        page.audioOutput = started ? 'worklet' : 'script processor';
      });
    } else {
      startScriptProcessor(context, buffer, frames);
      page.audioOutput = 'script processor';
    }
    if (context.state === 'suspended') context.resume();
  }
  window.addEventListener('touchend', startAudio, true);
  window.addEventListener('mouseup', startAudio, true);
  window.addEventListener('keyup', startAudio, true);

  // A hidden page is silent and has its progress on disk: a phone may end it without notice.
  document.addEventListener('visibilitychange', function () {
    if (document.hidden) {
      if (page.audio) page.audio.suspend();
      if (Module['calledRun']) page.syncPrefs();
    } else if (page.audio && !page.paused) {
      page.audio.resume();
    }
  });
  window.addEventListener('pagehide', function () { if (Module['calledRun']) page.syncPrefs(); });
  return page;
})();
