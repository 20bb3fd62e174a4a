# Fails when a header or source in CORE_DIR includes anything but a C++17
# standard header (those for threads, streams, files and the console
# excepted), Google Highway ("hwy/...") or another core header ("core/...").
# Run as: cmake -DCORE_DIR=<folder> -P CheckCoreIncludes.cmake
cmake_minimum_required(VERSION 3.16)

set(allowedStandardHeaders
  algorithm any array bitset cassert cctype cerrno cfenv cfloat charconv chrono cinttypes climits cmath
  complex cstdarg cstddef cstdint cstdlib cstring ctime cuchar cwchar cwctype deque exception forward_list
  functional initializer_list iterator limits list map memory memory_resource new numeric optional queue
  random ratio regex scoped_allocator set stack stdexcept string string_view system_error tuple
  type_traits typeindex typeinfo unordered_map unordered_set utility valarray variant vector)

if(NOT CORE_DIR)
  message(FATAL_ERROR "give the core's folder as -DCORE_DIR=...")
endif()
file(GLOB sources "${CORE_DIR}/*.h" "${CORE_DIR}/*.cpp")
if(NOT sources)
  message(FATAL_ERROR "no headers or sources in ${CORE_DIR}")
endif()

set(offences "")
set(includeCount 0)
foreach(source IN LISTS sources)
  file(STRINGS "${source}" lines REGEX "^[ \t]*#[ \t]*include")
  foreach(line IN LISTS lines)
    # A ';' inside a line splits it into list items; only the include part matters.
    if(NOT line MATCHES "^[ \t]*#[ \t]*include")
      continue()
    endif()
    math(EXPR includeCount "${includeCount} + 1")
    if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*<([^>]+)>")
      set(name "${CMAKE_MATCH_1}")
      if(name IN_LIST allowedStandardHeaders OR name MATCHES "^hwy/")
        continue()
      endif()
    elseif(line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\"")
      set(name "${CMAKE_MATCH_1}")
      if(name MATCHES "^(core|hwy)/")
        continue()
      endif()
    endif()
    get_filename_component(file "${source}" NAME)
    string(STRIP "${line}" line)
    list(APPEND offences "${file}: ${line}")
  endforeach()
endforeach()

if(offences)
  list(JOIN offences "\n  " listed)
  message(FATAL_ERROR "the core may include only the C++ library, Highway and its own headers:\n  ${listed}")
endif()
list(LENGTH sources sourceCount)
message(STATUS "${sourceCount} core files, ${includeCount} includes, all allowed")
