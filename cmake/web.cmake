# The browser build (emcmake, from scripts/web.sh): the libraries come from the dependency cache
# that scripts/web-deps.sh fills, with the header-only ones copied from the desktop's -dev packages.
set(SNAKE_WEB_PREFIX "" CACHE PATH "The web dependency cache's folder for these library versions")
if(NOT EXISTS "${SNAKE_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "SNAKE_WEB_PREFIX must name a folder of libraries built by scripts/web-deps.sh (use scripts/web.sh)")
endif()
set(SNAKE_HOST_ASSETS "" CACHE PATH "A desktop build folder of tools/ holding the generated pictures and sounds")

add_library(glm::glm INTERFACE IMPORTED)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
add_library(CLI11::CLI11 INTERFACE IMPORTED)
add_library(SQLite::SQLite3 STATIC IMPORTED)
set_target_properties(SQLite::SQLite3 PROPERTIES IMPORTED_LOCATION "${SNAKE_WEB_PREFIX}/lib/libsqlite3.a")
foreach(target glm::glm nlohmann_json::nlohmann_json CLI11::CLI11 SQLite::SQLite3)
  set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${SNAKE_WEB_PREFIX}/include")
endforeach()

# By path: Emscripten turns -lSDL2_mixer and the like into its own ports, which it downloads.
add_library(snake_web_sdl INTERFACE)
target_include_directories(snake_web_sdl INTERFACE "${SNAKE_WEB_PREFIX}/include/SDL2")
target_link_libraries(snake_web_sdl INTERFACE
  "${SNAKE_WEB_PREFIX}/lib/libSDL2_ttf.a" "${SNAKE_WEB_PREFIX}/lib/libSDL2_mixer.a"
  "${SNAKE_WEB_PREFIX}/lib/libSDL2_image.a" "${SNAKE_WEB_PREFIX}/lib/libfreetype.a"
  "${SNAKE_WEB_PREFIX}/lib/libSDL2.a")

# libc++ 13 has the coroutine support only under its older name; a small header gives it the new one.
add_compile_options(-fexceptions -msimd128 -msse -fcoroutines-ts -Wno-deprecated-experimental-coroutine)
# EM_ASM's JavaScript names its arguments $0, $1, ...
target_compile_options(snake_warnings INTERFACE -Wno-dollar-in-identifier-extension -Wno-gnu-zero-variadic-macro-arguments)
add_link_options(-fexceptions)
include_directories(BEFORE SYSTEM "${PROJECT_SOURCE_DIR}/src/platform/web/compat")
