#!/usr/bin/env bash
# Rebuilds the aim indicator's art in data/textures/ (aim_square.png, aim_bar.png, aim_arrow.png).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bin="$(mktemp -d)/make_aim_art"
g++ -std=c++20 -O2 -Wall -Wextra "$root/tools/make_aim_art.cpp" -o "$bin" $(pkg-config --cflags --libs sdl2 SDL2_image)
"$bin" "$root/data/textures"
