# The browser build: Emscripten, WebGL2 and the browser's OpenAL. Emscripten's toolchain sees
# only its own sysroot, so the header-only libraries come in through a folder of links made
# here, and nothing is looked up with find_package or pkg-config.

set(web_hdr ${CMAKE_BINARY_DIR}/hdr)
file(MAKE_DIRECTORY ${web_hdr}/AL)
foreach(link nlohmann glm)
  if(NOT EXISTS ${web_hdr}/${link})
    file(CREATE_LINK /usr/include/${link} ${web_hdr}/${link} SYMBOLIC)
  endif()
endforeach()
# The EFX declarations come from the system's OpenAL headers; the browser has no EFX, which the
# mixer finds out at run time.
foreach(h efx.h efx-presets.h alext.h)
  if(NOT EXISTS ${web_hdr}/AL/${h})
    file(CREATE_LINK /usr/include/AL/${h} ${web_hdr}/AL/${h} SYMBOLIC)
  endif()
endforeach()
# Emscripten's own al.h and alc.h leave out the calling-convention macros those use.
foreach(h al alc)
  string(TOUPPER ${h} m)
  file(WRITE ${web_hdr}/AL/${h}.h "#pragma once\n#include \"${EMSCRIPTEN_SYSROOT}/include/AL/${h}.h\"\n#ifndef ${m}_APIENTRY\n#define ${m}_APIENTRY\n#endif\n")
endforeach()

# Size first, with no debug info: the first load is the whole game.
set(web_opt -Os)
add_compile_options(${web_opt} -fno-exceptions)
# Emscripten's libc++ still has coroutines only under std::experimental; that is expected here.
add_compile_options(-Wno-deprecated-experimental-coroutine)

# Files that only a native build has; the web backend brings its own versions.
set(native_only "/engine/platform/SystemBrowser\\.cpp$")

