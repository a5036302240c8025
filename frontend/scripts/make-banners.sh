#!/usr/bin/env bash
# Draws the six home-screen banners (2560x1080 WebP) from gradients and soft shapes, so that the
# same ImageMagick and cwebp give the same files. Run from anywhere: writes public/banner/N.webp.
set -euo pipefail
cd "$(dirname "$0")/.."
out=public/banner
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

# name: base-from base-to angle glow-colour glow-x glow-y ridge-colour
banners=(
  "1 #0b1020 #1d3f7a 135 #417ad3 1900 260 #0a0d18"
  "2 #120c1f #3b1f5c 160 #8f5bd6 600 200 #0c0914"
  "3 #071713 #17493d 120 #20c997 2000 420 #06100d"
  "4 #1a0f0a #5a2a12 150 #fd7e14 1300 160 #120a07"
  "5 #0a1422 #16364f 100 #4299e1 500 480 #070d16"
  "6 #170a12 #4a1730 140 #d63384 2100 300 #10070c"
)

for spec in "${banners[@]}"; do
  read -r n from to angle glow gx gy ridge <<<"$spec"
  # Drawn at half size and scaled up: the pictures are soft anyway, and blurs stay quick.
  convert -size 1280x540 -define gradient:angle="$angle" gradient:"$from-$to" "$work/base.png"
  convert -size 1280x540 xc:none -fill "$glow" \
    -draw "circle $((gx / 2)),$((gy / 2)) $((gx / 2 + 170)),$((gy / 2))" \
    -channel A -evaluate multiply 0.55 +channel -blur 0x90 "$work/glow.png"
  convert -size 1280x540 xc:none -fill "$ridge" \
    -draw "polygon 0,540 0,400 160,330 300,380 470,290 640,360 820,270 980,350 1140,300 1280,360 1280,540" \
    -blur 0x3 "$work/ridge.png"
  convert -size 1280x540 xc:none -fill "$to" \
    -draw "polygon 0,540 0,450 220,390 420,440 610,380 840,445 1050,395 1280,430 1280,540" \
    -channel A -evaluate multiply 0.6 +channel -blur 0x4 "$work/near.png"
  # Every other picture has its hills mirrored, so the six do not share one skyline.
  if ((n % 2 == 0)); then
    mogrify -flop "$work/ridge.png" "$work/near.png"
  fi
  convert "$work/base.png" "$work/glow.png" -compose screen -composite \
    "$work/ridge.png" -compose over -composite \
    "$work/near.png" -compose over -composite \
    -filter Lanczos -resize 2560x1080! -strip "$work/banner.png"
  cwebp -quiet -q 70 -m 6 -metadata none "$work/banner.png" -o "$out/$n.webp"
done
ls -l "$out"
