#!/usr/bin/env bash
# Regenerates the bundled sample lesson in res/示例: "Sally's First Train Ride" (.mp3, .lrc
# and a .run with its Chinese translation), the program's own short story spoken by
# espeak-ng. Needs espeak-ng, lame and python3 (see make_sample_lesson.py for the details).
# Usage: res/make_sample_lesson.sh [OUTPUT_FOLDER]   (default: res/示例 beside this script)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
out="${1:-$here/示例}"
for tool in espeak-ng lame python3; do
    command -v "$tool" >/dev/null || { echo "make_sample_lesson: $tool is missing" >&2; exit 1; }
done
python3 "$here/make_sample_lesson.py" "$out"
