# Run after an engine library's batched build: fails when a file of a batch defined a function
# or data with external linkage inside the namespace that the batch put it in (a name the file
# meant to define for others, so it belongs on STGEOM_UNITY_ALONE in cmake/stgeom.cmake).
# cmake -DNM=nm -DLIB=lib.a -P unity_check.cmake
execute_process(COMMAND ${NM} --defined-only ${LIB} OUTPUT_VARIABLE symbols RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${NM} failed on ${LIB}")
endif()
string(REGEX MATCHALL "[0-9a-f]+ [TDRB] _ZN[0-9]+[A-Za-z0-9_]+_cpp[0-9][A-Za-z0-9_]*" wrong "${symbols}")
if(wrong)
  string(REPLACE ";" "\n  " wrong "${wrong}")
  message(FATAL_ERROR "${LIB}: a batched file defines names for other files inside its batch "
    "namespace; compile the file on its own (STGEOM_UNITY_ALONE in cmake/stgeom.cmake):\n  ${wrong}")
endif()
