# Tests of TELVO as an installed Linux program: the install tree, the Debian package, the manual
# page's lint and exit statuses, and the systemd units. A test whose tool is missing exits 77 and
# counts as skipped; scripts/install-deps --tests installs every such tool.
set(TELVO_PROGRAM_TESTS ${CMAKE_CURRENT_LIST_DIR})

add_test(NAME install_tree
  COMMAND /bin/bash ${TELVO_PROGRAM_TESTS}/install_tree_test.sh ${CMAKE_COMMAND} ${CMAKE_BINARY_DIR}
          ${CMAKE_SOURCE_DIR} $<TARGET_FILE:telvo>)
add_test(NAME debian_package
  COMMAND /bin/bash ${TELVO_PROGRAM_TESTS}/debian_package_test.sh ${CMAKE_COMMAND}
          ${CMAKE_CPACK_COMMAND} ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR} ${PROJECT_VERSION} $<TARGET_FILE:telvo>)
add_test(NAME man_page
  COMMAND /bin/bash ${TELVO_PROGRAM_TESTS}/man_page_test.sh ${CMAKE_SOURCE_DIR} $<TARGET_FILE:telvo>)
add_test(NAME systemd_units
  COMMAND /bin/bash ${TELVO_PROGRAM_TESTS}/systemd_units_test.sh ${CMAKE_SOURCE_DIR}
          $<TARGET_FILE:telvo>)
set_tests_properties(install_tree debian_package man_page systemd_units
                     PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120)
