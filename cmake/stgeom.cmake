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

# Engine sources compiled in batches (for clean builds such as CI's; off by default, where an
# edit rebuilds one file): the files of one folder (subfolders apart) are joined this many at a
# time into one translation unit, which parses the headers they share once, and a folder's files
# share most of theirs. Each file keeps its own names: the batch includes every header its files
# include, then each file inside a namespace named after it (`qo_prj_aitoff_cpp`), so file-local
# helpers of the same name never meet. Compiled on their own: the generated tables (data that
# includes little), files whose preprocessor use goes beyond their includes (their macros would
# reach the next file), and the files listed below, which define functions or data with C++
# linkage for other files or rely on a header's C linkage (inside a namespace they would define
# other names). A file that should be on the list and is not fails to compile (an ambiguous
# call, a definition outside its namespace), to link (an undefined name) or the check of
# cmake/unity_check.cmake after its library is built (a name defined inside the namespace).
option(STGEOM_ENGINE_UNITY "Compile the engine sources in batches" OFF)
set(STGEOM_ENGINE_UNITY_BATCH 8 CACHE STRING "Engine sources per batch")
# Files that define, at file scope, functions or data that a header declares (with the header's
# C linkage or with C++ linkage): inside the namespace the definition would be another entity.
set(STGEOM_UNITY_ALONE
  coord/core/apply/qo_gcazimuth.cpp
  coord/core/apply/qo_pcsinfo.cpp
  coord/core/apply/qo_pointconv.cpp
  coord/core/apply/qo_transapply.cpp
  coord/core/base/qo_constants.cpp
  coord/core/base/qo_error.cpp
  coord/core/base/qo_file.cpp
  coord/core/base/qo_log.cpp
  coord/core/base/qo_memory.cpp
  coord/core/base/qo_messages.cpp
  coord/core/base/qo_mutex.cpp
  coord/core/base/qo_names.cpp
  coord/core/base/qo_number.cpp
  coord/core/base/qo_string.cpp
  coord/core/base/qo_unicode.cpp
  coord/core/base/qo_vector.cpp
  coord/core/math/qo_auxlat.cpp
  coord/core/math/qo_complex.cpp
  coord/core/math/qo_divide.cpp
  coord/core/math/qo_ellint.cpp
  coord/core/math/qo_ellipsoid.cpp
  coord/core/math/qo_extent.cpp
  coord/core/math/qo_gudermannian_data.cpp
  coord/core/math/qo_jacobi.cpp
  coord/core/math/qo_lon.cpp
  coord/core/math/qo_polyarea.cpp
  coord/core/math/qo_solve.cpp
  coord/core/math/qo_trig.cpp
  coord/core/math/qo_vecgeom.cpp
  coord/core/model/qo_adjhcs.cpp
  coord/core/model/qo_array.cpp
  coord/core/model/qo_authority.cpp
  coord/core/model/qo_conversion.cpp
  coord/core/model/qo_coordsys.cpp
  coord/core/model/qo_datum.cpp
  coord/core/model/qo_format.cpp
  coord/core/model/qo_genunit.cpp
  coord/core/model/qo_geogcs.cpp
  coord/core/model/qo_geogtran.cpp
  coord/core/model/qo_geoxyzcs.cpp
  coord/core/model/qo_header.cpp
  coord/core/model/qo_hvcoordsys.cpp
  coord/core/model/qo_metadata.cpp
  coord/core/model/qo_method.cpp
  coord/core/model/qo_objfamily.cpp
  coord/core/model/qo_parameter.cpp
  coord/core/model/qo_parmlist.cpp
  coord/core/model/qo_primem.cpp
  coord/core/model/qo_projcs.cpp
  coord/core/model/qo_projection.cpp
  coord/core/model/qo_remark.cpp
  coord/core/model/qo_spheroid.cpp
  coord/core/model/qo_synonym.cpp
  coord/core/model/qo_synonym_tables.cpp
  coord/core/model/qo_transform.cpp
  coord/core/model/qo_vdatum.cpp
  coord/core/model/qo_vertcs.cpp
  coord/core/model/qo_verttran.cpp
  coord/db/backends/qo_db_backend.cpp
  coord/db/backends/qo_db_builtin.cpp
  coord/db/backends/qo_db_extern.cpp
  coord/db/backends/qo_db_objedit.cpp
  coord/db/backends/qo_db_records.cpp
  coord/db/backends/qo_db_temp.cpp
  coord/db/factory/qo_database_list.cpp
  coord/db/factory/qo_factory_find.cpp
  coord/db/search/qo_graph_extent.cpp
  coord/db/search/qo_graph_gt.cpp
  coord/db/search/qo_graph_hvt.cpp
  coord/db/search/qo_graph_node.cpp
  coord/horizons/qo_horizon_generate.cpp
  coord/horizons/qo_horizon_rtns_gcs.cpp
  coord/horizons/qo_horizon_rtns_pcs.cpp
  coord/horizons/qo_hzn_bonne.cpp
  coord/horizons/qo_hzn_cap.cpp
  coord/horizons/qo_hzn_conic.cpp
  coord/horizons/qo_hzn_defaults.cpp
  coord/horizons/qo_hzn_fuller.cpp
  coord/horizons/qo_hzn_fuller_raster.cpp
  coord/horizons/qo_hzn_gaussian.cpp
  coord/horizons/qo_hzn_hotine.cpp
  coord/horizons/qo_hzn_hotine_azimuth.cpp
  coord/horizons/qo_hzn_hotine_two_point.cpp
  coord/horizons/qo_hzn_lambert_conformal_conic.cpp
  coord/horizons/qo_hzn_oblique_world.cpp
  coord/horizons/qo_hzn_polar_stereographic.cpp
  coord/horizons/qo_hzn_pseudocylindrical.cpp
  coord/horizons/qo_hzn_regional.cpp
  coord/horizons/qo_hzn_square_maps.cpp
  coord/horizons/qo_hzn_world_azimuthal.cpp
  coord/linetype/qo_geodesic.cpp
  coord/linetype/qo_geodesic_extent.cpp
  coord/linetype/qo_geodesic_series_data.cpp
  coord/linetype/qo_greatcircle.cpp
  coord/linetype/qo_greatelliptic.cpp
  coord/linetype/qo_linetype_dispatch.cpp
  coord/linetype/qo_loxodrome.cpp
  coord/linetype/qo_normalsection.cpp
  coord/methods/qo_geocon.cpp
  coord/methods/qo_grid_file.cpp
  coord/methods/qo_grid_method.cpp
  coord/methods/qo_mth_common.cpp
  coord/methods/qo_mth_geocon.cpp
  coord/methods/qo_mth_nadcon5.cpp
  coord/methods/qo_mth_ntv2.cpp
  coord/methods/qo_nh.cpp
  coord/methods/qo_ntv2.cpp
  coord/methods/qo_ntv2_tools.cpp
  coord/methods/qo_vtm.cpp
  coord/methods/qo_vtm_family.cpp
  coord/methods/qo_vtm_interpolate.cpp
  coord/methods/qo_vtm_transform.cpp
  coord/methods/qo_vtm_write.cpp
  coord/projections/qo_prj_albers.cpp
  coord/projections/qo_prj_auxs.cpp
  coord/projections/qo_prj_azimuthal_common.cpp
  coord/projections/qo_prj_azimuthal_equidistant.cpp
  coord/projections/qo_prj_common.cpp
  coord/projections/qo_prj_conic.cpp
  coord/projections/qo_prj_double_stereographic.cpp
  coord/projections/qo_prj_equidistant_conic.cpp
  coord/projections/qo_prj_gauss_kruger.cpp
  coord/projections/qo_prj_geostationary_satellite.cpp
  coord/projections/qo_prj_gnomonic.cpp
  coord/projections/qo_prj_gnomonic_ellipsoidal.cpp
  coord/projections/qo_prj_hotine_azimuth_center.cpp
  coord/projections/qo_prj_hotine_grid.cpp
  coord/projections/qo_prj_hotine_two_point_center.cpp
  coord/projections/qo_prj_lambert_azimuthal_eqarea.cpp
  coord/projections/qo_prj_mercator.cpp
  coord/projections/qo_prj_mercator_variant_a.cpp
  coord/projections/qo_prj_mercator_variant_c.cpp
  coord/projections/qo_prj_orthographic.cpp
  coord/projections/qo_prj_polar_stereographic.cpp
  coord/projections/qo_prj_polar_stereographic_variant_a.cpp
  coord/projections/qo_prj_polar_stereographic_variant_b.cpp
  coord/projections/qo_prj_polar_stereographic_variant_c.cpp
  coord/projections/qo_prj_quincuncial.cpp
  coord/projections/qo_prj_robinson_table.cpp
  coord/projections/qo_prj_rso.cpp
  coord/projections/qo_prj_stereographic.cpp
  coord/projections/qo_prj_stereographic_north_pole.cpp
  coord/projections/qo_prj_stereographic_south_pole.cpp
  coord/projections/qo_prj_turned_eqarea.cpp
  coord/projections/qo_prj_two_point_equidistant.cpp
  coord/projections/qo_prj_valid.cpp
  coord/projections/qo_prj_vertical_near_side_perspective.cpp
  coord/text/proj4/qo_proj4_init.cpp
  coord/text/proj4/qo_proj4_obj_angunit.cpp
  coord/text/proj4/qo_proj4_obj_coordsys.cpp
  coord/text/proj4/qo_proj4_obj_datum.cpp
  coord/text/proj4/qo_proj4_obj_geogcs.cpp
  coord/text/proj4/qo_proj4_obj_geogtran.cpp
  coord/text/proj4/qo_proj4_obj_linunit.cpp
  coord/text/proj4/qo_proj4_obj_object.cpp
  coord/text/proj4/qo_proj4_obj_primem.cpp
  coord/text/proj4/qo_proj4_obj_projcs.cpp
  coord/text/proj4/qo_proj4_obj_projection.cpp
  coord/text/proj4/qo_proj4_obj_spheroid.cpp
  coord/text/proj4/qo_proj4_parm.cpp
  coord/text/proj4/qo_proj4_prj_adams_ws2.cpp
  coord/text/proj4/qo_proj4_prj_aea.cpp
  coord/text/proj4/qo_proj4_prj_aeqd.cpp
  coord/text/proj4/qo_proj4_prj_aitoff.cpp
  coord/text/proj4/qo_proj4_prj_bonne.cpp
  coord/text/proj4/qo_proj4_prj_cass.cpp
  coord/text/proj4/qo_proj4_prj_cea.cpp
  coord/text/proj4/qo_proj4_prj_comill.cpp
  coord/text/proj4/qo_proj4_prj_common.cpp
  coord/text/proj4/qo_proj4_prj_crast.cpp
  coord/text/proj4/qo_proj4_prj_eck1.cpp
  coord/text/proj4/qo_proj4_prj_eck2.cpp
  coord/text/proj4/qo_proj4_prj_eck3.cpp
  coord/text/proj4/qo_proj4_prj_eck4.cpp
  coord/text/proj4/qo_proj4_prj_eck5.cpp
  coord/text/proj4/qo_proj4_prj_eck6.cpp
  coord/text/proj4/qo_proj4_prj_eck_greif.cpp
  coord/text/proj4/qo_proj4_prj_eqc.cpp
  coord/text/proj4/qo_proj4_prj_eqdc.cpp
  coord/text/proj4/qo_proj4_prj_eqearth.cpp
  coord/text/proj4/qo_proj4_prj_gall.cpp
  coord/text/proj4/qo_proj4_prj_geos.cpp
  coord/text/proj4/qo_proj4_prj_gnom.cpp
  coord/text/proj4/qo_proj4_prj_goode.cpp
  coord/text/proj4/qo_proj4_prj_hammer.cpp
  coord/text/proj4/qo_proj4_prj_krovak.cpp
  coord/text/proj4/qo_proj4_prj_labrd.cpp
  coord/text/proj4/qo_proj4_prj_laea.cpp
  coord/text/proj4/qo_proj4_prj_lcc.cpp
  coord/text/proj4/qo_proj4_prj_loxim.cpp
  coord/text/proj4/qo_proj4_prj_mbtfpq.cpp
  coord/text/proj4/qo_proj4_prj_merc.cpp
  coord/text/proj4/qo_proj4_prj_mill.cpp
  coord/text/proj4/qo_proj4_prj_moll.cpp
  coord/text/proj4/qo_proj4_prj_natearth.cpp
  coord/text/proj4/qo_proj4_prj_natearth2.cpp
  coord/text/proj4/qo_proj4_prj_nsper.cpp
  coord/text/proj4/qo_proj4_prj_nzmg.cpp
  coord/text/proj4/qo_proj4_prj_omerc.cpp
  coord/text/proj4/qo_proj4_prj_ortho.cpp
  coord/text/proj4/qo_proj4_prj_patterson.cpp
  coord/text/proj4/qo_proj4_prj_peirce_q.cpp
  coord/text/proj4/qo_proj4_prj_poly.cpp
  coord/text/proj4/qo_proj4_prj_qsc.cpp
  coord/text/proj4/qo_proj4_prj_qua_aut.cpp
  coord/text/proj4/qo_proj4_prj_robin.cpp
  coord/text/proj4/qo_proj4_prj_sinu.cpp
  coord/text/proj4/qo_proj4_prj_somerc.cpp
  coord/text/proj4/qo_proj4_prj_stere.cpp
  coord/text/proj4/qo_proj4_prj_sterea.cpp
  coord/text/proj4/qo_proj4_prj_tcea.cpp
  coord/text/proj4/qo_proj4_prj_times.cpp
  coord/text/proj4/qo_proj4_prj_tmerc.cpp
  coord/text/proj4/qo_proj4_prj_tobler_1.cpp
  coord/text/proj4/qo_proj4_prj_tobler_2.cpp
  coord/text/proj4/qo_proj4_prj_tpeqd.cpp
  coord/text/proj4/qo_proj4_prj_ups.cpp
  coord/text/proj4/qo_proj4_prj_utm.cpp
  coord/text/proj4/qo_proj4_prj_vandg.cpp
  coord/text/proj4/qo_proj4_prj_wag4.cpp
  coord/text/proj4/qo_proj4_prj_wag5.cpp
  coord/text/proj4/qo_proj4_prj_wag7.cpp
  coord/text/proj4/qo_proj4_prj_wink1.cpp
  coord/text/proj4/qo_proj4_prj_wink2.cpp
  coord/text/proj4/qo_proj4_prj_wintri.cpp
  coord/text/proj4/qo_proj4_table_lookup.cpp
  coord/text/proj4/qo_proj4_utils.cpp
  coord/text/qo_formatters.cpp
  coord/text/wkt/qo_wkt_fixups.cpp
  coord/text/wkt/qo_wkt_frame.cpp
  coord/text/wkt/qo_wkt_token.cpp
  coord/text/wkt/qo_wkt_units.cpp
  coord/text/wkt/qo_wkt_values.cpp
  coord/text/wkt/qo_wkt_write.cpp
  coord/text/wkt1/qo_wkt_datum.cpp
  coord/text/wkt1/qo_wkt_dispatch.cpp
  coord/text/wkt1/qo_wkt_entry.cpp
  coord/text/wkt1/qo_wkt_geogcs.cpp
  coord/text/wkt1/qo_wkt_geogtran.cpp
  coord/text/wkt1/qo_wkt_meta.cpp
  coord/text/wkt1/qo_wkt_projcs.cpp
  coord/text/wkt1/qo_wkt_vertcs.cpp
  coord/text/wkt2/qo_wkt2_coordop.cpp
  coord/text/wkt2/qo_wkt2_datum.cpp
  coord/text/wkt2/qo_wkt2_dispatch.cpp
  coord/text/wkt2/qo_wkt2_entry.cpp
  coord/text/wkt2/qo_wkt2_geogcs.cpp
  coord/text/wkt2/qo_wkt2_meta.cpp
  coord/text/wkt2/qo_wkt2_projcs.cpp
  coord/text/wkt2/qo_wkt2_token.cpp
  coord/text/wkt2/qo_wkt2_vertcs.cpp
  geometry/tq_arrange.cpp
  geometry/tq_distance.cpp
  geometry/tq_horizon_clip.cpp
  geometry/tq_overlay.cpp
  geometry/tq_project.cpp
  shape/model/krs_codec.cpp
  shape/model/tq_build.cpp
  shape/model/tq_cellshape.cpp
  shape/model/tq_geohex.cpp
  shape/model/tq_geohextri.cpp
  shape/model/tq_neighbours.cpp
  shape/model/tq_parts.cpp
  shape/model/tq_wkb.cpp
  shape/relate/tqs_access.cpp
  shape/relate/tqs_generate.cpp
  shape/relate/tqs_measure.cpp
  shape/relate/tqs_overlay.cpp
  shape/relate/tqs_parametric.cpp
  shape/relate/tqs_ringbands.cpp
  shape/relate/tqs_search.cpp
)
# stgeom_engine_batches(target srcs_var): replaces the sources in srcs_var by the batches.
function(stgeom_engine_batches target srcs_var)
  set(out "")
  set(folders "")
  foreach(src IN LISTS ${srcs_var})
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${src})
    get_filename_component(folder ${rel} DIRECTORY)
    file(STRINGS ${src} directives REGEX "^[ \t]*#[ \t]*[a-z]+")
    list(FILTER directives EXCLUDE REGEX "^[ \t]*#[ \t]*include[ \t]")
    if(folder MATCHES "/generated$" OR rel IN_LIST STGEOM_UNITY_ALONE OR directives)
      list(APPEND out ${src})
      continue()
    endif()
    string(MAKE_C_IDENTIFIER "${folder}" key)
    if(NOT key IN_LIST folders)
      list(APPEND folders ${key})
      set(files_${key} "")
    endif()
    list(APPEND files_${key} ${src})
  endforeach()
  set(batched "")
  foreach(key IN LISTS folders)
    list(LENGTH files_${key} n)
    set(i 0)
    set(batch 0)
    while(i LESS n)
      set(includes "")
      set(bodies "")
      set(k 0)
      while(i LESS n AND k LESS STGEOM_ENGINE_UNITY_BATCH)
        list(GET files_${key} ${i} src)
        file(STRINGS ${src} lines REGEX "^[ \t]*#[ \t]*include[ \t]")
        foreach(line IN LISTS lines)
          string(STRIP "${line}" line)
          if(NOT line IN_LIST includes)
            list(APPEND includes "${line}")
          endif()
        endforeach()
        get_filename_component(stem ${src} NAME_WE)
        string(APPEND bodies "namespace ${stem}_cpp {\n#include \"${src}\"\n}  // namespace ${stem}_cpp\n")
        list(APPEND batched ${src})
        math(EXPR i "${i} + 1")
        math(EXPR k "${k} + 1")
      endwhile()
      list(JOIN includes "\n" head)
      set(unity ${CMAKE_CURRENT_BINARY_DIR}/unity/${target}/${key}_${batch}.cpp)
      file(CONFIGURE OUTPUT ${unity} CONTENT "// Generated by CMake: a batch of engine sources.\n${head}\n${bodies}" @ONLY)
      list(APPEND out ${unity})
      math(EXPR batch "${batch} + 1")
    endwhile()
  endforeach()
  # The batches list each file's includes: a change to a batched file configures them anew.
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${batched})
  set(${srcs_var} ${out} PARENT_SCOPE)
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
  if(STGEOM_ENGINE_UNITY)
    stgeom_engine_batches(${name} srcs)
  endif()
  add_library(${name} STATIC ${srcs})
  if(STGEOM_ENGINE_UNITY)
    add_custom_command(TARGET ${name} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -DNM=${CMAKE_NM} -DLIB=$<TARGET_FILE:${name}>
              -P ${CMAKE_SOURCE_DIR}/cmake/unity_check.cmake)
  endif()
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
