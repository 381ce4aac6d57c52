// JavaScript the page's game calls into. SDL2, built from its source, calls two helpers of
// emscripten's library from its own inline scripts; listing them here keeps them in the build.
mergeInto(LibraryManager.library, {
  kb_keep_sdl_helpers__deps: ['$autoResumeAudioContext', '$dynCall'],
  kb_keep_sdl_helpers: function () {},
});
