// The page's side of the browser front end: the preference store's folder on IndexedDB, the
// sound output, and the page's visibility. Loaded before the program (--pre-js).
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
  var page = { syncs: 0, syncing: false, again: false, audio: null, firstFrameMs: -1 };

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

  // Browsers start sound only from a player's gesture: the first tap or click makes the
  // output, which pulls mixed frames from the program.
  function startAudio() {
    if (page.audio) { if (page.audio.state === 'suspended' && !document.hidden) page.audio.resume(); return; }
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context || !Module['_dockyard_audio_start']) return;
    var context;
    try { context = new Context(); } catch (e) { console.warn('dockyard: no sound: ' + e); return; }
    var frames = 2048;
    var buffer = Module['_dockyard_audio_start'](context.sampleRate, frames);
    if (!buffer) { context.close(); return; }
    // Deprecated but everywhere; a worklet would need the mixer on another thread.
    var node = context.createScriptProcessor(frames, 0, 2);
    node.onaudioprocess = function (e) {
      var left = e.outputBuffer.getChannelData(0), right = e.outputBuffer.getChannelData(1);
      var n = left.length;
      Module['_dockyard_audio_mix'](n);
      var mixed = HEAPF32.subarray(buffer >> 2, (buffer >> 2) + 2 * n);
      for (var i = 0; i < n; i++) { left[i] = mixed[2 * i]; right[i] = mixed[2 * i + 1]; }
    };
    node.connect(context.destination);
    page.audio = context;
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
    } else if (page.audio) {
      page.audio.resume();
    }
  });
  window.addEventListener('pagehide', function () { if (Module['calledRun']) page.syncPrefs(); });
  return page;
})();
