# Install rules and the package configuration, so that a back end in another
# tree links the module with find_package(QzOnlineServices) alone.

include(CMakePackageConfigHelpers)

get_property(_qz_modules GLOBAL PROPERTY QZ_MODULES)
install(TARGETS ${_qz_modules}
  EXPORT QzOnlineServicesTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

set(QZ_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/QzOnlineServices)
install(EXPORT QzOnlineServicesTargets
  NAMESPACE QZ::
  DESTINATION ${QZ_PACKAGE_DIR})

configure_package_config_file(
  ${CMAKE_CURRENT_LIST_DIR}/QzOnlineServicesConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/QzOnlineServicesConfig.cmake
  INSTALL_DESTINATION ${QZ_PACKAGE_DIR})
write_basic_package_version_file(
  ${CMAKE_CURRENT_BINARY_DIR}/QzOnlineServicesConfigVersion.cmake
  VERSION ${PROJECT_VERSION}
  COMPATIBILITY SameMinorVersion)
install(FILES
  ${CMAKE_CURRENT_BINARY_DIR}/QzOnlineServicesConfig.cmake
  ${CMAKE_CURRENT_BINARY_DIR}/QzOnlineServicesConfigVersion.cmake
  DESTINATION ${QZ_PACKAGE_DIR})
