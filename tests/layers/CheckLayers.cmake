# Checks that every #include of src/ and app/ points at the file's own folder
# or one before it in the order that ARCHITECTURE.md lists (its numbered list
# of folders, bottom layer first), that the fuzz targets use only the lower
# library (the folders up to import/), that model/ and import/ never read
# the window's current profile (nor pages/ and ui/ but through the pages'
# base), and that pages/ and ui/ run no SQL of their
# own: no call of GetData or dbExecute, and no Execute, Select or Prepare
# given SQL text (a literal, or an argument list that goes on to the next
# line). Above import/ nothing includes core/ProjectDatabase.h, the project's
# connection, and every #include names a literal path (one through a macro
# would slip past the check). Every file is read (a header at the top of
# src/ is held to the lowest folder of the library it is precompiled into),
# its comments left out.
#   cmake -DROOT=<project root> -P CheckLayers.cmake
# An include names its folder as "folder/..." in quotes or angle brackets, or
# as a path relative to the including file ("../folder/...").
cmake_minimum_required(VERSION 3.16)
if(NOT ROOT)
  message(FATAL_ERROR "ROOT is not set")
endif()
get_filename_component(ROOT "${ROOT}" ABSOLUTE)

file(STRINGS "${ROOT}/ARCHITECTURE.md" listed REGEX "^[0-9]+\\. `[a-z]+/`")
set(order)
foreach(line IN LISTS listed)
  string(REGEX MATCH "`([a-z]+)/`" _ "${line}")
  list(APPEND order "${CMAKE_MATCH_1}")
endforeach()
list(LENGTH order count)
if(count LESS 2)
  message(FATAL_ERROR "ARCHITECTURE.md lists no order of folders")
endif()
# The fuzz targets link the lower library only: the folders up to import/.
list(FIND order import lowerTop)
if(lowerTop LESS 0)
  message(FATAL_ERROR "ARCHITECTURE.md lists no import/ folder")
endif()

# Every file but the build's own (CMakeLists.txt, *.cmake).
file(GLOB_RECURSE files RELATIVE "${ROOT}" "${ROOT}/src/*" "${ROOT}/app/*" "${ROOT}/fuzz/*")
list(FILTER files EXCLUDE REGEX "(^|/)CMakeLists\\.txt$|\\.cmake$")
list(SORT files)
# The lower library's folders end at import/; the upper one begins at the
# folder after it. The headers at the top of src/ are precompiled into every
# file of one library: each is held to that library's lowest folder (one
# not named here to the lowest of all).
list(GET order 0 lowest)
math(EXPR upperBottom "${lowerTop} + 1")
list(GET order ${upperBottom} upperLowest)
set(topHeaders "pch_lower.h=${lowest}" "pch_upper.h=${upperLowest}")
# Only the lower library sees the project's connection and its statements.
set(lowerOnly "core/ProjectDatabase.h")
# The file is read without its comments: a block comment is left out (the
# lines it spans kept as empty lines), and a line is judged by its code
# before a "//". A "/*" or "//" inside a string or character literal opens
# no comment.
set(literal "\"([^\"\\]|\\\\.)*\"|'([^'\\]|\\\\.)*'")
# Runs side by side (the tree and the fixture) each write their own copy.
string(RANDOM LENGTH 12 run)
set(stripped "${CMAKE_CURRENT_BINARY_DIR}/CheckLayers-${run}.txt")

# A line's code: its literals emptied, cut at a line comment. open is true
# when the line ends inside a literal (one that goes on to the next line).
function(code_of line out open)
  string(REGEX REPLACE "${literal}" "\"\"" code "${line}")
  string(FIND "${code}" "//" at)
  if(at GREATER -1)
    string(SUBSTRING "${code}" 0 ${at} code)
  endif()
  string(REPLACE "\"\"" "" bare "${code}")
  string(FIND "${bare}" "\"" quote)
  set(${out} "${code}" PARENT_SCOPE)
  if(quote GREATER -1)
    set(${open} TRUE PARENT_SCOPE)
  else()
    set(${open} FALSE PARENT_SCOPE)
  endif()
endfunction()

# The text without its block comments.
function(without_block_comments text out)
  set(done "")
  while(TRUE)
    string(FIND "${text}" "/*" at)
    if(at LESS 0)
      break()
    endif()
    string(SUBSTRING "${text}" 0 ${at} before)
    math(EXPR after "${at} + 2")
    string(SUBSTRING "${text}" ${after} -1 text)
    string(FIND "${before}" "\n" lineStart REVERSE)
    math(EXPR lineStart "${lineStart} + 1")
    string(SUBSTRING "${before}" ${lineStart} -1 lead)
    code_of("${lead}" code open)
    string(LENGTH "${lead}" whole)
    string(LENGTH "${code}" kept)
    if(open OR kept LESS whole)
      # Inside a literal or a line comment: no comment starts here.
      string(APPEND done "${before}/*")
      continue()
    endif()
    string(FIND "${text}" "*/" end)
    if(end LESS 0)
      set(text "")
      string(APPEND done "${before}")
      break()
    endif()
    string(SUBSTRING "${text}" 0 ${end} inside)
    math(EXPR end "${end} + 2")
    string(SUBSTRING "${text}" ${end} -1 text)
    string(REGEX REPLACE "[^\n]" "" breaks "${inside}")
    string(APPEND done "${before} ${breaks}")
  endwhile()
  set(${out} "${done}${text}" PARENT_SCOPE)
endfunction()

