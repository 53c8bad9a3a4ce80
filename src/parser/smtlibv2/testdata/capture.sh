#!/bin/sh
# Regenerates the captured solver answers (*.out) from their scripts with Debian's
# z3 4.8.12 and the command line the solver runner uses. Run from this directory.
set -e
z3 --version | grep -q '4\.8\.12' || { echo "z3 4.8.12 expected" >&2; exit 1; }
run() { z3 -smt2 -in unicode=false smt.relevancy=2 sat.acce=true smt.arith.solver=6 "$@"; }
for f in values_and_model unsat array_store datatype_model let_model lambda_let; do
  run < $f.smt2 > $f.out || true   # unsat ends with exit status 1
done
# A solver-side time limit of 1 s: z3 answers "timeout".
run -T:1 < hard.smt2 > timeout.out || true
# A per-query time limit of 500 ms: z3 answers "unknown" and cannot give a model.
{ echo '(set-option :timeout 500)'; cat hard.smt2; } | run > unknown.out || true
