# Builds the .deb into WORK_DIR and reads it back with dpkg-deb: the programs,
# the desktop entry, every icon at its size, the font licences, the man pages
# and the declared dependencies must be there, and the packed simulator must
# start. Then the distribution's own checks: desktop-file-validate,
# appstreamcli, man's warnings and lintian, which must find no error and no
# warning beyond the few named below.
#   cmake -DCPACK=... -DBUILD_DIR=... -DWORK_DIR=... -P CheckPackage.cmake
cmake_minimum_required(VERSION 3.25)

# The checkers; CI installs them with the rest (scripts/setup.sh --tests), so a
# missing one is a failure, never a skipped check.
foreach(tool desktop-file-validate appstreamcli lintian man gzip)
  find_program(found_${tool} ${tool})
  if(NOT found_${tool})
    message(FATAL_ERROR "${tool} is not installed: run scripts/setup.sh --tests")
  endif()
endforeach()

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "'${ARGN}' failed (${rc}):\n${out}\n${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
endfunction()

function(expect haystack needle what)
  string(FIND "${haystack}" "${needle}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "The package lacks ${what}: '${needle}' not found in\n${haystack}")
  endif()
endfunction()

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
run(${CPACK} --config ${BUILD_DIR}/CPackConfig.cmake -B ${WORK_DIR})
file(GLOB debs ${WORK_DIR}/*.deb)
list(LENGTH debs n)
if(NOT n EQUAL 1)
  message(FATAL_ERROR "Expected one .deb in ${WORK_DIR}, found ${n}: ${debs}")
endif()

run(dpkg-deb -c ${debs})
set(contents "${out}")
expect("${contents}" " ./usr/bin/brisolo-hud\n" "the HUD")
expect("${contents}" " ./usr/bin/brisolo-sim\n" "the simulator")
expect("${contents}" " ./usr/share/applications/invalid.brisolo.hud.desktop\n" "the desktop entry")
expect("${contents}" " ./usr/share/doc/brisolo-hud/fonts/fonts-inter/copyright\n" "the Inter licence")
expect("${contents}" " ./usr/share/doc/brisolo-hud/fonts/nunito/LICENSE_FONT\n" "the Nunito licence")
set(sizes 16 22 24 32 48 64 128 256)
foreach(s IN LISTS sizes)
  expect("${contents}" " ./usr/share/icons/hicolor/${s}x${s}/apps/brisolo-hud.png\n" "the ${s} px icon")
endforeach()

run(dpkg-deb -f ${debs} Package Version Architecture Depends)
set(fields "${out}")
expect("${fields}" "Package: brisolo-hud\n" "its name")
# What is loaded at run time, beyond what the linker records.
foreach(dep fonts-noto-color-emoji qt6-qpa-plugins qt6-wayland)
  expect("${fields}" "${dep}" "the dependency ${dep}")
endforeach()
run(dpkg-deb -x ${debs} ${WORK_DIR}/root)
set(root ${WORK_DIR}/root)
# Every library the packed programs link must come from a declared package.
run(dpkg-architecture -qDEB_HOST_MULTIARCH)
string(STRIP "${out}" multiarch)
foreach(program brisolo-hud brisolo-sim)
  run(readelf -d ${root}/usr/bin/${program})
  string(REGEX MATCHALL "Shared library: \\[[^]]+\\]" needed "${out}")
  foreach(lib IN LISTS needed)
    string(REGEX REPLACE "Shared library: \\[([^]]+)\\]" "\\1" lib "${lib}")
    run(dpkg -S "*/${multiarch}/${lib}")
    string(REGEX MATCH "^[^:,]+" from "${out}")
    expect("${fields}" " ${from}" "the dependency ${from} for ${lib} of ${program}")
  endforeach()
endforeach()

# Unpacked, the files must be what their names promise.
file(READ ${root}/usr/share/applications/invalid.brisolo.hud.desktop entry)
expect("${entry}" "\nExec=brisolo-hud\n" "an Exec line starting the installed HUD")
expect("${entry}" "\nIcon=brisolo-hud\n" "an Icon line naming the installed icon")
foreach(s IN LISTS sizes)
  # A PNG's width and height are the big-endian words at bytes 16 and 20.
  file(READ ${root}/usr/share/icons/hicolor/${s}x${s}/apps/brisolo-hud.png head HEX LIMIT 24)
  string(SUBSTRING "${head}" 0 16 signature)
  string(SUBSTRING "${head}" 32 16 dims)
  math(EXPR want "${s}" OUTPUT_FORMAT HEXADECIMAL)
  string(REGEX REPLACE "^0x" "" want "${want}")
  string(LENGTH "${want}" len)
  math(EXPR pad "8 - ${len}")
  string(REPEAT "0" ${pad} zeros)
  set(want "${zeros}${want}")
  if(NOT signature STREQUAL "89504e470d0a1a0a" OR NOT dims STREQUAL "${want}${want}")
    message(FATAL_ERROR "The ${s} px icon is not a ${s}x${s} PNG (header ${head})")
  endif()
endforeach()
run(${root}/usr/bin/brisolo-sim --help)
expect("${out}" "--once" "a simulator that starts and prints its help")

# The launcher's actions, for desktops without a tray.
foreach(action show hide toggle unlock quit)
  expect("${entry}" "\nExec=brisolo-hud --${action}\n" "the launcher action --${action}")
endforeach()
expect("${entry}" "\nActions=show;hide;toggle;unlock;quit;\n" "the list of launcher actions")
expect("${entry}" "\nName=Show it now (to place it)\n" "the show action's title")
expect("${entry}" "\nName=Hide until the next ride\n" "the hide action's title")
expect("${entry}" "\nName=Show or hide the HUD\n" "the toggle action's title")
expect("${entry}" "\nName=Unlock the HUD\n" "the unlock action's title")
expect("${entry}" "\nName=Quit\n" "the quit action's title")
execute_process(COMMAND desktop-file-validate ${root}/usr/share/applications/invalid.brisolo.hud.desktop
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT "${out}${err}" STREQUAL "")
  message(FATAL_ERROR "desktop-file-validate finds fault with the desktop entry (${rc}):\n${out}${err}")
endif()

# AppStream: the metadata itself, then with the desktop entry and icon it
# names, as a software centre reads the installed tree. No network: the
# metadata names no address to check.
set(metainfo ${root}/usr/share/metainfo/invalid.brisolo.hud.metainfo.xml)
if(NOT EXISTS ${metainfo})
  message(FATAL_ERROR "The package lacks its AppStream metadata ${metainfo}")
endif()
run(appstreamcli validate --no-net ${metainfo})
run(appstreamcli validate-tree --no-net ${root})

# A man page for each program, compressed as Debian wants, that man reads
# without a warning and that tells of every option the program's help gives.
foreach(program brisolo-hud brisolo-sim)
  set(page ${root}/usr/share/man/man1/${program}.1.gz)
  if(NOT EXISTS ${page})
    message(FATAL_ERROR "The package lacks the man page of ${program}: ${page}")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8 MANWIDTH=80
                          man --warnings -E UTF-8 -l -Tutf8 -Z ${page}
                  RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR NOT err STREQUAL "")
    message(FATAL_ERROR "man finds fault with ${page} (${rc}):\n${err}")
  endif()
  run(gzip -dc ${page})
  set(source "${out}")
  run(${root}/usr/bin/${program} --help)
  string(REGEX MATCHALL "--[a-z]+" options "${out}")
  list(REMOVE_DUPLICATES options)
  foreach(option IN LISTS options)
    string(REPLACE "-" "\\-" escaped "${option}")
    expect("${source}" "${escaped}" "${option} in the man page of ${program}")
  endforeach()
endforeach()

# The changelog's newest entry is this version.
run(gzip -dc ${root}/usr/share/doc/brisolo-hud/changelog.gz)
string(REGEX MATCH "^brisolo-hud \\(([^)]+)\\)" top "${out}")
set(logged "${CMAKE_MATCH_1}")
string(REGEX MATCH "Version: ([^\n]+)" line "${fields}")
if(logged STREQUAL "" OR NOT logged STREQUAL CMAKE_MATCH_1)
  message(FATAL_ERROR "The changelog's newest entry '${top}' is not the package's ${line}")
endif()

# lintian: no error, and no warning but these, each for a reason that holds.
set(allowed_warnings)
execute_process(COMMAND lintian --fail-on none --tag-display-limit 0 ${debs}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "lintian could not check ${debs} (${rc}):\n${out}\n${err}")
endif()
string(REGEX MATCHALL "[EW]: brisolo-hud[^:]*: [^\n]+" findings "${out}")
set(unexpected)
foreach(finding IN LISTS findings)
  string(REGEX MATCH "^[EW]: brisolo-hud[^:]*: ([^ ]+)" _ "${finding}")
  if(finding MATCHES "^E:" OR NOT CMAKE_MATCH_1 IN_LIST allowed_warnings)
    string(APPEND unexpected "${finding}\n")
  endif()
endforeach()
if(NOT "${unexpected}" STREQUAL "")
  message(FATAL_ERROR "lintian finds fault with ${debs}:\n${unexpected}\nAll it said:\n${out}${err}")
endif()
message(STATUS "Package ${debs} holds what it should and passes the checks:\n${fields}${out}")
