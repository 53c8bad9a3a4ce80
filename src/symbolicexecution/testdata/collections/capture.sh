#!/bin/sh
# Regenerates the captured solver answers (*.out) from their scripts with Debian's
# z3 4.8.12 and the command line the solver runner uses. Run from this directory.
set -e
z3 --version | grep -q '4\.8\.12' || { echo "z3 4.8.12 expected" >&2; exit 1; }
run() { z3 -smt2 -in unicode=false smt.relevancy=2 sat.acce=true smt.arith.solver=6 "$@"; }
for f in collections lambda; do
  run < $f.smt2 > $f.out
done
