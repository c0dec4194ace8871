#!/usr/bin/env bash
# Runs one report on the sample project: scripts/run-report.sh UNIT [--norm-lines N]
# Sets up the machine, builds, writes out/sample.db and lays the unit out into out/UNIT.xlsx.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [ $# -lt 1 ]; then
  echo "usage: scripts/run-report.sh UNIT [--norm-lines N]   (units: build/qzv-report units)" >&2
  exit 2
fi
unit=$1; shift
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh" "$root/build"
mkdir -p "$root/out"
"$root/build/qzv-report" sample "$root/out/sample.db" "$@"
"$root/build/qzv-report" run "$unit" --project "$root/out/sample.db" --out "$root/out/$unit.xlsx"
