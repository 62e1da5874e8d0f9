@echo off
TOLV_NFO.EXE %1
if errorlevel 1 goto nonzero
echo viewer exit code 0>RESULT.TXT
goto end
:nonzero
echo viewer exit code not 0>RESULT.TXT
:end
