# Compiles RawValueEnumTableSizes.cpp.in twice with the build's compiler:
# with every case it must compile, without the last one it must fail on the
# table check. Run by ctest as: cmake -DCXX=... -DSOURCE_ROOT=... -P this file.

set(snippet "${CMAKE_CURRENT_LIST_DIR}/RawValueEnumTableSizes.cpp.in")
set(compile "${CXX}" -std=c++20 -fsyntax-only "-I${SOURCE_ROOT}" -x c++ "${snippet}")

execute_process(COMMAND ${compile} -DVANTOREL_EVERY_CASE
                RESULT_VARIABLE complete ERROR_VARIABLE completeErrors)
if(NOT complete EQUAL 0)
    message(FATAL_ERROR "the complete table does not compile:\n${completeErrors}")
endif()

execute_process(COMMAND ${compile} RESULT_VARIABLE short ERROR_VARIABLE shortErrors)
if(short EQUAL 0)
    message(FATAL_ERROR "a table without its last case compiles")
endif()
if(NOT shortErrors MATCHES "EnumTable entries leave out the last cases")
    message(FATAL_ERROR "the short table fails for another reason:\n${shortErrors}")
endif()
