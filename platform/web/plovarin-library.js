// Browser functions the game's WebAssembly calls, where the page decides
// rather than emscripten's defaults.
mergeInto(LibraryManager.library, {
  // SDL sizes the canvas's drawing buffer by this ratio. The art is drawn for
  // 1x design units, so past 2 a phone only fills pixels no eye tells apart:
  // the page caps it (Module.plovarinPixelRatio) and the browser scales up.
  // The web runner gives the largest drawing surface (Module.plovarinSurfaceSide
  // and plovarinSurfacePixels): a page too wide for it at that ratio gets the
  // largest ratio that fits.
  emscripten_get_device_pixel_ratio: function () {
    var ratio = Module['plovarinPixelRatio'] ? Module['plovarinPixelRatio']() : (window.devicePixelRatio || 1.0);
    var side = Module['plovarinSurfaceSide'], pixels = Module['plovarinSurfacePixels'];
    var canvas = Module['canvas'];
    if (side && pixels && canvas) {
      var box = canvas.getBoundingClientRect();
      var w = Math.max(1, box.width), h = Math.max(1, box.height);
      // A hair under, so that no rounding of SDL's takes a pixel past it.
      var fit = Math.min(side / w, side / h, Math.sqrt(pixels / (w * h))) * (1 - 1e-7);
      ratio = Math.min(ratio, fit);
    }
    return ratio;
  },
});
