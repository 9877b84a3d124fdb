# The browser build's page files: the game as snake-arena.js and snake-arena.wasm, its data packed
# into snake-arena.data (the scene data at /data, the generated pictures and sounds at /data/gen,
# the font).

set(SNAKE_WEB_FONT "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc" CACHE FILEPATH "The font the browser build cuts down")
set(WEB_GLYPHS "${CMAKE_CURRENT_BINARY_DIR}/web/glyphs.txt")
set(WEB_FONT "${CMAKE_CURRENT_BINARY_DIR}/web/game.ttf")
file(GLOB_RECURSE WEB_TEXT_SOURCES CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/assets/*.json" "${PROJECT_SOURCE_DIR}/src/*.cpp"
     "${PROJECT_SOURCE_DIR}/po/*.po")
add_custom_command(
  OUTPUT "${WEB_FONT}"
  COMMAND "${CMAKE_COMMAND}" -E make_directory "${CMAKE_CURRENT_BINARY_DIR}/web"
  COMMAND /usr/bin/python3 "${PROJECT_SOURCE_DIR}/scripts/web_glyphs.py" "${WEB_GLYPHS}"
          "${PROJECT_SOURCE_DIR}/assets" "${PROJECT_SOURCE_DIR}/src" "${PROJECT_SOURCE_DIR}/po"
  COMMAND /usr/bin/python3 -m fontTools.subset "${SNAKE_WEB_FONT}" --font-number=0 "--text-file=${WEB_GLYPHS}"
          --layout-features=* --no-hinting "--output-file=${WEB_FONT}"
  DEPENDS "${PROJECT_SOURCE_DIR}/scripts/web_glyphs.py" ${WEB_TEXT_SOURCES}
  COMMENT "Cutting the font down to the game's glyphs"
  VERBATIM)
add_custom_target(web_font DEPENDS "${WEB_FONT}")
add_dependencies(snake-arena web_font)

# SDL's own browser code calls these library helpers (its port would pull them in); the list is
# in a file, as a $ would not survive the build tool and the shell.
set(WEB_LIBRARY_FUNCS "${CMAKE_CURRENT_BINARY_DIR}/web/library_funcs.json")
file(WRITE "${WEB_LIBRARY_FUNCS}" "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")
set(WEB_GENERATED "${CMAKE_CURRENT_BINARY_DIR}/web/gen")
add_custom_command(
  OUTPUT "${WEB_GENERATED}.stamp"
  COMMAND bash "${PROJECT_SOURCE_DIR}/scripts/web_pack_assets.sh" "${SNAKE_HOST_ASSETS}/assets/gen" "${WEB_GENERATED}"
  COMMAND "${CMAKE_COMMAND}" -E touch "${WEB_GENERATED}.stamp"
  DEPENDS "${SNAKE_HOST_ASSETS}/assets/gen/art.stamp" "${SNAKE_HOST_ASSETS}/assets/gen/sfx.stamp"
          "${PROJECT_SOURCE_DIR}/scripts/web_pack_assets.sh"
  COMMENT "Shrinking the pictures and sounds for the download"
  VERBATIM)
add_custom_target(web_assets DEPENDS "${WEB_GENERATED}.stamp")
add_dependencies(snake-arena web_assets)
target_link_options(snake-arena PRIVATE
  -O2 -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864 -sMIN_WEBGL_VERSION=1
  -lidbfs.js -sEXPORTED_RUNTIME_METHODS=FS,ccall,UTF8ToString
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${WEB_LIBRARY_FUNCS}"
  "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/assets@/data"
  "SHELL:--preload-file ${WEB_GENERATED}@/data/gen"
  "SHELL:--preload-file ${WEB_FONT}@/fonts/game.ttf"
  # The message catalogues, compiled by po/ beside the desktop's generated files, with the pages
  # written in each language beside its catalogue.
  "SHELL:--preload-file ${CMAKE_BINARY_DIR}/assets/gen/locale@/data/gen/locale")
add_dependencies(snake-arena catalogues)
set_property(TARGET snake-arena APPEND PROPERTY LINK_DEPENDS "${WEB_FONT}" "${WEB_GENERATED}.stamp"
             "${CMAKE_BINARY_DIR}/assets/gen/locale/en.mo" "${CMAKE_BINARY_DIR}/assets/gen/locale/zh_CN.mo"
             "${CMAKE_BINARY_DIR}/po/pages.stamp")

# The page's automation (window.snakeAutomation) is part of the browser's window runner.
target_sources(snake-arena PRIVATE ${PROJECT_SOURCE_DIR}/src/app/web/automation.cpp)
