#!/usr/bin/env bash
# Installs what is missing, builds the program (only the program: the tests are
# ./test.sh's to build), and starts Sumvera.
set -euo pipefail
cd "$(dirname "$0")"
./tools/setup.sh
cmake -S . -B build >/dev/null
echo "Building the program sumvera only (./test.sh builds the tests)..."
cmake --build build -j"$(nproc)" --target sumvera
exec build/app/sumvera "$@"
