# The layer order: app/ (composition root) -> features/ -> core/. A layer
# includes only itself and the layers below it; inside a feature, domain/
# includes no data/ header. The host (host/) and the module meet only in
# core/startup/app_entry.h, the one module header the host includes.
#
# Nothing of the product (core/, features/, app/, host/) includes a header of
# tools/, tests/ or bench/, by path or by its bare name (a bare name reaches a
# tool's folder through the include path of a tool library the target links),
# and no target of the product links a library defined under tools/, tests/
# or bench/ (LINKS_FILE, written when the build is configured:
# tests/lint/CMakeLists.txt).
cmake_policy(SET CMP0007 NEW)
set(found "")

# check_includes(<glob> <regex> <why> [<allowed regex>])
function(check_includes glob regex why)
  file(GLOB_RECURSE files "${SOURCE_DIR}/${glob}")
  foreach(file ${files})
    file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"${regex}")
    foreach(line ${lines})
      if(ARGC GREATER 3 AND line MATCHES "${ARGV3}")
        continue()
      endif()
      string(STRIP "${line}" line)
      file(RELATIVE_PATH rel "${SOURCE_DIR}" "${file}")
      list(APPEND found "${rel}: ${line}  (${why})")
    endforeach()
  endforeach()
  set(found "${found}" PARENT_SCOPE)
endfunction()

# The bare names of the tools' and the tests' headers.
file(GLOB_RECURSE outside_headers RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/tools/*.h" "${SOURCE_DIR}/tests/*.h"
     "${SOURCE_DIR}/bench/*.h")
set(outside_names "")
foreach(header ${outside_headers})
  get_filename_component(name "${header}" NAME)
  string(REPLACE "." "\\." name "${name}")
  list(APPEND outside_names "${name}")
endforeach()
list(REMOVE_DUPLICATES outside_names)
list(JOIN outside_names "|" outside_names)

foreach(ext h cpp)
  check_includes("core/*.${ext}" "features/" "core includes no feature")
  check_includes("core/*.${ext}" "app/" "core includes nothing of the composition root")
  check_includes("features/*.${ext}" "app/" "features include nothing of the composition root")
  check_includes("features/*/domain/*.${ext}" "[^\"]*/data/" "domain includes no data header")
  check_includes("host/*.${ext}" "(features|app)/" "the host includes nothing of the module")
  check_includes("host/*.${ext}" "core/" "the host includes no module header but core/startup/app_entry.h"
                 "\"core/startup/app_entry\\.h\"")
  foreach(area core features app host)
    check_includes("${area}/*.${ext}" "(tools|tests|bench)/" "the product includes nothing of the tools, tests or benchmarks")
    if(outside_names)
      check_includes("${area}/*.${ext}" "(${outside_names})\"" "a tool's or test's header by its bare name")
    endif()
  endforeach()
endforeach()

if(DEFINED LINKS_FILE)
  if(NOT EXISTS "${LINKS_FILE}")
    message(FATAL_ERROR "${LINKS_FILE} is missing: configure the build again")
  endif()
  file(STRINGS "${LINKS_FILE}" links)
  foreach(link ${links})
    # <product target> <linked target> <folder of the linked target>
    string(REPLACE " " ";" parts "${link}")
    list(GET parts 2 folder)
    if(folder MATCHES "^(tools|tests|bench)(/|$)")
      list(GET parts 0 target)
      list(GET parts 1 linked)
      list(APPEND found "${target} links ${linked} (${folder}): the product links no library of the tools, tests or benchmarks")
    endif()
  endforeach()
endif()

if(found)
  list(JOIN found "\n" text)
  message(FATAL_ERROR "Includes and links against the layer order:\n${text}")
endif()
message(STATUS "includes and links follow the layer order")
