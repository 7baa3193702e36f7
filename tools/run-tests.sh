#!/bin/sh
# Runs every test on Qt's offscreen platform with scratch settings folders.
set -e
BUILD=${1:-build}
JOBS=${2:-$(nproc)}
SCRATCH=$(mktemp -d)
trap 'rm -rf "$SCRATCH"' EXIT
mkdir -p "$SCRATCH/config" "$SCRATCH/runtime"
chmod 700 "$SCRATCH/runtime"
export QT_QPA_PLATFORM=offscreen
# The interface's language follows the locale: the suites expect the source language,
# and the tests of English choose it themselves.
export LC_ALL=C.UTF-8
unset LANGUAGE
export XDG_CONFIG_HOME="$SCRATCH/config"
export XDG_RUNTIME_DIR="$SCRATCH/runtime"
ctest --test-dir "$BUILD" --output-on-failure -j "$JOBS" --timeout 300
