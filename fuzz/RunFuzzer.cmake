# Runs one fuzzer for a bounded time: new inputs go to a scratch corpus in
# the build tree, the seed corpus in the repository is only read. A fixed seed
# makes a run repeat the same mutations, so a clean run stays clean elsewhere.
#   cmake -DFUZZER=... -DSEEDS=... -DWORK=... -DSECONDS=... -P RunFuzzer.cmake
file(MAKE_DIRECTORY ${WORK}/corpus)
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1
    ${FUZZER} -max_total_time=${SECONDS} -seed=1 -timeout=10 -rss_limit_mb=2048 -max_len=65536
    -print_final_stats=1 -artifact_prefix=${WORK}/ ${WORK}/corpus ${SEEDS}
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "fuzzer ${FUZZER} failed (${result}); see the crash input in ${WORK}")
endif()
