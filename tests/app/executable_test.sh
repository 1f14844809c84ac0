#!/bin/sh
# Runs the built editor's command line: help, version, a bad option and the language folder
# (Languages/ beside the executable in the build tree).
# Usage: executable_test.sh KALLIGON
set -u
kalligon=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failed=0

# expect STATUS PATTERN-ON-STDOUT PATTERN-ON-STDERR ARGS...: an empty pattern wants no output.
expect() {
  status=$1 out=$2 err=$3
  shift 3
  "$kalligon" "$@" >"$scratch/out" 2>"$scratch/err"
  got=$?
  ok=1
  [ "$got" -eq "$status" ] || ok=0
  for stream in out err; do
    eval "pattern=\$$stream"
    if [ -z "$pattern" ]; then
      [ -s "$scratch/$stream" ] && ok=0
    else
      grep -q -- "$pattern" "$scratch/$stream" || ok=0
    fi
  done
  if [ "$ok" -eq 0 ]; then
    echo "FAILED: kalligon $* (status $got, expected $status)"
    echo "--- stdout"; cat "$scratch/out"; echo "--- stderr"; cat "$scratch/err"
    failed=1
  fi
}

expect 0 '^Usage: kalligon \[options\] \[FONT.fnt...\]$' '' --help
expect 0 '^kalligon [0-9]*\.[0-9]*\.[0-9]*$' '' --version
expect 2 '' "^kalligon: Unknown option 'bogus'" --bogus
expect 0 "^$(dirname "$kalligon")/Languages/\$" '' --list-languages
expect 0 '^  English$' '' --list-languages
expect 0 '^  Portuguese-BRZ$' '' --list-languages

exit $failed
