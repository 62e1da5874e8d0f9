# Stands in for a test that cannot run on this build (a tool, a package or
# a suite's folder missing when the build was configured): fails, naming
# the test (-DTEST=...) and the reason (-DWHY=...), so that nothing a run
# should hold drops out of it in silence. Added by add_cannot_run_test.
message(FATAL_ERROR "${TEST} cannot run: ${WHY}")
