# The install/package test, run by CTest as `cmake -P` (see Tests/CMakeLists.txt).
#
# Installs the built tree into a scratch prefix, checks that the install tree is
# whole, then configures, builds and runs the consumer in Tests/Package against
# that prefix alone. Any failed step stops the test with a message naming it.
#
# Inputs (-D): QZ_SOURCE_DIR, QZ_BUILD_DIR, QZ_WORK_DIR (scratch, emptied first),
# QZ_MODULES (the module libraries), QZ_VERSION, QZ_GENERATOR, QZ_MAKE_PROGRAM,
# QZ_CXX_COMPILER, QZ_BUILD_TYPE.

cmake_minimum_required(VERSION 3.25)

foreach(_input QZ_SOURCE_DIR QZ_BUILD_DIR QZ_WORK_DIR QZ_MODULES QZ_VERSION QZ_GENERATOR QZ_CXX_COMPILER)
  if(NOT DEFINED ${_input} OR "${${_input}}" STREQUAL "")
    message(FATAL_ERROR "package test: ${_input} is not set")
  endif()
endforeach()

set(_prefix ${QZ_WORK_DIR}/prefix)
set(_consumer_build ${QZ_WORK_DIR}/consumer)
file(REMOVE_RECURSE ${QZ_WORK_DIR})
file(MAKE_DIRECTORY ${QZ_WORK_DIR})

# Runs a command; on failure prints its output and stops.
function(qz_step Name)
  message(STATUS "package test: ${Name}")
  execute_process(COMMAND ${ARGN}
    RESULT_VARIABLE _result
    OUTPUT_VARIABLE _output
    ERROR_VARIABLE _output)
  if(NOT _result EQUAL 0)
    message(FATAL_ERROR "package test: ${Name} failed (${_result}):\n${_output}")
  endif()
endfunction()

qz_step("install" ${CMAKE_COMMAND} --install ${QZ_BUILD_DIR} --prefix ${_prefix})

# The install tree: one include root per module holding every public file, the
# shared libraries, and the package's config, version and targets files.
set(_missing "")
foreach(_module ${QZ_MODULES})
  set(_include_root ${_prefix}/include/qz/${_module})
  if(NOT IS_DIRECTORY ${_include_root})
    list(APPEND _missing "include/qz/${_module}/")
  endif()
  set(_public ${QZ_SOURCE_DIR}/Source/${_module}/Public)
  if(IS_DIRECTORY ${_public})
    file(GLOB_RECURSE _files RELATIVE ${_public} ${_public}/*)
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

set(_configure_args
  -S ${QZ_SOURCE_DIR}/Tests/Package
  -B ${_consumer_build}
  -G ${QZ_GENERATOR}
  -DCMAKE_CXX_COMPILER=${QZ_CXX_COMPILER}
  -DCMAKE_PREFIX_PATH=${_prefix}
  -DQZ_EXPECTED_VERSION=${QZ_VERSION}
  # Only the scratch prefix may satisfy find_package.
  -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF
  -DCMAKE_FIND_USE_SYSTEM_PACKAGE_REGISTRY=OFF)
if(QZ_MAKE_PROGRAM)
  list(APPEND _configure_args -DCMAKE_MAKE_PROGRAM=${QZ_MAKE_PROGRAM})
endif()
if(QZ_BUILD_TYPE)
  list(APPEND _configure_args -DCMAKE_BUILD_TYPE=${QZ_BUILD_TYPE})
endif()
qz_step("configure the consumer" ${CMAKE_COMMAND} ${_configure_args})
qz_step("build the consumer" ${CMAKE_COMMAND} --build ${_consumer_build})
qz_step("run the consumer" ${CMAKE_COMMAND} -E env --unset=LD_LIBRARY_PATH ${_consumer_build}/PackageConsumer)
message(STATUS "package test: passed")
