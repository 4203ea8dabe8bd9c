# Helpers shared by every target of the project: warnings, sanitizers, and the
# module library layout (Public/ is the include root, Private/ the sources).

function(qz_target_defaults Target)
  target_compile_features(${Target} PUBLIC cxx_std_20)
  if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    # gcc's -Wshadow=local is spelled -Wshadow in clang (locals shadowing locals).
    target_compile_options(${Target} PRIVATE -Wall -Wextra -Werror
      $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local>
      $<$<CXX_COMPILER_ID:Clang>:-Wshadow -Wno-shadow-field-in-constructor>)
  endif()
  if(QZ_SANITIZE)
    string(REPLACE ";" "," _qz_san "${QZ_SANITIZE}")
    target_compile_options(${Target} PRIVATE -fsanitize=${_qz_san} -fno-omit-frame-pointer -fno-sanitize-recover=all)
    target_link_options(${Target} PRIVATE -fsanitize=${_qz_san})
  endif()
  if(QZ_BUILD_FUZZERS)
    target_compile_options(${Target} PRIVATE -fsanitize=fuzzer-no-link)
  endif()
endfunction()

# qz_module(Name DEPENDS ...): a shared library built from Private/**.cpp with
# Public/ as its include root, exported as QZ::Name.
function(qz_module Name)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB_RECURSE _sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/Private/*.cpp")
  file(GLOB_RECURSE _headers CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/Public/*.h")
  file(GLOB_RECURSE _private_headers CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/Private/*.h")
  add_library(${Name} SHARED ${_sources} ${_headers} ${_private_headers})
  add_library(QZ::${Name} ALIAS ${Name})
  # Installed, the libraries sit in one folder and find each other there.
  set_target_properties(${Name} PROPERTIES EXPORT_NAME ${Name} OUTPUT_NAME qz${Name} INSTALL_RPATH "$ORIGIN")
  target_include_directories(${Name}
    PUBLIC
      $<BUILD_INTERFACE:${CMAKE_CURRENT_SOURCE_DIR}/Public>
      $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/qz/${Name}>
    PRIVATE
      ${CMAKE_CURRENT_SOURCE_DIR}/Private)
  if(ARG_DEPENDS)
    target_link_libraries(${Name} PUBLIC ${ARG_DEPENDS})
  endif()
  qz_target_defaults(${Name})
  set_property(GLOBAL APPEND PROPERTY QZ_MODULES ${Name})
  # The include root is installed even while the module has no public header
  # yet: a consumer's find_package rejects an imported include folder that is
  # missing. Every file under Public/ is installed, whatever its extension.
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/Public)
    install(DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/Public/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/qz/${Name})
  else()
    install(DIRECTORY DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/qz/${Name})
  endif()
endfunction()
