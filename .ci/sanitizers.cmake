# CI's sanitizer build (build-asan/, loaded with `cmake -C`, compiled with clang): the whole suite
# runs in it under AddressSanitizer and UndefinedBehaviorSanitizer, and the same objects, also
# instrumented for libFuzzer, make the fuzz programs the fuzz stage runs, so the game is compiled
# once for both. -O1 with line tables only, as the fuzz programs always were: finding faults needs
# neither full optimisation nor full debug information, and reports still name file and line.
set(CMAKE_BUILD_TYPE RelWithDebInfo CACHE STRING "" FORCE)
set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-O1 -gline-tables-only" CACHE STRING "")
set(KB_SANITIZE ON CACHE BOOL "")
set(KB_FUZZ ON CACHE BOOL "")
# clang's warnings differ from g++'s; the Release build holds the code to -Werror.
set(KB_WERROR OFF CACHE BOOL "")
set(KB_BUILD_FRONTEND OFF CACHE BOOL "")
set(KB_BUILD_BENCH OFF CACHE BOOL "")
