#!/bin/sh
# run_installed.sh BUILD SOURCE DOCUMENT [BUILT_EXE]
# Installs the build into a fresh prefix in a temporary folder of its own
# (outside both trees), moves the prefix
# elsewhere, and runs the installed tools there as a new user would: the
# installed nfo_compile makes a viewer from DOCUMENT (a copy outside both
# trees) and the installed tolv_nfo starts. Where the machine allows a
# private mount namespace, the source and build trees are hidden from the
# tools while they run. The tools run with standard input and output files:
# tolv_nfo then writes the document as text instead of drawing. BUILT_EXE, when given, is the file the viewer must
# equal byte for byte.
set -eu
build=$1 source=$2 document=$3 built=${4:-}
work=$(mktemp -d "${TMPDIR:-/tmp}/installed_tools.XXXXXX")
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/prefix" >"$work/install.log"
mv "$work/prefix" "$work/moved"
bin="$work/moved/bin"
for tool in nfo_compile tolv_nfo; do
    [ -x "$bin/$tool" ] || { echo "not installed: bin/$tool"; exit 1; }
done
cp "$document" "$work/art"
cd "$work"
# The run itself, with the trees hidden where that can be done.
run='PATH=/usr/bin:/bin
export PATH
"$0/nfo_compile" --exe=VIEWER.EXE art >compile.log 2>&1 || { cat compile.log; exit 1; }
"$0/tolv_nfo" <art >viewer.txt 2>viewer.log || { cat viewer.log; exit 1; }
[ -s viewer.txt ] || { echo "tolv_nfo wrote no document to a file"; exit 1; }
"$0/tolv_nfo" --texts=none.txt art >texts.txt 2>texts.log && { echo "tolv_nfo took a missing texts file"; exit 1; }
grep -q "none.txt: cannot be read" texts.log || { cat texts.log; exit 1; }'
if unshare -rm true 2>/dev/null; then
    unshare -rm sh -c "set -e; mount -t tmpfs none '$build'; mount -t tmpfs none '$source'
[ ! -e '$source/CMakeLists.txt' ] && [ ! -e '$build/CMakeCache.txt' ]
$run" "$bin"
    echo "ran with $source and $build hidden"
else
    sh -c "$run" "$bin"
    echo "ran from $work (this machine gives no private mount namespace to hide the trees in)"
fi
[ -s VIEWER.EXE ] || { echo "no viewer written"; exit 1; }
if [ -n "$built" ]; then
    cmp VIEWER.EXE "$built" || { echo "the installed tool's viewer differs from $built"; exit 1; }
fi
echo "installed nfo_compile wrote $(wc -c <VIEWER.EXE) bytes"
