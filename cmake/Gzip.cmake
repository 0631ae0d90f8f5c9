# Files installed compressed, as Debian expects them: gzip -9n (no name, no
# time stamp, so the same input gives the same bytes).
include(GNUInstallDirs)

# brisolo_gzip(NAME PLAIN): PLAIN.gz, built with everything by the target NAME.
function(brisolo_gzip name plain)
  add_custom_command(OUTPUT ${plain}.gz
    COMMAND gzip -9nfk ${plain}
    DEPENDS ${plain}
    VERBATIM)
  add_custom_target(${name} ALL DEPENDS ${plain}.gz)
endfunction()

# brisolo_man_page(SOURCE): the page NAME.SECTION from SOURCE (NAME.SECTION.in,
# with the version and the program's facts filled in: ManPage.cmake), installed
# compressed into its section.
function(brisolo_man_page source)
  get_filename_component(page ${source} NAME)
  string(REGEX REPLACE "\\.in$" "" page ${page})
  string(REGEX MATCH "[0-9]$" section ${page})
  set(plain ${CMAKE_BINARY_DIR}/man/${page})
  set(script ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/ManPage.cmake)
  # The facts come from the program's constants, so the page is made at build time.
  add_custom_command(OUTPUT ${plain}
    COMMAND facts ${plain}.facts.json
    COMMAND ${CMAKE_COMMAND} -DSOURCE=${source} -DPAGE=${plain} -DFACTS=${plain}.facts.json
            -DPROJECT_VERSION=${PROJECT_VERSION} -P ${script}
    DEPENDS ${source} ${script} facts
    VERBATIM)
  brisolo_gzip(man-${page} ${plain})
  install(FILES ${plain}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endfunction()
