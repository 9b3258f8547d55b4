// Runs before the game starts: the save folder, the game's flags, sound on the first touch.

// The save file lives in the browser's IndexedDB: the folder is filled from it before the game
// reads its save, and every finished save write is copied back (persistSaves, called once a new
// save file has been renamed into place). One copy-back is one IndexedDB transaction, so the
// stored save is always a whole one, the old or the new.
var SAVE_FOLDER = '/save';
Module.arguments = (Module.arguments || []).concat(['--data-dir', SAVE_FOLDER], window.slimeExtraArguments || []);
Module.preRun = (Module.preRun || []).concat([function () {
  FS.mkdir(SAVE_FOLDER);
  FS.mount(IDBFS, {}, SAVE_FOLDER);
  addRunDependency('load saves');
  FS.syncfs(true, function (error) {
    // Without storage (private mode, blocked) the game still runs; its progress lasts the visit.
    if (error) console.warn('warning: saves are not kept by this browser: ' + error);
    removeRunDependency('load saves');
  });
}]);

var persistState = { running: false, again: false };
Module.persistSaves = function () {
  if (persistState.running) { persistState.again = true; return; }
  persistState.running = true;
  FS.syncfs(false, function (error) {
    persistState.running = false;
    if (error) console.warn('warning: the save could not be stored in the browser: ' + error);
    else console.log('save stored');
    if (persistState.again) { persistState.again = false; Module.persistSaves(); }
  });
};

// Browsers keep sound off until the player touches the page; the first touch (or click or key)
// turns it on.
(function () {
  function resumeSound() {
    var context = Module.SDL2 && Module.SDL2.audioContext;
    if (context && context.state !== 'running') context.resume();
  }
  ['touchend', 'pointerup', 'keydown'].forEach(function (type) {
    document.addEventListener(type, resumeSound, true);
  });
})();
