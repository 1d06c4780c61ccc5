# Plays one script with the program and checks how it ended.
#   POLISHER     the program
#   SCRIPT       the script, named relative to the working directory (messages name it so)
#   STATUS       the exit status it must give
#   LINES        the script lines stderr must name as "SCRIPT:LINE:", no more and no fewer (comma-separated)
#   MESSAGE      a regular expression stderr must match
#   TEXT         a text stderr must contain, as it is
#   OPTIONS      more options for the program (comma-separated)
#   TRACE        record the port trace here (needed by the three checks below)
#   EXIT_CHECK   a program run on the trace: the session must end with the exit sequence
#   TWICE        play the script again, and once more with the windows shown (--show, Qt painting
#                between steps); every trace must be the same byte for byte
#   NO_TRACE     the trace must not even be started (the script was refused before anything ran)
#   MONITOR      play the script again with the monitor open, headless and shown (Qt painting
#                and the monitor redrawing between steps); each trace must equal the first
#   HISTORY      play the script again keeping a history (a new file beside the trace); the trace
#                must equal the first
#   RUN_IN       the folder the program runs in
#   PICTURES     files the script must have written there as PNG pictures (comma-separated)
cmake_minimum_required(VERSION 3.25)
string(REPLACE "," ";" LINES "${LINES}")
string(REPLACE "," ";" PICTURES "${PICTURES}")
string(REPLACE "," ";" OPTIONS "${OPTIONS}")
if(NOT DEFINED RUN_IN)
  set(RUN_IN .)
endif()
foreach(picture IN LISTS PICTURES)
  file(REMOVE "${RUN_IN}/${picture}")
endforeach()
# A history named in OPTIONS begins empty.
list(FIND OPTIONS --history at)
if(NOT at EQUAL -1)
  math(EXPR at "${at} + 1")
  list(GET OPTIONS ${at} history)
  file(REMOVE ${history} ${history}-wal ${history}-shm)
endif()

function(play trace out_status out_stderr)
  set(args --script ${SCRIPT} ${OPTIONS} ${ARGN})
  if(trace)
    file(REMOVE ${trace})
    list(APPEND args --trace ${trace})
  endif()
  execute_process(COMMAND ${POLISHER} ${args} RESULT_VARIABLE status ERROR_VARIABLE err OUTPUT_QUIET
                  WORKING_DIRECTORY ${RUN_IN})
  set(${out_status} ${status} PARENT_SCOPE)
  set(${out_stderr} "${err}" PARENT_SCOPE)
endfunction()

# A passing session prints nothing on stderr: the user sees only the script's own results.
function(check_quiet run status err)
  if(status EQUAL 0 AND NOT err STREQUAL "")
    message(FATAL_ERROR "${SCRIPT}: the ${run} run passed but wrote to stderr:\n${err}")
  endif()
endfunction()

play("${TRACE}" status err)
if(NOT status STREQUAL STATUS)
  message(FATAL_ERROR "${SCRIPT}: exit status ${status}, expected ${STATUS}\n${err}")
endif()
check_quiet(first ${status} "${err}")

string(REPLACE "." "\\." script_pattern "${SCRIPT}")
string(REGEX MATCHALL "${script_pattern}:[0-9]+:" named "${err}")
set(named_lines "")
foreach(n IN LISTS named)
  string(REGEX REPLACE ".*:([0-9]+):$" "\\1" n "${n}")
  list(APPEND named_lines ${n})
endforeach()
if(NOT "${named_lines}" STREQUAL "${LINES}")
  message(FATAL_ERROR "${SCRIPT}: stderr names lines [${named_lines}], expected [${LINES}]\n${err}")
endif()
if(DEFINED MESSAGE AND NOT err MATCHES "${MESSAGE}")
  message(FATAL_ERROR "${SCRIPT}: stderr does not match \"${MESSAGE}\"\n${err}")
endif()

if(DEFINED TEXT)
  string(FIND "${err}" "${TEXT}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${SCRIPT}: stderr does not contain \"${TEXT}\"\n${err}")
  endif()
endif()

# Plays the script once more with OPTIONS...: same status, the same trace byte for byte, and quiet.
function(replay run)
  play("${TRACE}.${run}" again_status again_err ${ARGN})
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${TRACE} ${TRACE}.${run} RESULT_VARIABLE differ)
  if(NOT again_status STREQUAL status OR NOT differ EQUAL 0)
    message(FATAL_ERROR "${SCRIPT}: the ${run} run gave another trace (status ${again_status})\n${again_err}")
  endif()
  check_quiet(${run} ${again_status} "${again_err}")
endfunction()

if(HISTORY)
  file(REMOVE ${TRACE}.db ${TRACE}.db-wal ${TRACE}.db-shm)
  replay(history --history ${TRACE}.db)
endif()

if(MONITOR)
  replay(monitor --monitor)
  set(ENV{QT_QPA_PLATFORM} offscreen)
  replay(monitor_shown --monitor --show)
endif()

foreach(picture IN LISTS PICTURES)
  set(path "${RUN_IN}/${picture}")
  if(NOT EXISTS "${path}")
    message(FATAL_ERROR "${SCRIPT}: no picture ${picture}")
  endif()
  file(READ "${path}" signature LIMIT 8 HEX)
  if(NOT signature STREQUAL "89504e470d0a1a0a")
    message(FATAL_ERROR "${SCRIPT}: ${picture} is not a PNG picture")
  endif()
endforeach()

if(NO_TRACE AND EXISTS ${TRACE})
  message(FATAL_ERROR "${SCRIPT}: the trace was started although the script was refused")
endif()
if(EXIT_CHECK)
  execute_process(COMMAND ${EXIT_CHECK} ${TRACE} RESULT_VARIABLE checked)
  if(NOT checked EQUAL 0)
    message(FATAL_ERROR "${SCRIPT}: the trace does not end with the exit sequence")
  endif()
endif()
if(TWICE)
  replay(again)
  set(ENV{QT_QPA_PLATFORM} offscreen)
  unset(ENV{XDG_RUNTIME_DIR})  # Qt complains about it; the user must not see that
  replay(shown --show)
endif()
