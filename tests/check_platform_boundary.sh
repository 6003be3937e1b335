#!/usr/bin/env bash
# Fails when code outside engine/platform includes SDL, FreeType, fontconfig,
# iconv or POSIX headers, or when engine/ or game/ outside engine/platform
# reads the wall clock, the local time, the environment or files behind the
# platform's back (std::time, localtime, getenv, fopen, std::filesystem).
# Tests may use POSIX for their own fixtures, the benchmarks measure SDL
# beside the engine, and tools may walk folders with std::filesystem.
root=${1:-.}
cd "$root" || exit 2
sources=(--include='*.h' --include='*.hpp' --include='*.cpp' --include='*.cc')
status=0

pattern='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](SDL|SDL2/|ft2build|freetype|fontconfig|iconv\.h|unistd\.h|pthread\.h|fcntl\.h|dirent\.h|semaphore\.h|dlfcn\.h|signal\.h|sys/|spawn\.h|poll\.h|termios\.h)'
hits=$(grep -rnE "$pattern" engine game tools "${sources[@]}" 2>/dev/null | grep -v '^engine/platform/')
if [ -n "$hits" ]; then
  echo "platform headers outside engine/platform:"
  echo "$hits"
  status=1
fi

# The code of a line without its // comment: a // inside a string or
# character literal is code.
strip_comment() {
  local line=$1 out="" quote="" c i
  for ((i = 0; i < ${#line}; i++)); do
    c=${line:i:1}
    if [ -n "$quote" ]; then
      out+=$c
      if [ "$c" = '\' ]; then
        out+=${line:i+1:1}
        i=$((i + 1))
      elif [ "$c" = "$quote" ]; then
        quote=""
      fi
    elif [ "$c" = '"' ] || [ "$c" = "'" ]; then
      quote=$c
      out+=$c
    elif [ "$c" = / ] && [ "${line:i+1:1}" = / ]; then
      break
    else
      out+=$c
    fi
  done
  printf '%s\n' "$out"
}

# A match inside a // comment does not count.
calls='std::time\b|(^|[^[:alnum:]_.>:])(::)?time[[:space:]]*\(|\blocaltime|\b(secure_)?getenv\b|\bf(re)?open(64)?\b|std::filesystem|#[[:space:]]*include[[:space:]]*<filesystem>'
hits=$(grep -rnE "$calls" engine game "${sources[@]}" 2>/dev/null | grep -v '^engine/platform/' |
  while IFS= read -r hit; do
    code=$(strip_comment "${hit#*:*:}")
    if grep -qE "$calls" <<<"$code"; then
      echo "$hit"
    fi
  done)
if [ -n "$hits" ]; then
  echo "clock, environment or file calls outside engine/platform:"
  echo "$hits"
  status=1
fi

if [ "$status" -eq 0 ]; then
  echo "platform boundary clean"
fi
exit "$status"
