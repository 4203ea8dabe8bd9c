# The install/package test, run by CTest as `cmake -P` (see Tests/CMakeLists.txt).
#
# Installs the built tree into a scratch prefix and checks that the install tree
# is whole. Then, once with gcc and once with clang, it builds two projects
# against that prefix alone, as a back end outside this repository would, with
# the strict flags game code commonly uses and the installed headers as
# ordinary (not system) include paths, so that no warning of theirs is hidden:
#   - Tests/Package: every installed public header, the public templates
#     instantiated in full, and a small back end, which it runs;
#   - Examples: the example back end, whose lobby scenario it runs to its
#     success line.
# Any failed step stops the test with a message naming it.
#
# Inputs (-D): QZ_SOURCE_DIR, QZ_BUILD_DIR, QZ_WORK_DIR (scratch, emptied first),
# QZ_MODULES (the module libraries), QZ_VERSION, QZ_GENERATOR, QZ_MAKE_PROGRAM,
# QZ_GCC_CXX and QZ_CLANG_CXX (the two consumer compilers). The builds use
# $ENV{QZ_JOBS} jobs (default 3).

cmake_minimum_required(VERSION 3.25)

foreach(_input QZ_SOURCE_DIR QZ_BUILD_DIR QZ_WORK_DIR QZ_MODULES QZ_VERSION QZ_GENERATOR)
  if(NOT DEFINED ${_input} OR "${${_input}}" STREQUAL "")
    message(FATAL_ERROR "package test: ${_input} is not set")
  endif()
endforeach()
foreach(_input QZ_GCC_CXX QZ_CLANG_CXX)
  if(NOT DEFINED ${_input} OR "${${_input}}" STREQUAL "" OR "${${_input}}" MATCHES "-NOTFOUND$")
    message(FATAL_ERROR "package test: ${_input} is not set; the consumers are built with g++ and clang++")
  endif()
endforeach()

set(_prefix ${QZ_WORK_DIR}/prefix)
set(_jobs 3)
if(DEFINED ENV{QZ_JOBS} AND "$ENV{QZ_JOBS}" MATCHES "^[1-9][0-9]*$")
  set(_jobs $ENV{QZ_JOBS})
endif()
file(REMOVE_RECURSE ${QZ_WORK_DIR})
file(MAKE_DIRECTORY ${QZ_WORK_DIR})

# Runs a command; on failure prints its output and stops. The output is left in
# QZ_STEP_OUTPUT.
function(qz_step Name)
  message(STATUS "package test: ${Name}")
  execute_process(COMMAND ${ARGN}
    RESULT_VARIABLE _result
    OUTPUT_VARIABLE _output
    ERROR_VARIABLE _output)
  if(NOT _result EQUAL 0)
    message(FATAL_ERROR "package test: ${Name} failed (${_result}):\n${_output}")
  endif()
  set(QZ_STEP_OUTPUT "${_output}" PARENT_SCOPE)
endfunction()

qz_step("install" ${CMAKE_COMMAND} --install ${QZ_BUILD_DIR} --prefix ${_prefix})

# The install tree: one include root per module holding every public file, the
# shared libraries, and the package's config, version and targets files.
set(_missing "")
set(_num_public_headers 0)
foreach(_module ${QZ_MODULES})
  set(_include_root ${_prefix}/include/qz/${_module})
  if(NOT IS_DIRECTORY ${_include_root})
    list(APPEND _missing "include/qz/${_module}/")
  endif()
  set(_public ${QZ_SOURCE_DIR}/Source/${_module}/Public)
  if(IS_DIRECTORY ${_public})
    file(GLOB_RECURSE _files RELATIVE ${_public} ${_public}/*)
    file(GLOB_RECURSE _headers ${_public}/*.h)
    list(LENGTH _headers _num_module_headers)
    math(EXPR _num_public_headers "${_num_public_headers} + ${_num_module_headers}")
    foreach(_file ${_files})
      if(NOT EXISTS ${_include_root}/${_file})
        list(APPEND _missing "include/qz/${_module}/${_file}")
      endif()
    endforeach()
  endif()
  file(GLOB _libraries ${_prefix}/lib*/libqz${_module}.so ${_prefix}/lib*/*/libqz${_module}.so)
  if(NOT _libraries)
    list(APPEND _missing "libqz${_module}.so")
  endif()
endforeach()
foreach(_name QzOnlineServicesConfig.cmake QzOnlineServicesConfigVersion.cmake QzOnlineServicesTargets.cmake)
  file(GLOB_RECURSE _found ${_prefix}/*/${_name})
  if(NOT _found)
    list(APPEND _missing "${_name}")
  endif()
