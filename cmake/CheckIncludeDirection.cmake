# The dependency direction, read from the #include lines of the sources:
#   core       the C++17 library (threads, streams, files and the console
#              excepted), Google Highway and itself;
#   framework  core and itself;
#   platform   core, framework and itself;
#   camduel    core, desktop (framework, platform) and itself;
#   replay     the same and camduel;
#   vision     core, framework, platform and itself (reference/vision);
#   reference  core, desktop, vision and itself, never an app;
#   web        core and itself.
# The programs (apps, desktop, web) never include the reference or vision,
# which only tests, benchmarks and fuzz targets use. Tests, benchmarks, fuzz
# targets and tools may include anything. An include is ours when its first
# folder names one of the groups, spelt from the group's include root
# ("platform/Draw.h", "camduel/DuelApp.h", "core/Aim.h") or from the source
# tree ("desktop/platform/Draw.h"); a quoted include with no folder must be a
# file beside the includer; one written relative ("../") counts where it
# leads. Anything else is a library's.
#
# Run as a script, cmake -DSOURCE_DIR=<tree> -P CheckIncludeDirection.cmake,
# or include() it and call camduel_check_include_direction(<tree>); either
# fails with every offending line listed.
cmake_minimum_required(VERSION 3.16)

function(camduel_check_include_direction sourceDir)
  # group  folder in the tree  groups it may include
  set(groups core framework platform vision camduel replay reference web tests bench fuzz tools)
  set(core_folder core)
  set(framework_folder desktop/framework)
  set(platform_folder desktop/platform)
  set(vision_folder reference/vision)
  set(camduel_folder apps/camduel)
  set(replay_folder apps/replay)
  set(reference_folder reference)
  set(web_folder web)
  set(tests_folder tests)
  set(bench_folder bench)
  set(fuzz_folder fuzz)
  set(tools_folder tools)
  set(core_may core)
  set(framework_may core framework)
  set(platform_may core framework platform)
  set(vision_may core framework platform vision)
  set(camduel_may core framework platform camduel)
  set(replay_may core framework platform camduel replay)
  set(reference_may core framework platform vision reference)
  set(web_may core web)
  # Checked groups that must hold sources, so a moved folder cannot pass unseen.
  set(required core framework platform vision camduel replay reference)
  set(optional web)

  set(allowedStandardHeaders
    algorithm any array bitset cassert cctype cerrno cfenv cfloat charconv chrono cinttypes climits cmath
    complex cstdarg cstddef cstdint cstdlib cstring ctime cuchar cwchar cwctype deque exception forward_list
    functional initializer_list iterator limits list map memory memory_resource new numeric optional queue
    random ratio regex scoped_allocator set stack stdexcept string string_view system_error tuple
    type_traits typeindex typeinfo unordered_map unordered_set utility valarray variant vector)

  get_filename_component(sourceDir "${sourceDir}" ABSOLUTE)
  set(offences "")
  set(fileCount 0)
  set(includeCount 0)
  foreach(group IN LISTS required optional)
    set(folder "${sourceDir}/${${group}_folder}")
    file(GLOB_RECURSE sources "${folder}/*.h" "${folder}/*.hpp" "${folder}/*.c" "${folder}/*.cc"
      "${folder}/*.cpp")
    # A group's folder inside this one (reference/vision in reference) holds
    # that group's sources, checked as that group's.
    foreach(inner IN LISTS groups)
      string(FIND "${${inner}_folder}" "${${group}_folder}/" at)
      if(NOT at EQUAL 0)
        continue()
      endif()
      set(outer "")
      foreach(source IN LISTS sources)
        string(FIND "${source}" "${sourceDir}/${${inner}_folder}/" inside)
        if(NOT inside EQUAL 0)
          list(APPEND outer "${source}")
        endif()
      endforeach()
      set(sources "${outer}")
    endforeach()
    if(NOT sources)
      if(group IN_LIST required)
        list(APPEND offences "${${group}_folder}/: no sources found (folder moved? update the groups here)")
      endif()
      continue()
    endif()
    foreach(source IN LISTS sources)
      math(EXPR fileCount "${fileCount} + 1")
      get_filename_component(sourceFolder "${source}" DIRECTORY)
      file(RELATIVE_PATH shownSource "${sourceDir}" "${source}")
      file(STRINGS "${source}" lines REGEX "^[ \t]*#[ \t]*include")
      foreach(line IN LISTS lines)
        # A ';' inside a line splits it into list items; only the include part matters.
        if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*([<\"])([^>\"]+)[>\"]")
          continue()
        endif()
        math(EXPR includeCount "${includeCount} + 1")
        set(quoted OFF)
        if(CMAKE_MATCH_1 STREQUAL "\"")
          set(quoted ON)
        endif()
        set(name "${CMAKE_MATCH_2}")
        string(STRIP "${line}" shownLine)

        # Which group the include reaches; empty for a library's header.
        set(target "")
        set(path "")
        if(name MATCHES "^\\.\\.?/")
          get_filename_component(path "${sourceFolder}/${name}" ABSOLUTE)
        elseif(quoted AND NOT name MATCHES "/")
          if(EXISTS "${sourceFolder}/${name}")
            get_filename_component(path "${sourceFolder}/${name}" ABSOLUTE)
          else()
            list(APPEND offences "${shownSource}: ${shownLine}: names no folder and no file beside it")
            continue()
          endif()
        endif()
        foreach(candidate IN LISTS groups)
          set(candidateFolder "${${candidate}_folder}")
          get_filename_component(spelling "${candidateFolder}" NAME)
          if(path)
            string(FIND "${path}" "${sourceDir}/${candidateFolder}/" at)
            if(at EQUAL 0)
              set(target ${candidate})
              break()
            endif()
          elseif(name MATCHES "^(${candidateFolder}|${spelling})/")
            set(target ${candidate})
            break()
          endif()
        endforeach()
        if(path AND NOT target)
          list(APPEND offences "${shownSource}: ${shownLine}: leads outside the checked folders")
          continue()
        endif()

        if(target)
          if(NOT target IN_LIST ${group}_may)
            string(REPLACE ";" ", " may "${${group}_may}")
            list(APPEND offences "${shownSource}: ${shownLine}: ${group} may include only ${may}")
          endif()
        elseif(group STREQUAL "core")
          if(NOT name MATCHES "^hwy/" AND (quoted OR NOT name IN_LIST allowedStandardHeaders))
            list(APPEND offences
              "${shownSource}: ${shownLine}: core may include only the C++ library, Highway and its own headers")
          endif()
        endif()
      endforeach()
    endforeach()
  endforeach()

  if(offences)
    list(JOIN offences "\n  " listed)
    message(FATAL_ERROR "includes against the dependency direction:\n  ${listed}")
  endif()
  message(STATUS "include direction: ${fileCount} files, ${includeCount} includes, all allowed")
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  if(NOT SOURCE_DIR)
    message(FATAL_ERROR "give the source tree as -DSOURCE_DIR=...")
  endif()
  camduel_check_include_direction("${SOURCE_DIR}")
endif()
