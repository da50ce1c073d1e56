# The application module exports its entry point and not the symbols of the
# libraries linked into it (each exported symbol is looked up by name when
# the host loads the module). What may stay: the entry point, the resource
# registrations that Qt's generated files define with the inline helpers they
# use (a few in an optimised build, under two hundred in a debug build), and
# the linker's own markers. The libraries would add tens of thousands.
#   cmake -DMODULE=<app.so> -DNM=<nm> -P module_exports.cmake
execute_process(COMMAND "${NM}" -D --defined-only "${MODULE}"
  OUTPUT_VARIABLE symbols RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${NM} could not read ${MODULE}: ${errors}")
endif()
string(REGEX MATCHALL "[^\n]+" lines "${symbols}")
list(LENGTH lines count)
if(NOT symbols MATCHES " T norvane_app_main\n")
  message(FATAL_ERROR "${MODULE} does not export norvane_app_main")
endif()
set(limit 1000)
if(count GREATER limit)
  list(SUBLIST lines 0 20 first)
  list(JOIN first "\n  " shown)
  message(FATAL_ERROR "${MODULE} exports ${count} symbols (at most ${limit}); the first:\n  ${shown}")
endif()
message(STATUS "${MODULE} exports ${count} symbols")
