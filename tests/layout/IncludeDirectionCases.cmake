# The include-direction check on small trees: a tree whose includes all point
# the allowed way passes; each case below adds one file to it, and the check
# must pass it or fail naming that file, its include line and the reason.
# Run as: cmake -DCHECK=<CheckIncludeDirection.cmake> -DWORK_DIR=<scratch folder> -P IncludeDirectionCases.cmake
cmake_minimum_required(VERSION 3.16)
if(NOT CHECK OR NOT WORK_DIR)
  message(FATAL_ERROR "give -DCHECK=<the check script> and -DWORK_DIR=<a scratch folder>")
endif()

set(tree "${WORK_DIR}/tree")

# One allowed file in every checked folder.
function(write_allowed_tree)
  file(REMOVE_RECURSE "${tree}")
  file(WRITE "${tree}/core/Geometry.h" "#pragma once\n#include <vector>\n#include <hwy/highway.h>\n")
  file(WRITE "${tree}/core/Aim.cpp" "#include \"core/Geometry.h\"\n#include <cmath>\n")
  file(WRITE "${tree}/desktop/framework/Types.h" "#include \"core/Geometry.h\"\n")
  file(WRITE "${tree}/desktop/platform/Draw.h" "#include <opencv2/core.hpp>\n#include \"framework/Types.h\"\n")
  file(WRITE "${tree}/apps/camduel/DuelApp.h" "#include \"platform/Draw.h\"\n#include <GL/freeglut.h>\n")
  file(WRITE "${tree}/apps/replay/Options.h" "#include \"camduel/DuelApp.h\"\n")
  file(WRITE "${tree}/reference/vision/Finder.h" "#include \"platform/Draw.h\"\n#include \"core/Geometry.h\"\n")
  file(WRITE "${tree}/reference/Finder.h" "#include \"vision/Finder.h\"\n")
endfunction()

