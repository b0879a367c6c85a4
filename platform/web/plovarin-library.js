// Browser functions the game's WebAssembly calls, where the page decides
// rather than emscripten's defaults.
mergeInto(LibraryManager.library, {
  // SDL sizes the canvas's drawing buffer by this ratio. The art is drawn for
  // 1x design units, so past 2 a phone only fills pixels no eye tells apart:
  // the page caps it (Module.plovarinPixelRatio) and the browser scales up.
  emscripten_get_device_pixel_ratio: function () {
    if (Module['plovarinPixelRatio']) return Module['plovarinPixelRatio']();
    return window.devicePixelRatio || 1.0;
  },
});
