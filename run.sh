#!/usr/bin/env bash
# Installs what is missing, builds, and starts Sumvera.
set -euo pipefail
cd "$(dirname "$0")"
./tools/setup.sh
cmake -S . -B build >/dev/null
cmake --build build -j"$(nproc)"
if [ -x build/app/sumvera ]; then
  exec build/app/sumvera
else
  echo "Built; the program's window is not there yet."
fi
