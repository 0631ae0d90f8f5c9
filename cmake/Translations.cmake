# The program's texts in the rider's language: translations/brisolo-hud_LANG.ts,
# kept in the tree, compiled by lrelease into .qm catalogues that are embedded
# in the base library (base/Language loads them from :/translations).
#
#   cmake --build build --target update_translations   # lupdate: new texts into every .ts
#   (translate them: Qt Linguist, or any editor; mark each one finished)
#   cmake --build build                                # lrelease: the .qm files, embedded
#
# lupdate reads the whole BrisoloHUD/ folder rather than one target's sources,
# so no library's texts can be missed, whichever release's CMake support runs.
find_package(Qt6 REQUIRED COMPONENTS LinguistTools)

# Every language the program speaks besides English, its source language.
set(BRISOLO_LANGUAGES de fr es it nl pt_BR pl ja)
set(BRISOLO_TS_DIR ${CMAKE_SOURCE_DIR}/translations)
set(BRISOLO_TS_FILES)
foreach(lang IN LISTS BRISOLO_LANGUAGES)
  list(APPEND BRISOLO_TS_FILES ${BRISOLO_TS_DIR}/brisolo-hud_${lang}.ts)
endforeach()

# lupdate's options, shared with the test that finds texts left untranslated.
set(BRISOLO_LUPDATE_OPTIONS -silent -locations none -no-obsolete -extensions cpp,h)
add_custom_target(update_translations
  COMMAND Qt6::lupdate ${BRISOLO_LUPDATE_OPTIONS} ${CMAKE_SOURCE_DIR}/BrisoloHUD -ts ${BRISOLO_TS_FILES}
  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
  COMMENT "Updating translations/*.ts from the program's sources"
  VERBATIM)

# The .qm files and the resource file that embeds them, for `target`.
function(brisolo_embed_translations target)
  set(qm_dir ${CMAKE_CURRENT_BINARY_DIR}/translations)
  file(MAKE_DIRECTORY ${qm_dir})
  set(qrc "<RCC>\n  <qresource prefix=\"/translations\">\n")
  set(qm_files)
  foreach(lang IN LISTS BRISOLO_LANGUAGES)
    set(ts ${BRISOLO_TS_DIR}/brisolo-hud_${lang}.ts)
    set(qm ${qm_dir}/brisolo-hud_${lang}.qm)
    add_custom_command(OUTPUT ${qm}
      COMMAND Qt6::lrelease -silent ${ts} -qm ${qm}
      DEPENDS ${ts} VERBATIM)
    list(APPEND qm_files ${qm})
    string(APPEND qrc "    <file>brisolo-hud_${lang}.qm</file>\n")
  endforeach()
  string(APPEND qrc "  </qresource>\n</RCC>\n")
  file(WRITE ${qm_dir}/translations.qrc.in "${qrc}")
  configure_file(${qm_dir}/translations.qrc.in ${qm_dir}/translations.qrc COPYONLY)
  add_custom_target(${target}_qm DEPENDS ${qm_files})
  add_dependencies(${target} ${target}_qm)
  target_sources(${target} PRIVATE ${qm_dir}/translations.qrc)
endfunction()
