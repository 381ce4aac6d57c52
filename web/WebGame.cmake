# The browser game: kickbout.js, kickbout.wasm and kickbout.data (the assets and fonts, packed),
# which scripts/web.sh puts beside the page.
add_executable(kickbout src/main_web.cpp)
target_compile_options(kickbout PRIVATE ${KB_WARNINGS})
target_link_libraries(kickbout PRIVATE kb_game_all ${KB_FRONTEND_LIB})
set_target_properties(kickbout PROPERTIES SUFFIX ".js")
set(kb_fonts /usr/share/fonts/truetype/dejavu)
target_link_options(kickbout PRIVATE
  # One frame per animation frame of the page, on its one thread: no ASYNCIFY, no pthreads.
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
  -sEXIT_RUNTIME=0 -sENVIRONMENT=web -sFORCE_FILESYSTEM=1 -lidbfs.js
  -sEXPORTED_FUNCTIONS=_main,_kb_console,_kb_live,_kb_ui_rect,_kb_bench_frames -sEXPORTED_RUNTIME_METHODS=ccall,cwrap,FS,UTF8ToString
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/storage.js"
  "SHELL:--js-library ${CMAKE_SOURCE_DIR}/web/library_kickbout.js"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
  "SHELL:--preload-file ${kb_fonts}/DejaVuSans.ttf@/fonts/DejaVuSans.ttf"
  "SHELL:--preload-file ${kb_fonts}/DejaVuSans-Bold.ttf@/fonts/DejaVuSans-Bold.ttf")
# A changed data file or the page's script repacks.
file(GLOB_RECURSE kb_web_packed CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
set_property(TARGET kickbout APPEND PROPERTY LINK_DEPENDS ${kb_web_packed} ${CMAKE_SOURCE_DIR}/web/storage.js
  ${CMAKE_SOURCE_DIR}/web/library_kickbout.js)
