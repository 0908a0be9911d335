# Build helpers shared by every directory.
#
# Each namespace directory calls dwek_module(); its objects all end up in one
# static library, `dwek`, that the game, the tools and the tests link with
# dwek_link() as a whole archive, so objects that only register tunables or
# mission types at static initialisation are never dropped by the linker.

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

define_property(GLOBAL PROPERTY DWEK_MODULES
  BRIEF_DOCS "Object libraries of the game"
  FULL_DOCS "Object libraries that make up the dwek library")

# dwek_module(NAME [DEPS targets...] [SOURCES extra...])
# Compiles every .cpp file of the calling directory into dwek_NAME.
function(dwek_module name)
  cmake_parse_arguments(M "" "" "DEPS;SOURCES" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  list(APPEND srcs ${M_SOURCES})
  if(NOT srcs)
    return()
  endif()
  add_library(dwek_${name} OBJECT ${srcs})
  target_link_libraries(dwek_${name} PUBLIC dwek_options ${M_DEPS})
  set_property(GLOBAL APPEND PROPERTY DWEK_MODULES dwek_${name})
endfunction()

function(dwek_finish_library)
  get_property(mods GLOBAL PROPERTY DWEK_MODULES)
  add_library(dwek STATIC ${PROJECT_SOURCE_DIR}/cmake/dwek_library.cpp)
  target_link_libraries(dwek PUBLIC dwek_options ${mods} Threads::Threads)
endfunction()

# Links the whole dwek library into a program.
function(dwek_link target)
  target_link_libraries(${target} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,dwek>")
endfunction()

# dwek_tool(NAME SOURCES...): a command in the build tree's tools/ folder.
function(dwek_tool name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE dwek_options)
  dwek_link(${name})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tools)
endfunction()
