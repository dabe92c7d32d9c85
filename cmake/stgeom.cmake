# Helpers that keep each folder's CMake to one line.

# The standard headers that most engine sources include. Parsing them is about half of an
# engine file's compile, so with clang each library and test program parses them once (a
# precompiled header, which ccache caches too): that takes about a third off the sanitized
# tree's compile. gcc loads its much larger precompiled form of them more slowly than it parses
# what a file needs, so with gcc only the given headers (the test framework's) are precompiled.
set(STGEOM_PCH_HEADERS <algorithm> <cmath> <cstdint> <cstdio> <cstdlib> <cstring> <iterator>
  <limits> <memory> <numbers> <string> <utility> <vector>)
function(stgeom_precompile target)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    target_precompile_headers(${target} PRIVATE ${STGEOM_PCH_HEADERS} ${ARGN})
    # What ccache needs to cache sources compiled with a precompiled header.
    target_compile_options(${target} PRIVATE -Xclang -fno-pch-timestamp)
  elseif(ARGN)
    target_precompile_headers(${target} PRIVATE ${ARGN})
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${target} PRIVATE -fpch-preprocess)
    endif()
  endif()
endfunction()

# The engine library of one folder: every .cpp in it and its subfolders, compiled position
# independent with hidden visibility; exported names carry QO_EXPORT.
# stgeom_engine_library(dir [DEPENDS dir ...]): DEPENDS names the engine folders whose libraries
# it calls (declared before it).
set(STGEOM_ENGINE_TARGETS "")
function(stgeom_engine_library dir)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "DEPENDS")
  string(REPLACE "/" "_" name "stgeom_${dir}")
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${dir}/*.cpp")
  if(NOT srcs)
    set(srcs "${CMAKE_SOURCE_DIR}/cmake/empty.cpp")
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_include_directories(${name} SYSTEM PUBLIC ${TIRPC_INCLUDE_DIRS})
  stgeom_precompile(${name})
  foreach(dep IN LISTS arg_DEPENDS)
    string(REPLACE "/" "_" dep_name "stgeom_${dep}")
    if(NOT TARGET ${dep_name})
      message(FATAL_ERROR "${dir}: the engine library of ${dep} is not declared before it")
    endif()
    target_link_libraries(${name} PUBLIC ${dep_name})
    set_property(GLOBAL APPEND PROPERTY STGEOM_ENGINE_DEPENDED_ON ${dep_name})
  endforeach()
  # The system libraries follow every engine library on a link line.
  target_link_libraries(${name} PUBLIC ${STGEOM_SYSTEM_LIBS})
  set_property(GLOBAL APPEND PROPERTY STGEOM_ENGINE_TARGETS ${name})
  set_property(GLOBAL APPEND PROPERTY STGEOM_ENGINE_DIRS ${dir})
endfunction()

# All engine libraries, for linking whole into the module and the tests: the libraries that no
# other one depends on are named, the rest come with their dependencies, and every one of them is
# linked whole (each once: a library named twice inside --whole-archive would be defined twice).
function(stgeom_engine_link target)
  get_property(libs GLOBAL PROPERTY STGEOM_ENGINE_TARGETS)
  get_property(depended_on GLOBAL PROPERTY STGEOM_ENGINE_DEPENDED_ON)
  foreach(lib IN LISTS libs)
    set_property(TARGET ${target} PROPERTY LINK_LIBRARY_OVERRIDE_${lib} WHOLE_ARCHIVE)
    if(NOT lib IN_LIST depended_on)
      target_link_libraries(${target} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${lib}>")
    endif()
  endforeach()
  target_link_libraries(${target} PRIVATE ${STGEOM_SYSTEM_LIBS})
endfunction()

find_package(PkgConfig REQUIRED)
pkg_check_modules(TIRPC REQUIRED libtirpc)
find_package(EXPAT REQUIRED)
find_package(Threads REQUIRED)
set(STGEOM_SYSTEM_LIBS ${TIRPC_LINK_LIBRARIES} EXPAT::EXPAT Threads::Threads ${CMAKE_DL_LIBS} m)
