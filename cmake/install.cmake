# Installs the GNU way: the program in bin/ (stripped with cmake --install --strip, as the Debian
# package strips it), the manual page telvo(1) in share/man/man1/, the README, the changelog and
# the copyright in share/doc/telvo/, the other documents of doc/ in share/doc/telvo/doc/ (so the
# README's links to doc/message-base.md and the pictures hold), and examples/ (the sample host,
# the demo, the systemd units) in share/doc/telvo/examples/. The manual page and the changelog are
# installed compressed, as Debian wants them (gzip -n: no time stamp in the header).
include(GNUInstallDirs)

# Directories 0755 whatever the umask.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

find_program(TELVO_GZIP gzip REQUIRED)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/gzipped)
set(TELVO_GZIPPED)
foreach(source man/telvo.1 doc/changelog)
  get_filename_component(name ${source} NAME)
  set(gzipped ${CMAKE_BINARY_DIR}/gzipped/${name}.gz)
  add_custom_command(OUTPUT ${gzipped}
    COMMAND sh -c "${TELVO_GZIP} -9 -n -c \"$1\" > \"$2\"" sh ${CMAKE_SOURCE_DIR}/${source} ${gzipped}
    DEPENDS ${CMAKE_SOURCE_DIR}/${source}
    COMMENT "Compressing ${source}" VERBATIM)
  list(APPEND TELVO_GZIPPED ${gzipped})
endforeach()
add_custom_target(telvo_gzipped_docs ALL DEPENDS ${TELVO_GZIPPED})

install(TARGETS telvo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_BINARY_DIR}/gzipped/telvo.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_BINARY_DIR}/gzipped/changelog.gz
              ${CMAKE_SOURCE_DIR}/doc/copyright
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/doc/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/doc
        FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
        PATTERN changelog EXCLUDE
        PATTERN copyright EXCLUDE)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/examples/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples
        FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
        PATTERN .gitattributes EXCLUDE
        PATTERN *.sh PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                 WORLD_READ WORLD_EXECUTE
        PATTERN *.py PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                 WORLD_READ WORLD_EXECUTE)
