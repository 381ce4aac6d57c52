# The browser build's libraries. Bullet, SQLite and SDL2 were built for WebAssembly by
# scripts/web.sh into KB_WEB_PREFIX; the header-only ones (GLM, nlohmann-json, stb) are the Debian
# packages' headers, seen through a folder of their own so the host's other headers stay out.
set(KB_WEB_PREFIX "${CMAKE_SOURCE_DIR}/build-web/deps/prefix" CACHE PATH "Libraries built for WebAssembly")
if(NOT EXISTS "${KB_WEB_PREFIX}/lib/libBulletDynamics.a")
  message(FATAL_ERROR "no WebAssembly libraries in ${KB_WEB_PREFIX}: build through scripts/web.sh")
endif()

set(kb_web_headers "${CMAKE_BINARY_DIR}/host-headers")
file(MAKE_DIRECTORY "${kb_web_headers}")
foreach(dir glm nlohmann stb)
  if(NOT EXISTS "${kb_web_headers}/${dir}")
    file(CREATE_LINK "/usr/include/${dir}" "${kb_web_headers}/${dir}" SYMBOLIC)
  endif()
endforeach()

add_library(glm::glm INTERFACE IMPORTED)
target_include_directories(glm::glm INTERFACE "${kb_web_headers}")
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json INTERFACE "${kb_web_headers}")
add_library(Threads::Threads INTERFACE IMPORTED)  # one thread: the browser's

add_library(SQLite::SQLite3 STATIC IMPORTED)
set_target_properties(SQLite::SQLite3 PROPERTIES IMPORTED_LOCATION "${KB_WEB_PREFIX}/lib/libsqlite3.a"
  INTERFACE_INCLUDE_DIRECTORIES "${KB_WEB_PREFIX}/include")

add_library(PkgConfig::BULLET INTERFACE IMPORTED)
target_include_directories(PkgConfig::BULLET INTERFACE "${KB_WEB_PREFIX}/include/bullet")
target_link_libraries(PkgConfig::BULLET INTERFACE "${KB_WEB_PREFIX}/lib/libBulletDynamics.a"
  "${KB_WEB_PREFIX}/lib/libBulletCollision.a" "${KB_WEB_PREFIX}/lib/libLinearMath.a")

# SDL2's own headers before the old ones emscripten carries, which would be taken silently.
add_library(SDL2::SDL2 STATIC IMPORTED)
set_target_properties(SDL2::SDL2 PROPERTIES IMPORTED_LOCATION "${KB_WEB_PREFIX}/lib/libSDL2.a"
  INTERFACE_INCLUDE_DIRECTORIES "${KB_WEB_PREFIX}/include/SDL2")
set(SDL2_FOUND TRUE)
add_library(PkgConfig::EPOXY INTERFACE IMPORTED)  # WebGL2 needs no loader
set(EPOXY_FOUND TRUE)

# Natively libstb carries the implementations; here they are compiled once.
add_library(stb STATIC "${CMAKE_SOURCE_DIR}/web/stb.cpp")
target_include_directories(stb PUBLIC "${kb_web_headers}")

# What libc++ 13 lacks of C++20: <coroutine> under its final name, float from_chars.
add_compile_options(-fexceptions -Wno-deprecated-experimental-coroutine)
include_directories(BEFORE SYSTEM "${CMAKE_SOURCE_DIR}/web/shim")
add_link_options(-fexceptions)