# The lines of source that match pattern in their code, as they stand.
function(code_lines source pattern out)
  file(STRINGS "${source}" lines REGEX "${pattern}")
  set(found)
  foreach(line IN LISTS lines)
    code_of("${line}" code open)
    if(code MATCHES "${pattern}")
      string(REPLACE ";" "\\;" line "${line}")
      list(APPEND found "${line}")
    endif()
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

# The folder of a project path (relative to ROOT): "app", "fuzz", the first
# folder under src/, the folder a header at the top of src/ is held to, or ""
# for anything else.
function(folder_of path out)
  if(path MATCHES "^app/")
    set(${out} app PARENT_SCOPE)
  elseif(path MATCHES "^fuzz/")
    set(${out} fuzz PARENT_SCOPE)
  elseif(path MATCHES "^src/([^/]+)/")
    set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
  elseif(path MATCHES "^src/([^/]+)$")
    set(name "${CMAKE_MATCH_1}")
    set(held "${lowest}")
    foreach(entry IN LISTS topHeaders)
      string(REPLACE "=" ";" pair "${entry}")
      list(GET pair 0 header)
      if(header STREQUAL name)
        list(GET pair 1 held)
      endif()
    endforeach()
    set(${out} "${held}" PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

set(faults 0)
foreach(file IN LISTS files)
  folder_of("${file}" folder)
  if(folder STREQUAL "")
    continue()
  endif()
  if(folder STREQUAL "fuzz")
    set(own ${lowerTop})
  else()
    list(FIND order "${folder}" own)
    if(own LESS 0)
      message(SEND_ERROR "${file}: its folder ${folder} is not in the order of ARCHITECTURE.md")
      math(EXPR faults "${faults} + 1")
      continue()
    endif()
  endif()
  get_filename_component(dir "${ROOT}/${file}" DIRECTORY)
  file(READ "${ROOT}/${file}" content)
  without_block_comments("${content}" content)
  file(WRITE "${stripped}" "${content}")
  set(source "${stripped}")
  file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include([^A-Za-z0-9_]|$)")
  foreach(include IN LISTS includes)
    if(NOT include MATCHES "#[ \t]*include[ \t]*([<\"]([^>\"]+)[>\"])")
      string(STRIP "${include}" include)
      message(SEND_ERROR "${file}: ${include} names no literal path, which this check cannot follow")
      math(EXPR faults "${faults} + 1")
      continue()
    endif()
    set(written "${CMAKE_MATCH_1}")
    set(path "${CMAKE_MATCH_2}")
    if(path IN_LIST lowerOnly AND own GREATER lowerTop)
      message(SEND_ERROR "${file}: #include ${written} hands the project's statements above the lower library")
      math(EXPR faults "${faults} + 1")
    endif()
    set(target "")
    string(REGEX MATCH "^([a-z]+)/" _ "${path}")
    if(NOT CMAKE_MATCH_1 STREQUAL "" AND CMAKE_MATCH_1 IN_LIST order)
      set(target "${CMAKE_MATCH_1}")
    elseif(path MATCHES "^\\.\\.?/")
      # Relative to the including file's folder, as the compiler reads it.
      get_filename_component(resolved "${dir}/${path}" ABSOLUTE)
      file(RELATIVE_PATH relative "${ROOT}" "${resolved}")
      folder_of("${relative}" target)
    endif()
    if(target STREQUAL "" OR target STREQUAL folder)
      continue()
    endif()
    list(FIND order "${target}" index)
    if(index GREATER own)
      if(folder STREQUAL "fuzz")
        message(SEND_ERROR "${file}: #include ${written} uses ${target}, outside the lower library")
      else()
        message(SEND_ERROR "${file}: #include ${written} points up from ${folder} to ${target}")
      endif()
      math(EXPR faults "${faults} + 1")
    endif()
  endforeach()
  # The lower layer takes the profile as an argument: no read of the window's.
  # A page reads it through its base alone, a widget is given it: only the
  # base (pages/PageContainer.cpp) and the window's own accessor
  # (ui/PageHost.cpp) read it there.
  set(profileReaders "src/pages/PageContainer.cpp" "src/ui/PageHost.cpp")
  if(folder STREQUAL "model" OR folder STREQUAL "import"
     OR ((folder STREQUAL "pages" OR folder STREQUAL "ui") AND NOT file IN_LIST profileReaders))
    code_lines("${source}" "(\\.|->)[ \t]*CurrentProfile([^A-Za-z0-9_]|$)" reads)
    foreach(read IN LISTS reads)
      string(STRIP "${read}" read)
      message(SEND_ERROR "${file}: reads the window's current profile: ${read}")
      math(EXPR faults "${faults} + 1")
    endforeach()
  endif()
  # Statements belong to the functions of model/ and import/.
  if(folder STREQUAL "pages" OR folder STREQUAL "ui")
    set(any "(^|[^A-Za-z0-9_])(GetData|dbExecute)[ \t]*\\(")
    set(call "(Execute|Select|Prepare)[ \t]*\\([ \t]*")
    set(text "((QStringLiteral|QLatin1String|QString::fromLatin1|QString)[ \t]*\\([ \t]*)?(u8?|L)?R?\"")
    code_lines("${source}" "${any}|${call}(${text}|$)" statements)
    foreach(statement IN LISTS statements)
      string(STRIP "${statement}" statement)
      message(SEND_ERROR "${file}: runs SQL, which belongs in model/ or import/: ${statement}")
      math(EXPR faults "${faults} + 1")
    endforeach()
  endif()
endforeach()
file(REMOVE "${stripped}")
if(faults GREATER 0)
  message(FATAL_ERROR "${faults} fault(s) against the layers: ${order}")
endif()
message(STATUS "Includes follow the order: ${order}")
