#!/bin/sh
# viewer_figures.sh BUILD: the figures of viewers made by nfo_compile --exe
# for plain-text documents of 25, 129 and 409 rows: the median wall time of
# 21 runs of the tool as a process, and the file size and the memory DOS
# gives the viewer (from its header, by mz_figures).
set -eu
build=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/viewer_figures.XXXXXX")
trap 'rm -rf "$work"' EXIT
printf '%-6s %-14s %-12s %s\n' rows "--exe ms" "file bytes" "memory bytes"
for rows in 25 129 409; do
    i=0
    while [ $i -lt $rows ]; do
        printf 'line %d of the document, with some words to fill it out a little more\r\n' $i
        i=$((i + 1))
    done >"$work/doc.nfo"
    times=""
    run=0
    while [ $run -lt 21 ]; do
        start=$(date +%s%N)
        "$build/host/compiler/nfo_compile" --quiet "--exe=$work/VIEWER.EXE" "$work/doc.nfo"
        end=$(date +%s%N)
        times="$times $(( (end - start) / 1000 ))"
        run=$((run + 1))
    done
    median=$(echo $times | tr ' ' '\n' | sort -n | sed -n 11p)
    figures=$("$build/mz_figures" "$work/VIEWER.EXE")
    file=$(echo "$figures" | awk '/^file bytes/ {print $3}')
    memory=$(echo "$figures" | awk '/^memory from DOS/ {print $4}')
    printf '%-6s %-14s %-12s %s\n' $rows "$(awk "BEGIN { printf \"%.2f\", $median / 1000 }")" $file $memory
done
