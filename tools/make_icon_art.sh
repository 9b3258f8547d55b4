#!/usr/bin/env bash
# Rebuilds data/textures/machine_icons.png (the mechanic badges of the level cards).
# Needs only what scripts/setup-deps installs (g++, pkg-config, SDL2, SDL2_image).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bin="$(mktemp -d)/make_icon_art"
g++ -std=c++20 -O2 -Wall -Wextra "$root/tools/make_icon_art.cpp" -o "$bin" $(pkg-config --cflags --libs sdl2 SDL2_image)
"$bin" "$root/data/textures"