function(nosignal_web_layer name)
  set(srcs)
  foreach(dir ${ARGN})
    file(GLOB_RECURSE s CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${dir}/*.cpp)
    list(APPEND srcs ${s})
  endforeach()
  list(FILTER srcs EXCLUDE REGEX "${native_only}")
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_include_directories(${name} SYSTEM PUBLIC ${web_hdr} /usr/include/stb)
endfunction()

nosignal_web_layer(nosignal_engine engine)
target_compile_definitions(nosignal_engine PUBLIC
  NOSIGNAL_VERSION="${NOSIGNAL_VERSION_STRING}"
  NOSIGNAL_SOURCE_DIR="")

# The desktop renderer, font and mixer serve the browser too; the GLFW window, the desktop loop
# and the loopback recorder do not.
file(GLOB desktop_srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/backend/desktop/*.cpp)
list(FILTER desktop_srcs EXCLUDE REGEX "/(DesktopBackend|DesktopWindow|GlfwInput|GamepadMappings|LoopbackRecorder|PngWriter)\\.cpp$")
file(GLOB web_srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/backend/web/*.cpp)
file(GLOB headless_srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/backend/headless/*.cpp)
add_library(nosignal_backend STATIC ${headless_srcs} ${desktop_srcs} ${web_srcs}
  ${CMAKE_SOURCE_DIR}/src/backend/Backend.cpp)
target_include_directories(nosignal_backend PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(nosignal_backend PUBLIC nosignal_engine)
target_compile_definitions(nosignal_backend PUBLIC NOSIGNAL_HAS_DESKTOP=1)

nosignal_web_layer(nosignal_game game)
target_link_libraries(nosignal_game PUBLIC nosignal_engine)
nosignal_web_layer(nosignal_content content)
target_link_libraries(nosignal_content PUBLIC nosignal_game)

# The packed assets: levels and texts as they are, the fonts cut down to the glyphs the game
# can show (both scripts and every character its texts use).
# Tools of the build machine, outside Emscripten's sysroot.
# Debian's python3, which has Debian's fontTools (another python3 may come first in PATH).
find_program(PYTHON3 python3 PATHS /usr/bin NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(pack ${CMAKE_BINARY_DIR}/pack/assets)
file(GLOB_RECURSE text_assets CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/assets/levels/* ${CMAKE_SOURCE_DIR}/assets/texts/*)
file(GLOB_RECURSE glyph_sources CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/src/*.cpp ${CMAKE_SOURCE_DIR}/src/*.h)
set(unicodes ${CMAKE_BINARY_DIR}/pack/unicodes.txt)
add_custom_command(OUTPUT ${unicodes}
  COMMAND ${PYTHON3} ${CMAKE_SOURCE_DIR}/scripts/font-glyphs.py ${unicodes}
          ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/assets/texts ${CMAKE_SOURCE_DIR}/assets/levels
  DEPENDS ${CMAKE_SOURCE_DIR}/scripts/font-glyphs.py ${glyph_sources} ${text_assets}
  COMMENT "Listing the characters the game can show")
set(pack_outputs)
foreach(font DejaVuSans DejaVuSans-Bold)
  set(out ${pack}/fonts/${font}.ttf)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${pack}/fonts
    COMMAND ${PYTHON3} -m fontTools.subset ${CMAKE_SOURCE_DIR}/assets/fonts/${font}.ttf
            --unicodes-file=${unicodes} --no-hinting --desubroutinize
            --layout-features= --output-file=${out}
    DEPENDS ${CMAKE_SOURCE_DIR}/assets/fonts/${font}.ttf ${unicodes}
    COMMENT "Subsetting ${font}")
  list(APPEND pack_outputs ${out})
endforeach()
foreach(f ${text_assets})
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR}/assets ${f})
  add_custom_command(OUTPUT ${pack}/${rel}
    COMMAND ${CMAKE_COMMAND} -E copy ${f} ${pack}/${rel}
    DEPENDS ${f})
  list(APPEND pack_outputs ${pack}/${rel})
endforeach()
add_custom_command(OUTPUT ${pack}/fonts/LICENSE-DejaVu.txt
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/assets/fonts/LICENSE-DejaVu.txt
          ${pack}/fonts/LICENSE-DejaVu.txt
  DEPENDS ${CMAKE_SOURCE_DIR}/assets/fonts/LICENSE-DejaVu.txt)
list(APPEND pack_outputs ${pack}/fonts/LICENSE-DejaVu.txt)
add_custom_target(nosignal_pack DEPENDS ${pack_outputs})

# The page and its scripts sit beside the game's files.
file(GLOB page_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/page/*)
set(page_outputs)
foreach(f ${page_files})
  get_filename_component(n ${f} NAME)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/${n}
    COMMAND ${CMAKE_COMMAND} -E copy ${f} ${CMAKE_BINARY_DIR}/${n}
    DEPENDS ${f})
  list(APPEND page_outputs ${CMAKE_BINARY_DIR}/${n})
endforeach()
add_custom_target(nosignal_page ALL DEPENDS ${page_outputs})

add_executable(nosignal ${CMAKE_SOURCE_DIR}/src/app/main.cpp)
set_target_properties(nosignal PROPERTIES SUFFIX ".js")
target_link_libraries(nosignal PRIVATE nosignal_content nosignal_backend)
add_dependencies(nosignal nosignal_pack)
set(exports _main,_DataLoaded,_DataSaved,_DevLinkLoaded,_PromoActive,_ForceLang,_AdShown,_Rewarded,_RewardedClosed,_SignedIn,_GameState,_ControlAt,_free,_malloc)
target_link_options(nosignal PRIVATE
  ${web_opt}
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -lopenal
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
  -sEXPORTED_FUNCTIONS=${exports}
  -sEXPORTED_RUNTIME_METHODS=ccall,callMain
  -sEXIT_RUNTIME=0
  -sENVIRONMENT=web,node
  --closure=0
  "SHELL:--preload-file ${pack}@/assets")
set_property(TARGET nosignal APPEND PROPERTY LINK_DEPENDS ${pack_outputs})
