# The fit played on the heavy machine; the machine-model file it saves starts the program again.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
execute_process(COMMAND ${POLISHER} --machine-model ${DIR}/heavy.toml --script ${DIR}/fit.script
                WORKING_DIRECTORY ${OUT} RESULT_VARIABLE status ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "fit.script: status ${status}: ${err}")
endif()
file(WRITE ${OUT}/wait.script "wait 1s\n")
execute_process(COMMAND ${POLISHER} --machine-model ${OUT}/fitted.toml --script ${OUT}/wait.script
                RESULT_VARIABLE status ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the saved machine model does not start the program: ${err}")
endif()
