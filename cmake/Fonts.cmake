# Embeds the two faces every machine must draw with. A missing font is a build
# error, never a silent fallback: the HUD has to look the same everywhere.
set(BRISOLO_INTER_DIR /usr/share/fonts/opentype/inter CACHE PATH "Where fonts-inter puts Inter")
# Where scripts/setup.sh puts Nunito, from the checkout's top: the one line of
# the file scripts/packages.sh reads it from too.
set(_nunito_file ${CMAKE_SOURCE_DIR}/scripts/nunito-folder)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_nunito_file})
file(READ ${_nunito_file} _nunito_folder)
string(STRIP "${_nunito_folder}" _nunito_folder)
set(BRISOLO_NUNITO_DIR ${CMAKE_SOURCE_DIR}/${_nunito_folder} CACHE PATH "Where scripts/setup.sh puts Nunito")

set(_inter Inter-Medium.otf Inter-SemiBold.otf Inter-Bold.otf Inter-ExtraBold.otf)
set(_nunito 500Medium/Nunito_500Medium.ttf 600SemiBold/Nunito_600SemiBold.ttf
            700Bold/Nunito_700Bold.ttf 800ExtraBold/Nunito_800ExtraBold.ttf)

set(_fontdir ${CMAKE_BINARY_DIR}/fonts)
file(MAKE_DIRECTORY ${_fontdir})
# Stored uncompressed, so the faces can be read in place from the program.
set(_qrc "<RCC>\n  <qresource prefix=\"/fonts\">\n")
foreach(f IN LISTS _inter)
  if(NOT EXISTS ${BRISOLO_INTER_DIR}/${f})
    message(FATAL_ERROR "Font ${BRISOLO_INTER_DIR}/${f} is missing. Run scripts/setup.sh (installs fonts-inter).")
  endif()
  configure_file(${BRISOLO_INTER_DIR}/${f} ${_fontdir}/${f} COPYONLY)
  string(APPEND _qrc "    <file compression-algorithm=\"none\">${f}</file>\n")
endforeach()
foreach(f IN LISTS _nunito)
  if(NOT EXISTS ${BRISOLO_NUNITO_DIR}/${f})
    message(FATAL_ERROR "Font ${BRISOLO_NUNITO_DIR}/${f} is missing. Run scripts/setup.sh (fetches @expo-google-fonts/nunito).")
  endif()
  get_filename_component(_name ${f} NAME)
  configure_file(${BRISOLO_NUNITO_DIR}/${f} ${_fontdir}/${_name} COPYONLY)
  string(APPEND _qrc "    <file compression-algorithm=\"none\">${_name}</file>\n")
endforeach()
string(APPEND _qrc "  </qresource>\n</RCC>\n")
file(WRITE ${_fontdir}/fonts.qrc.in "${_qrc}")
configure_file(${_fontdir}/fonts.qrc.in ${_fontdir}/fonts.qrc COPYONLY)
set(BRISOLO_FONT_QRC ${_fontdir}/fonts.qrc)

# Licences travel with the program.
set(BRISOLO_FONT_LICENSES
  /usr/share/doc/fonts-inter/copyright
  ${BRISOLO_NUNITO_DIR}/LICENSE_FONT)
