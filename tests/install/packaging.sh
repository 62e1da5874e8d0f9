#!/bin/sh
# packaging.sh SOURCE GENERATOR
# A packager's build: configure with BUILD_TESTING=OFF and TOLV_WEB=OFF,
# build, install into a DESTDIR, all in a temporary folder of its own. Where
# the machine gives a private mount namespace, the test packages
# (GoogleTest, Google Benchmark, DOSBox, tmux, Chromium, Xvfb, Node, ...)
# are hidden from the build, as on a machine without them; everywhere, the
# configure's trace must name none of them. Then the DESTDIR must hold the
# tools, their manual pages, the bash completion and the DOS viewer, and the
# installed tools must answer --version.
set -eu
source=$1 generator=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/packaging.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
: >empty
mkdir hidden
build='cmake -S "$0" -B b -G "$1" -DBUILD_TESTING=OFF -DTOLV_WEB=OFF -DCMAKE_INSTALL_PREFIX=/usr \
    --trace-expand --trace-redirect=trace.txt >configure.log 2>&1 || { cat configure.log; exit 1; }
cmake --build b >build.log 2>&1 || { tail -30 build.log; exit 1; }
DESTDIR="$PWD/dest" cmake --install b >install.log 2>&1 || { cat install.log; exit 1; }'
hide=""
for path in /usr/include/gtest /usr/include/gmock /usr/src/googletest /usr/src/gtest /usr/include/benchmark \
        /usr/lib/x86_64-linux-gnu/cmake/GTest /usr/lib/x86_64-linux-gnu/cmake/benchmark \
        /usr/lib/x86_64-linux-gnu/libgtest.a /usr/lib/x86_64-linux-gnu/libgtest_main.a \
        /usr/lib/x86_64-linux-gnu/libgmock.a /usr/lib/x86_64-linux-gnu/libbenchmark.a \
        /usr/bin/dosbox /usr/bin/tmux /usr/bin/chromium /usr/bin/Xvfb /usr/bin/xvfb-run /usr/bin/xdotool \
        /usr/bin/node /usr/bin/nodejs /usr/bin/npm /usr/bin/ansilove /usr/bin/em++ /usr/bin/emcc; do
    if [ -L "$path" ]; then
        continue  # hidden with what it leads to, or leading nowhere
    elif [ -d "$path" ]; then
        hide="$hide mount --bind '$work/hidden' '$path';"
    elif [ -e "$path" ]; then
        hide="$hide mount --bind '$work/empty' '$path';"
    fi
done
if unshare -rm true 2>/dev/null; then
    unshare -rm sh -c "set -e; $hide
[ ! -e /usr/include/gtest/gtest.h ] && [ ! -x /usr/bin/tmux ]
$build" "$source" "$generator"
    echo "built with the test packages hidden"
else
    sh -c "$build" "$source" "$generator"
    echo "built with the test packages in place (this machine gives no private mount namespace to hide them in)"
fi
# The configure looked for no test dependency.
if grep -E "find_package\((GTest|benchmark)|find_program\([A-Z_]+ (dosbox|tmux|chromium|node|npm|ansilove|em\+\+|Xvfb|xvfb-run)" \
        trace.txt; then
    echo "the configure with BUILD_TESTING=OFF and TOLV_WEB=OFF looked for a test dependency"
    exit 1
fi
for file in bin/nfo_compile bin/tolv_nfo share/man/man1/nfo_compile.1 share/man/man1/tolv_nfo.1 \
        share/bash-completion/completions/nfo_compile share/bash-completion/completions/tolv_nfo \
        share/tolv_nfo/TOLV_NFO.EXE; do
    [ -s "dest/usr/$file" ] || { echo "not installed: /usr/$file"; find dest; exit 1; }
done
[ ! -e dest/usr/share/tolv_nfo/web ] || { echo "the web folder was installed with TOLV_WEB=OFF"; exit 1; }
for tool in nfo_compile tolv_nfo; do
    version=$("dest/usr/bin/$tool" --version)
    echo "$version" | grep -qx "$tool [0-9][0-9.]*" || { echo "$tool --version: $version"; exit 1; }
    grep -q "^\.SH OPTIONS" "dest/usr/share/man/man1/$tool.1" || { echo "$tool.1 has no options"; exit 1; }
    bash -n "dest/usr/share/bash-completion/completions/$tool"
done
echo "installed: $(cd dest && find . -type f | sort | tr '\n' ' ')"