endforeach()
if(_missing)
  list(JOIN _missing "\n  " _missing_lines)
  message(FATAL_ERROR "package test: the install tree lacks:\n  ${_missing_lines}")
endif()

# Nothing installed may point back into the source or build tree: the prefix
# must work after both are gone.
file(GLOB_RECURSE _installed_cmake ${_prefix}/*.cmake)
foreach(_file ${_installed_cmake})
  file(READ ${_file} _text)
  foreach(_tree ${QZ_SOURCE_DIR} ${QZ_BUILD_DIR})
    string(FIND "${_text}" "${_tree}" _at)
    if(NOT _at EQUAL -1)
      message(FATAL_ERROR "package test: ${_file} refers to ${_tree}")
    endif()
  endforeach()
endforeach()

# Every installed library and program resolves its libraries through its own
# RPATH, with no help from the environment.
find_program(_ldd ldd)
if(_ldd)
  file(GLOB_RECURSE _binaries ${_prefix}/lib*/*.so ${_prefix}/bin/*)
  foreach(_binary ${_binaries})
    execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=LD_LIBRARY_PATH ${_ldd} ${_binary}
      OUTPUT_VARIABLE _deps ERROR_VARIABLE _deps)
    if(_deps MATCHES "not found")
      message(FATAL_ERROR "package test: ${_binary} has unresolved libraries:\n${_deps}")
    endif()
  endforeach()
endif()

# The strict consumer: warnings as errors at -O2 (some warnings come only from
# optimised code), and CMAKE_NO_SYSTEM_FROM_IMPORTED, so that the imported
# targets' include folders are passed with -I, not -isystem, as for a vendored
# copy of the headers.
set(_strict_flags -Wall -Wextra -Wpedantic -Werror)
list(JOIN _strict_flags " " _strict_flags_text)

# Every compile command of a consumer build carries the strict flags, -O2 and
# ISO C++20, and takes the installed headers from the prefix as ordinary include
# paths.
function(qz_check_compile_commands Name BuildDir)
  file(READ ${BuildDir}/compile_commands.json _json)
  string(JSON _count LENGTH "${_json}")
  if(_count EQUAL 0)
    message(FATAL_ERROR "package test: ${Name} compiles nothing")
  endif()
  math(EXPR _last "${_count} - 1")
  foreach(_index RANGE ${_last})
    string(JSON _command GET "${_json}" ${_index} command)
    string(JSON _file GET "${_json}" ${_index} file)
    foreach(_flag ${_strict_flags} -O2 -std=c++20)
      string(FIND " ${_command} " " ${_flag} " _at)
      if(_at EQUAL -1)
        message(FATAL_ERROR "package test: ${Name} compiles ${_file} without ${_flag}:\n${_command}")
      endif()
    endforeach()
    # No warning is switched off, except gcc's known false positive in the one
    # unit that shows it (Tests/Package/CMakeLists.txt).
    string(REPLACE "-Wno-error=free-nonheap-object" "" _without_known "${_command}")
    if(_without_known MATCHES " -Wno-| -w ")
      message(FATAL_ERROR "package test: ${Name} switches a warning off for ${_file}:\n${_command}")
    endif()
    string(FIND "${_command}" "-isystem" _system_at)
    string(FIND "${_command}" "-I${_prefix}/include/qz/" _include_at)
    if(NOT _system_at EQUAL -1 OR _include_at EQUAL -1)
      message(FATAL_ERROR
        "package test: ${Name} does not take the installed headers as ordinary include paths "
        "(-I${_prefix}/include/qz/...) for ${_file}:\n${_command}")
    endif()
  endforeach()
endfunction()

# Configures and builds the project in SourceDir against the prefix alone, with
# Compiler and the strict flags, in QZ_WORK_DIR/Name; further arguments are
# passed to the configure step.
function(qz_build_consumer Name Compiler SourceDir)
  set(_build ${QZ_WORK_DIR}/${Name})
  set(_args
    -S ${SourceDir}
    -B ${_build}
    -G ${QZ_GENERATOR}
    -DCMAKE_CXX_COMPILER=${Compiler}
    -DCMAKE_BUILD_TYPE=Release
    "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG"
    "-DCMAKE_CXX_FLAGS=${_strict_flags_text}"
    -DCMAKE_CXX_EXTENSIONS=OFF
    -DCMAKE_NO_SYSTEM_FROM_IMPORTED=ON
    -DCMAKE_EXPORT_COMPILE_COMMANDS=ON
    -DCMAKE_PREFIX_PATH=${_prefix}
    ${ARGN}
    # Only the scratch prefix may satisfy find_package.
    -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF
    -DCMAKE_FIND_USE_SYSTEM_PACKAGE_REGISTRY=OFF)
  if(QZ_MAKE_PROGRAM)
    list(APPEND _args -DCMAKE_MAKE_PROGRAM=${QZ_MAKE_PROGRAM})
  endif()
  qz_step("${Name}: configure" ${CMAKE_COMMAND} ${_args})
  qz_check_compile_commands(${Name} ${_build})
  qz_step("${Name}: build" ${CMAKE_COMMAND} --build ${_build} --parallel ${_jobs})
endfunction()

foreach(_compiler gcc clang)
  if(_compiler STREQUAL "gcc")
    set(_cxx ${QZ_GCC_CXX})
  else()
    set(_cxx ${QZ_CLANG_CXX})
  endif()

  # The module list travels with "," between the names: a ";" would split the
  # argument.
  string(REPLACE ";" "," _module_names "${QZ_MODULES}")
  qz_build_consumer(consumer-${_compiler} ${_cxx} ${QZ_SOURCE_DIR}/Tests/Package
    -DQZ_EXPECTED_VERSION=${QZ_VERSION} -DQZ_MODULES=${_module_names})
  # AllHeaders.cpp includes every public header of every module.
  file(STRINGS ${QZ_WORK_DIR}/consumer-${_compiler}/AllHeaders.cpp _includes REGEX "^#include ")
  list(LENGTH _includes _num_includes)
  if(NOT _num_includes EQUAL _num_public_headers)
    message(FATAL_ERROR "package test: AllHeaders.cpp includes ${_num_includes} headers, "
      "the modules have ${_num_public_headers}")
  endif()
  qz_step("consumer-${_compiler}: run" ${CMAKE_COMMAND} -E env --unset=LD_LIBRARY_PATH
    ${QZ_WORK_DIR}/consumer-${_compiler}/PackageConsumer)

  qz_build_consumer(example-${_compiler} ${_cxx} ${QZ_SOURCE_DIR}/Examples)
  qz_step("example-${_compiler}: run the lobby scenario" ${CMAKE_COMMAND} -E env --unset=LD_LIBRARY_PATH
    ${QZ_WORK_DIR}/example-${_compiler}/ExampleLobbyScenario ${QZ_SOURCE_DIR}/Examples/ExampleBackEnd.ini)
  string(FIND "${QZ_STEP_OUTPUT}" "LogOnlineServices: FunctionalTest result: {  }" _success_at)
  if(_success_at EQUAL -1)
    message(FATAL_ERROR
      "package test: example-${_compiler}: the lobby scenario has no success line:\n${QZ_STEP_OUTPUT}")
  endif()
endforeach()
message(STATUS "package test: passed")
