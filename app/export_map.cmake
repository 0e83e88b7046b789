# Writes the main library's version script (cmake -P, with NM, OUT and
# ARCHIVES, the platform layer's archives separated by |): the library exports
# its module table and the calls of the executable, and the platform layer's
# functions and data, which the modules it loads (graphic filters, the
# spelling library) bind to as to the system. Every other symbol stays inside
# the library, so that its load looks up and relocates none of them.
string(REPLACE "|" ";" ARCHIVES "${ARCHIVES}")
set(names PlexaModuleTable PlexaLibraryVersion)
foreach(archive ${ARCHIVES})
  execute_process(COMMAND ${NM} --defined-only --extern-only --format=posix ${archive}
                  OUTPUT_VARIABLE listing RESULT_VARIABLE failed ERROR_QUIET)
  if(failed)
    message(FATAL_ERROR "${NM} could not list ${archive}")
  endif()
  string(REPLACE "\n" ";" lines "${listing}")
  foreach(line ${lines})
    # Strong definitions only: the inline and template code the modules use
    # they hold themselves.
    if(line MATCHES "^([^ ]+) [TDBRGS] ")
      list(APPEND names ${CMAKE_MATCH_1})
    endif()
  endforeach()
endforeach()
list(REMOVE_DUPLICATES names)
list(SORT names)
list(JOIN names ";\n    " body)
file(WRITE ${OUT}.new "{\n  global:\n    ${body};\n    extern \"C++\" {\n      \"RunProgram(int, char**)\";\n    };\n  local: *;\n};\n")
file(COPY_FILE ${OUT}.new ${OUT} ONLY_IF_DIFFERENT)
