# The layer order: app/ (composition root) -> features/ -> core/. A layer
# includes only itself and the layers below it; inside a feature, domain/
# includes no data/ header. The host's entry-point header app/app_entry.h is
# the boundary between host and module and may be included anywhere.
cmake_policy(SET CMP0007 NEW)
set(found "")

function(check_includes glob regex why)
  file(GLOB_RECURSE files "${SOURCE_DIR}/${glob}")
  foreach(file ${files})
    file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"${regex}")
    foreach(line ${lines})
      if(line MATCHES "\"app/app_entry\\.h\"")
        continue()
      endif()
      string(STRIP "${line}" line)
      file(RELATIVE_PATH rel "${SOURCE_DIR}" "${file}")
      list(APPEND found "${rel}: ${line}  (${why})")
    endforeach()
  endforeach()
  set(found "${found}" PARENT_SCOPE)
endfunction()

foreach(ext h cpp)
  check_includes("core/*.${ext}" "features/" "core includes no feature")
  check_includes("core/*.${ext}" "app/" "core includes nothing of the composition root")
  check_includes("features/*.${ext}" "app/" "features include nothing of the composition root")
  check_includes("features/*/domain/*.${ext}" "[^\"]*/data/" "domain includes no data header")
endforeach()

if(found)
  list(JOIN found "\n" text)
  message(FATAL_ERROR "Includes against the layer order:\n${text}")
endif()
message(STATUS "includes follow the layer order")
