#!/usr/bin/env bash
# Builds the Debian package yboffice_<version>_<arch>.deb from the release preset into
# build/release/package/ and prints its path. Arguments go to CMake's configure step, for
# example -DYBC_PUBLISHER_KEY=... -DYBC_UPDATE_SERVER=https://update.example.com.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake --preset release "$@"
# What ships, and nothing else: no tests, tools or benchmarks.
cmake --build --preset release --target YBOffice ybc_skin_package ybc_media ybc_desktop_icons ybc_package_docs
rm -f build/release/package/*.deb
cpack --config build/release/CPackConfig.cmake -B build/release/package
ls build/release/package/*.deb
