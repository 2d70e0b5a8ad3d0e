# The map of the program: every folder of code is a layer that may include only the layers
# below it. Rules libraries (one per subsystem, QtCore only) stand over the ones they name;
# the screens folders stand over the screens they name, the shared widgets and every rule; the
# programs and the tests over what they link.
#
# The map is checked by cmake/CheckDirections.cmake over every source and header of every
# layer, with every spelling of an include (quoted, angle-bracket, relative, spaced) and the Qt
# module of every Qt header. The check runs as the first step of the build, again whenever a
# checked file changes (every target waits for it, so an incremental build stops on a
# wrong-way include), and as the CTest test `directions`.

set_property(GLOBAL PROPERTY KVARTAN_LAYERS "")
set_property(GLOBAL PROPERTY KVARTAN_RULES "")
set_property(GLOBAL PROPERTY KVARTAN_SCREENS "")
set_property(GLOBAL PROPERTY KVARTAN_CHECKED_TARGETS "")
set_property(GLOBAL PROPERTY KVARTAN_CHECK_SKIP "")

# The Qt modules each kind of layer may include.
set(KVARTAN_QT_RULES QtCore)
set(KVARTAN_QT_WIDGETS QtCore QtGui QtWidgets QtPrintSupport)

# kvartan_layer(<name> KIND <words> [DIRS dir...] [FILES file...] [ROOTS dir...]
#               [MAY layer...] [QT module...])
# A layer owns its folders (with their subfolders, less those another layer owns) and the files
# named one by one; it may include its own files, the layers named in MAY and what those may
# include (@rules: every rules library; @screens: every screens folder), and the Qt modules in
# QT. ROOTS are the include folders the layer's targets search (src/ unless told).
function(kvartan_layer name)
  cmake_parse_arguments(ARG "" "KIND" "DIRS;FILES;ROOTS;MAY;QT" ${ARGN})
  get_property(layers GLOBAL PROPERTY KVARTAN_LAYERS)
  if(name IN_LIST layers)
    message(FATAL_ERROR "The layer ${name} is declared twice")
  endif()
  set(dirs)
  foreach(dir IN LISTS ARG_DIRS)
    get_filename_component(dir "${dir}" ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    list(APPEND dirs ${dir})
  endforeach()
  set(files)
  foreach(file IN LISTS ARG_FILES)
    get_filename_component(file "${file}" ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    list(APPEND files ${file})
  endforeach()
  if(NOT ARG_ROOTS)
    set(ARG_ROOTS ${PROJECT_SOURCE_DIR}/src)
  endif()
  set_property(GLOBAL APPEND PROPERTY KVARTAN_LAYERS ${name})
  set_property(GLOBAL PROPERTY KVARTAN_LAYER_${name}_KIND "${ARG_KIND}")
  set_property(GLOBAL PROPERTY KVARTAN_LAYER_${name}_DIRS ${dirs})
  set_property(GLOBAL PROPERTY KVARTAN_LAYER_${name}_FILES ${files})
  set_property(GLOBAL PROPERTY KVARTAN_LAYER_${name}_ROOTS ${ARG_ROOTS})
  set_property(GLOBAL PROPERTY KVARTAN_LAYER_${name}_MAY ${ARG_MAY})
  set_property(GLOBAL PROPERTY KVARTAN_LAYER_${name}_QT ${ARG_QT})
endfunction()

# A target whose build waits for the direction check.
function(kvartan_checked_target)
  set_property(GLOBAL APPEND PROPERTY KVARTAN_CHECKED_TARGETS ${ARGN})
endfunction()

# Folders the check passes over (the check's own fixture tree of wrong-way includes).
function(kvartan_check_skip)
  foreach(dir IN LISTS ARGN)
    get_filename_component(dir "${dir}" ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    set_property(GLOBAL APPEND PROPERTY KVARTAN_CHECK_SKIP ${dir})
  endforeach()
endfunction()

# kvartan_rules_library(<subsystem> [DEPENDS subsystem...] SOURCES file...)
# The rules library kvartan_<subsystem> of src/<subsystem>/ (less screens/), over the rules
# libraries it names, QtCore only.
function(kvartan_rules_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_library(kvartan_${name} STATIC ${ARG_SOURCES})
  target_include_directories(kvartan_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(kvartan_${name} PUBLIC Qt6::Core kvartan_options)
  get_property(rules GLOBAL PROPERTY KVARTAN_RULES)
  foreach(dep IN LISTS ARG_DEPENDS)
    if(NOT dep IN_LIST rules)
      message(FATAL_ERROR "The ${name} rules build on ${dep}, which is not declared before them")
    endif()
    target_link_libraries(kvartan_${name} PUBLIC kvartan_${dep})
  endforeach()
  kvartan_layer(${name} KIND "rules library" DIRS ${CMAKE_CURRENT_SOURCE_DIR}
    MAY ${ARG_DEPENDS} QT ${KVARTAN_QT_RULES})
  set_property(GLOBAL APPEND PROPERTY KVARTAN_RULES ${name})
  kvartan_checked_target(kvartan_${name})
endfunction()

# kvartan_screens([OVER subsystem...] [SOURCES] file...)
# The screens of src/<subsystem>/screens/, built into the one screens library above every
# rules library. They may include the shared widgets (src/ui/), every rule, and the screens of
# the subsystems named in OVER (and what those may include); an upper screen is reached from a
# lower one only through a callback or a signal.
function(kvartan_screens)
  cmake_parse_arguments(ARG "" "" "OVER;SOURCES" ${ARGN})
  get_filename_component(subsystem ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  set(over)
  foreach(lower IN LISTS ARG_OVER)
    list(APPEND over ${lower}/screens)
  endforeach()
  kvartan_layer(${subsystem}/screens KIND "screens folder" DIRS ${CMAKE_CURRENT_SOURCE_DIR}/screens
    MAY ${over} ui @rules QT ${KVARTAN_QT_WIDGETS})
  set_property(GLOBAL APPEND PROPERTY KVARTAN_SCREENS ${subsystem}/screens)
  foreach(file IN LISTS ARG_SOURCES ARG_UNPARSED_ARGUMENTS)
    get_filename_component(path ${file} ABSOLUTE)
    set_property(GLOBAL APPEND PROPERTY KVARTAN_SCREEN_SOURCES ${path})
  endforeach()
endfunction()

# The folder of Qt's module headers (QtCore/, QtGui/, QtWidgets/...), from Qt6::Core.
function(kvartan_qt_include_root var)
  get_target_property(dirs Qt6::Core INTERFACE_INCLUDE_DIRECTORIES)
  foreach(dir IN LISTS dirs)
    if(dir MATCHES "^(.*)/QtCore/?$" AND IS_DIRECTORY "${dir}")
      set(${var} "${CMAKE_MATCH_1}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  message(FATAL_ERROR "The QtCore header folder is not among Qt6::Core's include folders: ${dirs}")
endfunction()

# Everything a layer may include: its MAY, with @rules and @screens spelled out, closed over
# what those may include.
function(kvartan_layer_closure var name)
  get_property(rules GLOBAL PROPERTY KVARTAN_RULES)
  get_property(screens GLOBAL PROPERTY KVARTAN_SCREENS)
  get_property(layers GLOBAL PROPERTY KVARTAN_LAYERS)
  set(result)
  get_property(pending GLOBAL PROPERTY KVARTAN_LAYER_${name}_MAY)
  while(pending)
    list(POP_FRONT pending next)
    if(next STREQUAL "@rules")
      list(APPEND pending ${rules})
      continue()
    elseif(next STREQUAL "@screens")
      list(APPEND pending ${screens})
      continue()
    endif()
    if(next IN_LIST result)
      continue()
    endif()
    if(next STREQUAL name)
      list(JOIN result ", " through)
      message(FATAL_ERROR "The map goes round in a circle: ${name} stands over itself through ${through}")
    endif()
    if(NOT next IN_LIST layers)
      message(FATAL_ERROR "${name} stands over ${next}, which the map does not declare")
    endif()
    list(APPEND result ${next})
    get_property(below GLOBAL PROPERTY KVARTAN_LAYER_${next}_MAY)
    list(APPEND pending ${below})
  endwhile()
  set(${var} ${result} PARENT_SCOPE)
endfunction()

# Writes the map for the check and adds the check: a build step every checked target waits
# for, and the test `directions`. Called once, after every layer is declared.
function(kvartan_direction_check)
  set(map ${PROJECT_BINARY_DIR}/kvartan-layers.cmake)
  set(script ${PROJECT_SOURCE_DIR}/cmake/CheckDirections.cmake)
  set(stamp ${PROJECT_BINARY_DIR}/kvartan-directions.stamp)
  kvartan_qt_include_root(qt_root)
  file(GLOB qt_modules RELATIVE ${qt_root} LIST_DIRECTORIES true ${qt_root}/Qt*)
  list(SORT qt_modules)
  get_property(layers GLOBAL PROPERTY KVARTAN_LAYERS)
  get_property(skip GLOBAL PROPERTY KVARTAN_CHECK_SKIP)

  string(APPEND text "# Written by cmake/KvartanLibraries.cmake: the map the direction check reads.\n")
  string(APPEND text "set(KV_QT_ROOT [==[${qt_root}]==])\n")
  string(APPEND text "set(KV_QT_MODULES ${qt_modules})\n")
  string(APPEND text "set(KV_SKIP [==[${skip}]==])\n")
  string(APPEND text "set(KV_LAYERS [==[${layers}]==])\n")
  set(checked_files)
  foreach(layer IN LISTS layers)
    kvartan_layer_closure(may ${layer})
    foreach(field KIND DIRS FILES ROOTS QT)
      get_property(value GLOBAL PROPERTY KVARTAN_LAYER_${layer}_${field})
      string(APPEND text "set(KV_LAYER_${layer}_${field} [==[${value}]==])\n")
    endforeach()
    string(APPEND text "set(KV_LAYER_${layer}_MAY [==[${may}]==])\n")
    get_property(dirs GLOBAL PROPERTY KVARTAN_LAYER_${layer}_DIRS)
    get_property(files GLOBAL PROPERTY KVARTAN_LAYER_${layer}_FILES)
    foreach(dir IN LISTS dirs)
      file(GLOB_RECURSE found CONFIGURE_DEPENDS
        ${dir}/*.h ${dir}/*.hh ${dir}/*.hpp ${dir}/*.hxx ${dir}/*.c ${dir}/*.cc ${dir}/*.cpp ${dir}/*.cxx)
      list(APPEND checked_files ${found})
    endforeach()
    list(APPEND checked_files ${files})
  endforeach()
  list(REMOVE_DUPLICATES checked_files)
  file(CONFIGURE OUTPUT ${map} CONTENT "${text}" @ONLY)

  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DKVARTAN_LAYERS=${map} -DKVARTAN_STAMP=${stamp} -P ${script}
    DEPENDS ${script} ${map} ${checked_files}
    COMMENT "Checking that every include goes down the map"
    VERBATIM)
  add_custom_target(kvartan_directions ALL DEPENDS ${stamp})
  get_property(targets GLOBAL PROPERTY KVARTAN_CHECKED_TARGETS)
  foreach(target IN LISTS targets)
    add_dependencies(${target} kvartan_directions)
  endforeach()
  add_test(NAME directions COMMAND ${CMAKE_COMMAND} -DKVARTAN_LAYERS=${map} -P ${script})
endfunction()
