# Installation layout and the Debian package (cpack -G DEB, or the "package"
# target): the programs in bin, what the window reads in
# share/zkv-configurator (src/app/app_data_folder.h), the desktop files,
# manual pages, bash completion and the documents Debian asks for.
include(GNUInstallDirs)

set(ZKV_DATA_INSTALL_DIR ${CMAKE_INSTALL_DATADIR}/zkv-configurator)
set(ZKV_DOC_INSTALL_DIR ${CMAKE_INSTALL_DATADIR}/doc/zkv-configurator)

install(TARGETS zkv-cli zkv-devsim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# Manual pages and the changelog go in gzip'ed without a name or a time in
# the header, so the same sources always give the same package.
set(ZKV_MAN_PAGES zkv-cli zkv-devsim)
if(TARGET zkv-configurator)
  list(APPEND ZKV_MAN_PAGES zkv-configurator)
endif()
set(ZKV_GZIPPED_DOCS)
foreach(page IN LISTS ZKV_MAN_PAGES)
  set(source ${PROJECT_SOURCE_DIR}/docs/man/${page}.1)
  set(output ${PROJECT_BINARY_DIR}/man/${page}.1.gz)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
    COMMAND sh -c "gzip -9n < \"$1\" > \"$2\"" sh ${source} ${output}
    DEPENDS ${source} VERBATIM)
  list(APPEND ZKV_GZIPPED_DOCS ${output})
  install(FILES ${output} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
set(ZKV_CHANGELOG_GZ ${PROJECT_BINARY_DIR}/doc/changelog.gz)
add_custom_command(OUTPUT ${ZKV_CHANGELOG_GZ}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/doc
  COMMAND sh -c "gzip -9n < \"$1\" > \"$2\"" sh ${PROJECT_SOURCE_DIR}/packaging/changelog ${ZKV_CHANGELOG_GZ}
  DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog VERBATIM)
add_custom_target(zkv_packaged_docs ALL DEPENDS ${ZKV_GZIPPED_DOCS} ${ZKV_CHANGELOG_GZ})

# A native package (no Debian revision): the changelog is changelog.gz.
install(FILES ${ZKV_CHANGELOG_GZ} DESTINATION ${ZKV_DOC_INSTALL_DIR})
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright DESTINATION ${ZKV_DOC_INSTALL_DIR})
install(FILES ${PROJECT_SOURCE_DIR}/packaging/bash-completion/zkv-cli
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)

if(TARGET zkv-configurator)
  install(TARGETS zkv-configurator RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/options.conf DESTINATION ${ZKV_DATA_INSTALL_DIR})
  file(GLOB ZKV_INSTALLED_LANGUAGE_FILES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/lang/*.lng)
  install(FILES ${ZKV_INSTALLED_LANGUAGE_FILES} DESTINATION ${ZKV_DATA_INSTALL_DIR}/lang)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/zkv-configurator.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  # .quilm projects open from the file manager; the package's trigger (or
  # update-mime-database by hand) makes the type known.
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/zkv-configurator-mime.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME zkv-configurator.xml)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/zkv-configurator.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  # AppStream finds a component by its identifier: the file carries it.
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/zkv-configurator.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo RENAME org.zkv_configurator.configurator.metainfo.xml)
endif()

set(ZKV_PACKAGE_MAINTAINER "ZKV Configurator maintainers <maintainers@zkv-configurator.example>"
    CACHE STRING "Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zkv-configurator)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "ZKV Configurator maintainers")
set(CPACK_PACKAGE_CONTACT ${ZKV_PACKAGE_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# The permissions Debian expects, whatever the umask of the build.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${ZKV_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
# CPack indents the lines after the first and turns an empty one into " .".
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "configurator for ZKV controller devices
Finds the ZKV controllers on the local network segment, downloads their
YAML configuration, edits it against each device's rules and sends it back,
showing first what is about to change and keeping a backup of every send.

The package holds the window (zkv-configurator), its command-line twin
for scripts and automation (zkv-cli) and a device simulator for tests and
demonstrations (zkv-devsim).")
include(CPack)
