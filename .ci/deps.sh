#!/usr/bin/env bash
# Installs what building and testing need, from Debian packages, when it is
# missing. Without root it only says what is missing.
set -u
need=()
command -v cmake >/dev/null 2>&1 || need+=(cmake)
command -v g++ >/dev/null 2>&1 || need+=(g++)
command -v tmux >/dev/null 2>&1 || need+=(tmux)
command -v python3 >/dev/null 2>&1 || need+=(python3)
[ -f /usr/include/gtest/gtest.h ] || need+=(libgtest-dev)
[ -f /usr/include/gmock/gmock.h ] || need+=(libgmock-dev)
# The Open Trivia DB importer reads JSON with nlohmann's library.
[ -f /usr/include/nlohmann/json.hpp ] || need+=(nlohmann-json3-dev)
# League packets are signed with libsodium (its archive goes into the
# program); the league's end-to-end test runs three Debian binkd mailers.
[ -f /usr/include/sodium.h ] || need+=(libsodium-dev)
command -v binkd >/dev/null 2>&1 || need+=(binkd)
# The board stand-ins: Debian's telnet client calls the telnet-server board;
# the package test unpacks the door's .deb with dpkg-deb.
command -v telnet >/dev/null 2>&1 || need+=(telnet)
command -v dpkg-deb >/dev/null 2>&1 || need+=(dpkg)
# The board's other user in the link tests: made with useradd, run with setpriv.
command -v useradd >/dev/null 2>&1 || need+=(passwd)
command -v setpriv >/dev/null 2>&1 || need+=(util-linux)
# What the compilers made, kept for the next build (make and scripts/test.sh
# use it when it is there).
command -v ccache >/dev/null 2>&1 || need+=(ccache)
# The checks of .clang-tidy (scripts/tidy.sh).
command -v run-clang-tidy >/dev/null 2>&1 || need+=(clang-tidy)
[ ${#need[@]} -eq 0 ] && exit 0
if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null 2>&1; then
  echo "installing: ${need[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq && apt-get install -y -qq "${need[@]}" >/dev/null || {
    echo "could not install: ${need[*]}" >&2; exit 1; }
else
  echo "missing packages: ${need[*]} (install them, e.g. apt-get install ${need[*]})" >&2
  exit 1
fi
