# The demo data archive, dwek_demo.qaf, generated in the build tree by the
# normal build (target dwek_demo_data).
#
# A generator registers each file it makes with
#
#   dwek_demo_file(NAME <entry name> FILE <path of the generated file>
#                  [DEPENDS <targets or files the file is made by>...])
#
# and the archive is packed from every registered file once all tools are
# configured. See docs/assets.md.

set(DWEK_DEMO_ARCHIVE "${PROJECT_BINARY_DIR}/dwek_demo.qaf")
set(DWEK_DEMO_DIR "${PROJECT_BINARY_DIR}/demo" CACHE INTERNAL "Where generators write demo files")

# The archive's time stamp (shown as the build time): DWEK_DEMO_TIME when
# given, else SOURCE_DATE_EPOCH, else the time of the last commit (worked out
# at every configure), so a source tree always packs to the same bytes.
set(DWEK_DEMO_TIME "" CACHE STRING "Time stamp of the demo data archive (seconds since 1970); empty: automatic")
set(DWEK_DEMO_STAMP "${DWEK_DEMO_TIME}")
if(DWEK_DEMO_STAMP STREQUAL "")
  set(DWEK_DEMO_STAMP 0)
  if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(DWEK_DEMO_STAMP "$ENV{SOURCE_DATE_EPOCH}")
  else()
    find_package(Git QUIET)
    if(GIT_FOUND)
      execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%ct
        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
        OUTPUT_VARIABLE _git_stamp OUTPUT_STRIP_TRAILING_WHITESPACE
        RESULT_VARIABLE _git_result ERROR_QUIET)
      if(_git_result EQUAL 0 AND _git_stamp MATCHES "^[0-9]+$")
        set(DWEK_DEMO_STAMP "${_git_stamp}")
      endif()
    endif()
  endif()
endif()

define_property(GLOBAL PROPERTY DWEK_DEMO_ENTRIES
  BRIEF_DOCS "Demo archive entries" FULL_DOCS "NAME<TAB>FILE lines of the demo archive")
define_property(GLOBAL PROPERTY DWEK_DEMO_DEPENDS
  BRIEF_DOCS "Demo archive dependencies" FULL_DOCS "Targets and files the demo archive is built from")

function(dwek_demo_file)
  cmake_parse_arguments(D "" "NAME;FILE" "DEPENDS" ${ARGN})
  if(NOT D_NAME OR NOT D_FILE)
    message(FATAL_ERROR "dwek_demo_file: NAME and FILE are required")
  endif()
  get_property(entries GLOBAL PROPERTY DWEK_DEMO_ENTRIES)
  foreach(e IN LISTS entries)
    string(REPLACE "\t" ";" pair "${e}")
    list(GET pair 0 other)
    string(TOLOWER "${other}" other)
    string(TOLOWER "${D_NAME}" mine)
    if(other STREQUAL mine)
      message(FATAL_ERROR "dwek_demo_file: ${D_NAME} is registered twice")
    endif()
  endforeach()
  set_property(GLOBAL APPEND PROPERTY DWEK_DEMO_ENTRIES "${D_NAME}\t${D_FILE}")
  set_property(GLOBAL APPEND PROPERTY DWEK_DEMO_DEPENDS ${D_FILE} ${D_DEPENDS})
endfunction()

function(dwek_finish_demo_data)
  get_property(entries GLOBAL PROPERTY DWEK_DEMO_ENTRIES)
  get_property(depends GLOBAL PROPERTY DWEK_DEMO_DEPENDS)
  list(SORT entries)
  string(REPLACE ";" "\n" content "${entries}")
  set(list_file "${PROJECT_BINARY_DIR}/dwek_demo.list")
  file(GENERATE OUTPUT ${list_file} CONTENT "${content}\n")
  add_custom_command(OUTPUT ${DWEK_DEMO_ARCHIVE}
    COMMAND $<TARGET_FILE:dwek-qafpack> -o ${DWEK_DEMO_ARCHIVE}
            --time ${DWEK_DEMO_STAMP} --mtime ${DWEK_DEMO_STAMP} --list ${list_file}
    DEPENDS dwek-qafpack ${list_file} ${depends}
    COMMENT "Packing the demo data archive dwek_demo.qaf"
    VERBATIM)
  add_custom_target(dwek_demo_data ALL DEPENDS ${DWEK_DEMO_ARCHIVE})
endfunction()
