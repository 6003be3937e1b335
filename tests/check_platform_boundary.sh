#!/usr/bin/env bash
# Fails when code outside engine/platform includes SDL, FreeType, fontconfig,
# iconv or POSIX headers. Tests may use POSIX for their own fixtures, and the
# benchmarks measure SDL beside the engine.
root=${1:-.}
cd "$root" || exit 2
pattern='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](SDL|SDL2/|ft2build|freetype|fontconfig|iconv\.h|unistd\.h|pthread\.h|fcntl\.h|dirent\.h|semaphore\.h|dlfcn\.h|signal\.h|sys/|spawn\.h|poll\.h|termios\.h)'
hits=$(grep -rnE "$pattern" engine game tools --include='*.h' --include='*.hpp' --include='*.cpp' --include='*.cc' 2>/dev/null | grep -v '^engine/platform/')
if [ -n "$hits" ]; then
  echo "platform headers outside engine/platform:"
  echo "$hits"
  exit 1
fi
echo "platform boundary clean"
