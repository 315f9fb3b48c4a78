# Shared build settings of every Upfloat target.
add_library(upfloat_options INTERFACE)
target_compile_options(upfloat_options INTERFACE -Wall -Wextra -Wshadow)
if(UPFLOAT_WERROR)
  target_compile_options(upfloat_options INTERFACE -Werror)
endif()
if(UPFLOAT_SANITIZE)
  target_compile_options(upfloat_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                         -fno-sanitize-recover=undefined)
  target_link_options(upfloat_options INTERFACE -fsanitize=address,undefined)
endif()
# The fuzz preset (clang): every object is instrumented for libFuzzer and the sanitizers; only the
# fuzz targets link the fuzzer's driver.
if(UPFLOAT_LIBFUZZER)
  target_compile_options(upfloat_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined
                         -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(upfloat_options INTERFACE -fsanitize=address,undefined)
endif()
target_include_directories(upfloat_options INTERFACE "${CMAKE_SOURCE_DIR}")

# upfloat_area(<target> <folder> [DEPS ...]): an object library of every .cpp under <folder>.
# Areas register their content types in static initialisers, which a static archive would drop,
# so every executable links every area's objects directly (upfloat_link_whole).
function(upfloat_area target folder)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp")
  list(FILTER sources EXCLUDE REGEX "/CMakeFiles/")
  if(sources)
    add_library(${target} OBJECT ${sources})
    target_link_libraries(${target} PUBLIC upfloat_options ${ARG_DEPS})
  else()
    add_library(${target} INTERFACE)
    target_link_libraries(${target} INTERFACE upfloat_options ${ARG_DEPS})
  endif()
  set_property(GLOBAL APPEND PROPERTY UPFLOAT_AREAS ${target})
endfunction()

# Links the objects of every area into an executable.
function(upfloat_link_whole target)
  get_property(areas GLOBAL PROPERTY UPFLOAT_AREAS)
  target_link_libraries(${target} PRIVATE ${areas})
endfunction()
