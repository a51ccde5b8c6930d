# Writes the sorted list of every parameter name of the template catalogues
# (the "Name" column of each Params.tsv) as a C++ array, which
# store/uParamKey.h turns into compile-time keys: a routine that names a
# parameter no template has fails to compile.
#
#   cmake -DOUTPUT=<file.inc> -DCATALOGUES=<a/Params.tsv;b/Params.tsv> -P GenerateParamKeys.cmake
#
# Written in CMake rather than as a program of the build so that a cross
# build needs no host tool.
if(NOT OUTPUT OR NOT CATALOGUES)
  message(FATAL_ERROR "GenerateParamKeys: OUTPUT and CATALOGUES are required")
endif()

set(names)
foreach(catalogue IN LISTS CATALOGUES)
  file(STRINGS ${catalogue} lines ENCODING UTF-8)
  set(header_seen FALSE)
  foreach(line IN LISTS lines)
    if(line STREQUAL "" OR line MATCHES "^#")
      continue()
    endif()
    if(NOT header_seen)
      # The first line names the columns; the name must be the second.
      if(NOT line MATCHES "^[^\t]*\tName(\t|$)")
        message(FATAL_ERROR "GenerateParamKeys: ${catalogue}: the second column is not Name")
      endif()
      set(header_seen TRUE)
      continue()
    endif()
    if(NOT line MATCHES "^[^\t]*\t([^\t]+)")
      message(FATAL_ERROR "GenerateParamKeys: ${catalogue}: a row without a name: ${line}")
    endif()
    set(name "${CMAKE_MATCH_1}")
    if(name MATCHES "[\"\\\\;]")
      message(FATAL_ERROR "GenerateParamKeys: ${catalogue}: a name the key table cannot hold: ${name}")
    endif()
    list(APPEND names "${name}")
  endforeach()
endforeach()
list(REMOVE_DUPLICATES names)
list(SORT names COMPARE STRING)

set(body "// Generated from the template catalogues by cmake/GenerateParamKeys.cmake; do not edit.\n")
string(APPEND body "inline constexpr std::string_view kParamKeyNames[] = {\n")
foreach(name IN LISTS names)
  string(APPEND body "    \"${name}\",\n")
endforeach()
string(APPEND body "};\n")

# Rewrite only on change, so that a template edit that keeps the names
# rebuilds nothing; the stamp tells the build the step has run.
set(old "")
if(EXISTS ${OUTPUT})
  file(READ ${OUTPUT} old)
endif()
if(NOT old STREQUAL body)
  file(WRITE ${OUTPUT} "${body}")
endif()
file(TOUCH ${OUTPUT}.stamp)
