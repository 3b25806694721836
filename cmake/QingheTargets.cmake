# Helpers that keep the per-folder CMake files short.

# qinghe_feature(NAME [DEPENDS libs...])
# Builds two libraries from the files of the current folder: NAME from the logic files,
# which may use core only, and NAME_ui from the window files (*Window.*, *Page.*, *Widget.*),
# which may use Widgets. The split keeps window code out of the logic libraries.
function(qinghe_feature name)
  cmake_parse_arguments(ARG "" "" "DEPENDS;UI_DEPENDS" ${ARGN})
  file(GLOB _all CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  set(_logic)
  set(_ui)
  foreach(_f IN LISTS _all)
    get_filename_component(_n ${_f} NAME)
    if(_n MATCHES "(Window|Page|Widget)\\.(cpp|h)$")
      list(APPEND _ui ${_f})
    else()
      list(APPEND _logic ${_f})
    endif()
  endforeach()
  if(_logic)
    add_library(${name} STATIC ${_logic})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC core ${ARG_DEPENDS})
  endif()
  if(_ui)
    add_library(${name}_ui STATIC ${_ui})
    target_include_directories(${name}_ui PUBLIC ${CMAKE_SOURCE_DIR}/src)
    if(_logic)
      target_link_libraries(${name}_ui PUBLIC ${name})
    endif()
    target_link_libraries(${name}_ui PUBLIC ui ${ARG_UI_DEPENDS})
  endif()
endfunction()

# qinghe_tests(LIBS libs...)
# Every tst_*.cpp of the current folder becomes one test executable registered with ctest,
# run on the offscreen platform with a fixed locale.
function(qinghe_tests)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB _tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp)
  foreach(_t IN LISTS _tests)
    get_filename_component(_name ${_t} NAME_WE)
    add_executable(${_name} ${_t})
    target_link_libraries(${_name} PRIVATE testsupport ${ARG_LIBS} Qt6::Test)
    add_test(NAME ${_name} COMMAND ${_name})
    set_tests_properties(${_name} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LANG=C.UTF-8;LC_ALL=C.UTF-8;TZ=Asia/Shanghai;QT_LOGGING_RULES=qt.qpa.*=false"
      TIMEOUT 900)
  endforeach()
endfunction()
