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

# The engine library of one folder: every .cpp in it, compiled position
# independent with hidden visibility; exported names carry QO_EXPORT.
set(STGEOM_ENGINE_TARGETS "")
function(stgeom_engine_library dir)
  string(REPLACE "/" "_" name "stgeom_${dir}")
  file(GLOB srcs CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${dir}/*.cpp")
  if(NOT srcs)
    set(srcs "${CMAKE_SOURCE_DIR}/cmake/empty.cpp")
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_include_directories(${name} SYSTEM PUBLIC ${TIRPC_INCLUDE_DIRS})
  stgeom_precompile(${name})
  set_property(GLOBAL APPEND PROPERTY STGEOM_ENGINE_TARGETS ${name})
endfunction()

# All engine libraries, for linking whole into the module and the tests.
function(stgeom_engine_link target)
  get_property(libs GLOBAL PROPERTY STGEOM_ENGINE_TARGETS)
  foreach(lib IN LISTS libs)
    target_link_libraries(${target} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${lib}>")
  endforeach()
  target_link_libraries(${target} PRIVATE ${STGEOM_SYSTEM_LIBS})
endfunction()

find_package(PkgConfig REQUIRED)
pkg_check_modules(TIRPC REQUIRED libtirpc)
find_package(EXPAT REQUIRED)
find_package(Threads REQUIRED)
set(STGEOM_SYSTEM_LIBS ${TIRPC_LINK_LIBRARIES} EXPAT::EXPAT Threads::Threads ${CMAKE_DL_LIBS} m)
