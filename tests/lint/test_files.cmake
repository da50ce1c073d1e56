# The tests of one tree share a program and compile in batches (see
# tests/CMakeLists.txt): every test file must register through
# NORVANE_TEST_MAIN / NORVANE_TEST_GUILESS_MAIN and keep its names in the
# namespace named after the file. A file that does not could define a class
# another file defines too, and the program would silently use one of them.
cmake_policy(SET CMP0007 NEW)
set(found "")
file(GLOB_RECURSE files "${SOURCE_DIR}/tests/tst_*.cpp")
foreach(file ${files})
  get_filename_component(stem "${file}" NAME_WE)
  file(RELATIVE_PATH rel "${SOURCE_DIR}" "${file}")
  file(READ "${file}" text)
  if(text MATCHES "QTEST_(GUILESS_|APPLESS_)?MAIN")
    list(APPEND found "${rel}: Qt's own test main (use NORVANE_TEST_MAIN or NORVANE_TEST_GUILESS_MAIN)")
  endif()
  if(NOT text MATCHES "\nNORVANE_TEST_(GUILESS_)?MAIN\\(")
    list(APPEND found "${rel}: no NORVANE_TEST_MAIN or NORVANE_TEST_GUILESS_MAIN")
  endif()
  if(NOT text MATCHES "\nnamespace ${stem} {")
    list(APPEND found "${rel}: its names are not in namespace ${stem}")
  endif()
endforeach()

if(found)
  list(JOIN found "\n" text)
  message(FATAL_ERROR "Test files that cannot share a program:\n${text}")
endif()
message(STATUS "every test file registers itself and keeps its names apart")
