#!/usr/bin/env bash
# Rebuilds the demo art in data/textures/ (slime.png, slime_white.png, tiles.png and the three backdrops).
# Needs only what scripts/setup-deps installs (g++, pkg-config, SDL2, SDL2_image).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bin="$(mktemp -d)/make_art"
g++ -std=c++20 -O2 -Wall -Wextra "$root/tools/make_art.cpp" -o "$bin" $(pkg-config --cflags --libs sdl2 SDL2_image)
"$bin" "$root/data/textures"
