#!/usr/bin/env bash
# Checks who may include what, over the tree (or the tree given as $1):
# - only platform/ includes SDL, OpenGL or stb headers, and only platform/,
#   tests/, fuzz/ and tools/ include POSIX system headers;
# - the layer rules below: model/ reaches no platform, shell, toolkit or
#   presentation code; fs/ never names its disk implementation (win32/);
#   core/ reaches platform/ only where it must; sound code includes nothing
#   of the graphics layer and rendering code nothing of the audio layer.
# Every include that breaks a rule is listed with its file and line.
set -euo pipefail
root="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}"
cd "$root"
inc='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]'
media="${inc}(SDL[^>\"]*|SDL2/[^>\"]*|epoxy/[^>\"]*|GL/[^>\"]*|GLES[^>\"]*|EGL/[^>\"]*|stb[^>\"]*)[>\"]"
posix="${inc}(unistd\.h|fcntl\.h|dirent\.h|dlfcn\.h|pthread\.h|poll\.h|netdb\.h|sys/[^>\"]*|netinet/[^>\"]*|arpa/[^>\"]*)[>\"]"
sources() {
  { git ls-files -co --exclude-standard -- '*.h' '*.hpp' '*.c' '*.cc' '*.cpp' 2>/dev/null \
      || find . -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.c' -o -name '*.cc' -o -name '*.cpp' \) \
           | sed 's|^\./||'; } | grep -v '^build' | grep -v '^platform/' || true
}
status=0
found="$(sources | xargs -r grep -HnE "$media" || true)"
found+="$(sources | grep -vE '^(tests|fuzz|tools)/' | xargs -r grep -HnE "$posix" || true)"
if [ -n "$found" ]; then
  echo "System headers outside platform/:"
  echo "$found"
  status=1
fi

# layer FOLDERS FORBIDDEN EXEMPT TEXT: no file under FOLDERS (a regex of
# folders) but those matching EXEMPT (a regex of paths, may be empty)
# includes a header under FORBIDDEN (a regex of folders).
layer() {
  local folders="$1" forbidden="$2" exempt="$3" text="$4" files hits
  files="$(sources | grep -E "^(${folders})/" || true)"
  if [ -n "$exempt" ]; then
    files="$(echo "$files" | grep -vE "^(${exempt})$" || true)"
  fi
  hits="$(echo "$files" | xargs -r grep -HnE "${inc}(${forbidden})/" || true)"
  if [ -n "$hits" ]; then
    echo "Layer rule broken: ${text}:"
    echo "$hits"
    status=1
  fi
}
layer 'model' 'platform|win32|shell|dxut|vc' '' \
  'model/ includes nothing of platform/, win32/, shell/, dxut/ or vc/'
layer 'fs' 'win32' '' \
  'fs/ includes nothing of win32/ (the disk file system is fs::disk())'
layer 'core' 'platform' 'core/MouseLook\.cpp|core/UserDataPath\.cpp' \
  'core/ reaches platform/ only in MouseLook.cpp and UserDataPath.cpp'
layer 'sound|vc/audio' 'platform/d3d9' '' \
  'sound code (sound/, vc/audio/) includes nothing of platform/d3d9/'
layer 'dxut|blendmesh|vc/render|vc/world|vc/anvil' 'platform/audio' '' \
  'rendering code (dxut/, blendmesh/, vc/render/, vc/world/, vc/anvil/) includes nothing of platform/audio/'

if [ "$status" -eq 0 ]; then
  echo "Only platform/ includes system headers, and every layer rule holds."
fi
exit "$status"