# name | file added to the tree | its include line | what the check says (empty: it passes)
set(cases
  "allowed_tree_passes|core/Geometry.h|#include <vector>|"
  "apps_include_desktop_and_libraries|apps/replay/Window.cpp|#include \"platform/Draw.h\"|"
  "apps_include_by_tree_path|apps/camduel/Draw.cpp|#include \"desktop/platform/Draw.h\"|"
  "a_name_beside_its_includer_passes|desktop/platform/Draw.cpp|#include \"Draw.h\"|"
  "web_includes_the_core|web/Page.cpp|#include \"core/Geometry.h\"|"
  "tests_include_anything|tests/game/Fixture.h|#include \"web/Page.h\"|"
  "core_includes_a_library|core/Bad.cpp|#include <opencv2/core.hpp>|core may include only the C++ library"
  "core_includes_threads|core/Bad.cpp|#include <thread>|core may include only the C++ library"
  "core_includes_a_library_quoted|core/Bad.cpp|#include \"opencv2/core.hpp\"|core may include only the C++ library"
  "core_includes_the_framework|core/Bad.h|#include \"framework/Types.h\"|core may include only core"
  "core_includes_by_tree_path|core/Bad.h|#include \"desktop/framework/Types.h\"|core may include only core"
  "core_includes_by_relative_path|core/Bad.h|#include \"../desktop/framework/Types.h\"|core may include only core"
  "framework_includes_an_adapter|desktop/framework/Bad.cpp|#include \"platform/Draw.h\"|framework may include only"
  "platform_includes_vision|desktop/platform/Bad.cpp|#include \"vision/Finder.h\"|platform may include only"
  "vision_includes_the_reference|reference/vision/Bad.cpp|#include \"reference/Finder.h\"|vision may include only"
  "vision_is_checked_as_itself|reference/vision/Bad.cpp|#include \"camduel/DuelApp.h\"|vision may include only"
  "reference_includes_vision|reference/Other.cpp|#include \"vision/Finder.h\"|"
  "desktop_includes_an_app|desktop/platform/Bad.cpp|#include \"camduel/DuelApp.h\"|platform may include only"
  "desktop_includes_an_app_by_tree_path|desktop/platform/Bad.cpp|#include \"apps/replay/Options.h\"|platform may include only"
  "desktop_includes_the_tests|desktop/platform/Bad.h|#include \"tests/lib/Counter.h\"|platform may include only"
  "desktop_includes_the_reference|desktop/platform/Bad.cpp|#include \"reference/Finder.h\"|platform may include only"
  "desktop_includes_vision_by_tree_path|desktop/framework/Bad.cpp|#include \"reference/vision/Finder.h\"|framework may include only"
  "desktop_includes_the_web_page|desktop/framework/sub/Bad.cpp|#include \"web/Page.h\"|framework may include only"
  "desktop_includes_a_name_from_elsewhere|desktop/platform/Bad.cpp|#include \"DuelApp.h\"|names no folder"
  "an_app_includes_the_tests|apps/camduel/Bad.cpp|#include \"tests/game/Fixture.h\"|camduel may include only"
  "an_app_includes_the_reference|apps/camduel/Bad.cpp|#include \"reference/Finder.h\"|camduel may include only"
  "the_replay_includes_the_reference|apps/replay/Bad.cpp|#include \"reference/Finder.h\"|replay may include only"
  "an_app_includes_vision|apps/replay/Bad.cpp|#include \"vision/Finder.h\"|replay may include only"
  "the_web_page_includes_the_reference|web/Bad.cpp|#include \"reference/Finder.h\"|web may include only"
  "an_app_includes_the_web_page|apps/replay/Bad.cpp|#include <web/Page.h>|replay may include only"
  "the_game_includes_the_replay|apps/camduel/Bad.cpp|#include \"replay/Options.h\"|camduel may include only"
  "reference_includes_an_app|reference/Bad.cpp|#include \"camduel/DuelApp.h\"|reference may include only"
  "web_includes_the_desktop|web/Bad.cpp|#include \"platform/Draw.h\"|web may include only"
  "a_relative_include_leaves_the_groups|desktop/platform/Bad.cpp|#include \"../../scripts/x.h\"|leads outside")

set(failures "")
list(LENGTH cases caseCount)
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 name)
  list(GET fields 1 added)
  list(GET fields 2 includeLine)
  list(LENGTH fields fieldCount)
  set(expected "")
  if(fieldCount GREATER 3)
    list(GET fields 3 expected)
  endif()

  write_allowed_tree()
  file(APPEND "${tree}/${added}" "${includeLine}\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${tree} -P ${CHECK}
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(said "${out}${err}")
  if(expected STREQUAL "")
    if(NOT status EQUAL 0)
      list(APPEND failures "${name}: the check failed an allowed tree:\n${said}")
    endif()
  else()
    string(FIND "${said}" "${added}: ${includeLine}: ${expected}" at)
    if(status EQUAL 0 OR at EQUAL -1)
      list(APPEND failures "${name}: expected a failure naming \"${added}: ${includeLine}: ${expected}\", got status ${status}:\n${said}")
    endif()
  endif()
endforeach()

# A checked folder that holds no sources (moved without the check knowing)
# fails too.
write_allowed_tree()
file(REMOVE_RECURSE "${tree}/apps/replay")
execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${tree} -P ${CHECK}
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(FIND "${out}${err}" "apps/replay/: no sources found" at)
if(status EQUAL 0 OR at EQUAL -1)
  list(APPEND failures "a_checked_folder_is_missing: expected a failure naming apps/replay/, got status ${status}:\n${out}${err}")
endif()
file(REMOVE_RECURSE "${tree}")

if(failures)
  list(JOIN failures "\n" listed)
  message(FATAL_ERROR "${listed}")
endif()
math(EXPR caseCount "${caseCount} + 1")
message(STATUS "${caseCount} include-direction cases as expected")
