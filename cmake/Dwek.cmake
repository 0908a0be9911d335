# Build helpers shared by every directory.
#
# Each namespace directory calls dwek_module(); its objects go into the
# static library of one link set (dwek_base, dwek_media, ...). Programs link
# the sets they need with dwek_link(), each as a whole archive, so objects
# that only register tunables or mission types at static initialisation are
# never dropped by the linker, and a program that needs no window, sound or
# GL links none of the libraries behind them.

add_library(dwek_options INTERFACE)
target_include_directories(dwek_options INTERFACE ${PROJECT_SOURCE_DIR})
target_compile_features(dwek_options INTERFACE cxx_std_20)
# Same floating-point results on every compiler: no contraction into FMA,
# never fast-math.
target_compile_options(dwek_options INTERFACE
  -Wall -Wextra -ffp-contract=off -fno-fast-math
  $<$<BOOL:${DWEK_WERROR}>:-Werror>)
if(DWEK_SANITIZE)
  target_compile_options(dwek_options INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=undefined
    -fno-omit-frame-pointer)
  target_link_options(dwek_options INTERFACE -fsanitize=address,undefined)
endif()

define_property(GLOBAL PROPERTY DWEK_SETS
  BRIEF_DOCS "Link sets of the game"
  FULL_DOCS "Link sets of the game, each built on the sets declared before it")

# dwek_set(NAME [ON sets...]): declares the link set dwek_NAME, whose objects
# may use those of the sets it is built ON (and of theirs). Declare a set
# after the sets it is built on.
function(dwek_set name)
  cmake_parse_arguments(S "" "" "ON" ${ARGN})
  set(closure)
  foreach(on IN LISTS S_ON)
    get_property(known GLOBAL PROPERTY DWEK_SET_CLOSURE_${on} SET)
    if(NOT known)
      message(FATAL_ERROR "dwek_set(${name}): set ${on} is not declared yet")
    endif()
    get_property(sub GLOBAL PROPERTY DWEK_SET_CLOSURE_${on})
    list(APPEND closure ${sub})
  endforeach()
  list(APPEND closure ${name})
  list(REMOVE_DUPLICATES closure)
  set_property(GLOBAL PROPERTY DWEK_SET_CLOSURE_${name} ${closure})
  set_property(GLOBAL APPEND PROPERTY DWEK_SETS ${name})
endfunction()

# dwek_module(NAME [SET set] [FILES files...] [DEPS targets...] [SOURCES extra...])
# Compiles the .cpp files of the calling directory into the object library
# dwek_NAME, part of the link set SET (default: the directory's DWEK_SET).
# Without FILES the module is every .cpp file of the directory except those
# that an earlier dwek_module() of the same directory took with FILES; that
# is how a directory is split between two sets.
function(dwek_module name)
  cmake_parse_arguments(M "" "SET" "FILES;DEPS;SOURCES" ${ARGN})
  if(NOT M_SET)
    set(M_SET "${DWEK_SET}")
  endif()
  get_property(known GLOBAL PROPERTY DWEK_SET_CLOSURE_${M_SET} SET)
  if(NOT M_SET OR NOT known)
    message(FATAL_ERROR "dwek_module(${name}): no link set (SET or DWEK_SET) named '${M_SET}'")
  endif()
  if(M_FILES)
    set(srcs)
    foreach(f IN LISTS M_FILES)
      get_filename_component(f "${f}" ABSOLUTE)
      list(APPEND srcs "${f}")
    endforeach()
    set_property(DIRECTORY APPEND PROPERTY DWEK_TAKEN ${srcs})
  else()
    file(GLOB srcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
    get_property(taken DIRECTORY PROPERTY DWEK_TAKEN)
    if(taken)
      list(REMOVE_ITEM srcs ${taken})
    endif()
  endif()
  list(APPEND srcs ${M_SOURCES})
  if(NOT srcs)
    return()
  endif()
  add_library(dwek_${name} OBJECT ${srcs})
  target_link_libraries(dwek_${name} PUBLIC dwek_options ${M_DEPS})
  set_property(GLOBAL APPEND PROPERTY DWEK_SET_MODULES_${M_SET} dwek_${name})
endfunction()

# Makes one static library a set, dwek_SET, from the set's modules. Test
# builds add tests/build/probe/SET.cpp, a file that only registers a tunable
# and that nothing references, so the build test can prove that the programs
# keep every object of the sets they link.
function(dwek_finish_library)
  get_property(sets GLOBAL PROPERTY DWEK_SETS)
  foreach(set IN LISTS sets)
    get_property(mods GLOBAL PROPERTY DWEK_SET_MODULES_${set})
    set(probe)
    if(DWEK_TESTS AND EXISTS ${PROJECT_SOURCE_DIR}/tests/build/probe/${set}.cpp)
      set(probe ${PROJECT_SOURCE_DIR}/tests/build/probe/${set}.cpp)
    endif()
    add_library(dwek_${set} STATIC ${PROJECT_SOURCE_DIR}/cmake/dwek_set.cpp ${probe})
    target_compile_definitions(dwek_${set} PRIVATE DWEK_SET_ANCHOR=${set}SetAnchor)
    target_link_libraries(dwek_${set} PUBLIC dwek_options ${mods} Threads::Threads)
  endforeach()
endfunction()

# dwek_link(TARGET [SETS sets...]): links the named sets, and the sets they
# are built on, into a program, each as a whole archive. Without SETS: every
# set.
function(dwek_link target)
  cmake_parse_arguments(L "" "" "SETS" ${ARGN})
  if(NOT L_SETS)
    get_property(L_SETS GLOBAL PROPERTY DWEK_SETS)
  endif()
  set(libs)
  foreach(set IN LISTS L_SETS)
    get_property(known GLOBAL PROPERTY DWEK_SET_CLOSURE_${set} SET)
    if(NOT known)
      message(FATAL_ERROR "dwek_link(${target}): no link set named '${set}'")
    endif()
    get_property(closure GLOBAL PROPERTY DWEK_SET_CLOSURE_${set})
    foreach(s IN LISTS closure)
      list(APPEND libs dwek_${s})
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES libs)
  list(JOIN libs "," joined)
  target_link_libraries(${target} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${joined}>")
endfunction()

# dwek_tool(NAME SOURCES... [SETS sets...]): a command in the build tree's
# tools/ folder, linking the sets named (default: every set).
function(dwek_tool name)
  cmake_parse_arguments(T "" "" "SETS" ${ARGN})
  add_executable(${name} ${T_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE dwek_options)
  dwek_link(${name} SETS ${T_SETS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tools)
endfunction()
