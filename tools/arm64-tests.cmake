# Lists the tests of an arm64 build tree that do not run their program through the emulator, one
# "name<TAB>what runs it" per line: tests under xvfb-run (they need a display) and steps that run
# on this machine. tools/arm64-test.sh leaves them out.
#
#   cmake -DBUILD_DIR=build/arm64 -DEMULATOR=/usr/bin/qemu-aarch64 -DOUTPUT=file -P tools/arm64-tests.cmake
cmake_minimum_required(VERSION 3.22)
foreach(variable BUILD_DIR EMULATOR OUTPUT)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "${variable} is not set")
  endif()
endforeach()
execute_process(COMMAND ${CMAKE_CTEST_COMMAND} --show-only=json-v1 WORKING_DIRECTORY ${BUILD_DIR}
                OUTPUT_VARIABLE json RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "ctest could not list the tests of ${BUILD_DIR}")
endif()
file(WRITE ${OUTPUT} "")
string(JSON count LENGTH "${json}" tests)
if(count EQUAL 0)
  return()
endif()
math(EXPR last "${count} - 1")
foreach(index RANGE ${last})
  string(JSON name GET "${json}" tests ${index} name)
  string(JSON program ERROR_VARIABLE no_command GET "${json}" tests ${index} command 0)
  if(no_command)
    set(program "(no command)")
  endif()
  if(NOT "${program}" STREQUAL "${EMULATOR}")
    get_filename_component(runner "${program}" NAME)
    file(APPEND ${OUTPUT} "${name}\t${runner}\n")
  endif()
endforeach()
