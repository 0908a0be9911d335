#!/usr/bin/env bash
# Fails when a file outside platform/ includes an SDL, OpenGL or stb header,
# or when the game's own code (everything but platform/, tests/, fuzz/ and
# tools/) includes a POSIX system header: only the platform layer may.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
inc='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]'
media="${inc}(SDL[^>\"]*|SDL2/[^>\"]*|epoxy/[^>\"]*|GL/[^>\"]*|GLES[^>\"]*|EGL/[^>\"]*|stb[^>\"]*)[>\"]"
posix="${inc}(unistd\.h|fcntl\.h|dirent\.h|dlfcn\.h|pthread\.h|poll\.h|netdb\.h|sys/[^>\"]*|netinet/[^>\"]*|arpa/[^>\"]*)[>\"]"
sources() {
  { git ls-files -co --exclude-standard -- '*.h' '*.hpp' '*.c' '*.cc' '*.cpp' 2>/dev/null \
      || find . -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.c' -o -name '*.cc' -o -name '*.cpp' \) \
           | sed 's|^\./||'; } | grep -v '^build' | grep -v '^platform/' || true
}
found="$(sources | xargs -r grep -nE "$media" || true)"
found+="$(sources | grep -vE '^(tests|fuzz|tools)/' | xargs -r grep -nE "$posix" || true)"
if [ -n "$found" ]; then
  echo "System headers outside platform/:"
  echo "$found"
  exit 1
fi
echo "Only platform/ includes system headers."
