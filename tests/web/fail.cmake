# Stands in for an end-to-end test that cannot run: fails with the reason
# given as -DWHY=... (and the test's name as -DTEST=..., web_end_to_end if
# not given).
if(NOT TEST)
  set(TEST web_end_to_end)
endif()
message(FATAL_ERROR "${TEST} cannot run: ${WHY}")
