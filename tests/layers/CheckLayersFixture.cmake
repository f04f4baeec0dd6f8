# Runs CheckLayers.cmake on the small tree under fixtures/layers, which holds
# one line of each form the check must refuse beside forms it must let pass,
# and requires every refusal and no other.
#   cmake -DCHECKER=<CheckLayers.cmake> -DROOT=<fixture tree> -P CheckLayersFixture.cmake
cmake_minimum_required(VERSION 3.16)
execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${ROOT} -P ${CHECKER}
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(result EQUAL 0)
  message(FATAL_ERROR "the check passed a tree with upward includes")
endif()
# CMake wraps long messages: one space for every run of white space. The
# lines expected hold no semicolon, which would split them as a list.
string(REGEX REPLACE "[ \t\r\n]+" " " text "${out}${err}")
set(expected
  "src/core/Low.h: #include \"pages/Page.h\" points up from core to pages"
  "src/pages/Forms.hpp: #include \"shell/Frame.h\" points up from pages to shell"
  "src/pages/Forms.hpp: #include <shell/Frame.h> points up from pages to shell"
  "src/pages/Forms.hpp: #include \"../shell/Frame.h\" points up from pages to shell"
  "src/import/Parser.inc: #include \"pages/Page.h\" points up from import to pages"
  "fuzz/Target.cpp: #include \"pages/Page.h\" uses pages, outside the lower library"
  "fuzz/Target.cpp: #include \"../src/shell/Frame.h\" uses shell, outside the lower library"
  "src/model/Records.cpp: reads the window's current profile: qint64 Read() { return App().Main().CurrentProfile->Id"
  "src/import/Parser.inc: reads the window's current profile: auto profile = main.CurrentProfile"
  "src/pages/Query.cpp: runs SQL, which belongs in model/ or import/: RowSetPtr Read(qint64 id) { return App().GetData(\"Select Id from Relatives where Id = ?\", {id})"
  "src/ui/Menu.cpp: runs SQL, which belongs in model/ or import/: return App().dbExecute("
  "src/ui/Menu.cpp: runs SQL, which belongs in model/ or import/: if (!app.dbExecute(step.sql, step.params)) return false"
  "src/ui/Menu.cpp: runs SQL, which belongs in model/ or import/: RowSetPtr rs = db.Select(QStringLiteral(\"Select Id from Sources\"))"
  "src/pages/Query.cpp: runs SQL, which belongs in model/ or import/: RowSetPtr Again(const QString& sql) { return App().GetData(sql)"
  "src/pages/Query.cpp: runs SQL, which belongs in model/ or import/: QString Path() { return QStringLiteral(\"a//b\") + App().dbExecute(sql)"
  "src/pages/Query.cpp: #include QUERY_HEADER names no literal path, which this check cannot follow"
  "src/pages/Query.cpp: #include \"core/ProjectDatabase.h\" hands the project's statements above the lower library"
  "src/ui/Inline.inl: #include \"pages/Page.h\" points up from ui to pages"
  "src/pch_upper.h: #include \"pages/Page.h\" points up from ui to pages"
  "src/pch_upper.h: #include \"core/ProjectDatabase.h\" hands the project's statements above the lower library"
  "src/pch_lower.h: #include \"model/Records.h\" points up from core to model"
  "src/pages/Query.cpp: reads the window's current profile: qint64 Owner() { return App().Main().CurrentProfile->Id")
set(missing 0)
foreach(line IN LISTS expected)
  string(FIND "${text}" "${line}" at)
  if(at LESS 0)
    message(SEND_ERROR "not reported: ${line}")
    math(EXPR missing "${missing} + 1")
  endif()
endforeach()
list(LENGTH expected count)
string(FIND "${text}" " ${count} fault(s) against the layers" at)
if(at LESS 0)
  message(SEND_ERROR "other than the ${count} faults reported:\n${out}${err}")
  math(EXPR missing "${missing} + 1")
endif()
if(missing GREATER 0)
  message(FATAL_ERROR "the layer check missed or added faults")
endif()
message(STATUS "All ${count} faults of the fixture reported")
