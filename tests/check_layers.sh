#!/usr/bin/env bash
# Fails when a file of engine/, game/ or tools/ includes a file of a library
# its own library may not use, or a file that no library owns: every
# #include "...", and every #include <...> of a path in one of the tree's own
# folders (engine/, game/, tools/, tests/, bench/, fuzz/); other <...> names
# are system headers. tests/, bench/ and fuzz/ are not in the tables: each
# test, benchmark and fuzz program links the libraries it exercises.
#
# Two tables. owners gives each library its files: globs from the source root,
# where a file takes the row of its most specific glob (a named file before a
# folder's "*"). uses gives, for each library in the order of the graph, the
# libraries its files may include besides their own; "engine" stands for every
# engine library. Rows for pieces that have no files yet keep their place, so
# that they land where the graph stays acyclic. CMake's VELKARO_LAYERS and the
# libraries' DEPS follow the same order.
root=${1:-.}
cd "$root" || exit 2

owners='
engine/pixel/PixelTraits.h               pixel_traits
engine/platform/*                        platform
engine/system/*                          system
engine/graphics/ICounter.h               counters
engine/graphics/CurveSteps.h             counters
engine/graphics/CStepCounter.*           counters
engine/graphics/CLinearCounter.*         counters
engine/graphics/CAccelCounter.*          counters
engine/graphics/CSineCounter.*           counters
engine/graphics/CLogCounter.*            counters
engine/graphics/ISurface.h               surface_interface
engine/pixel/*                           pixel
engine/framework/*                       framework_core
engine/graphics/*                        graphics
engine/framework/IScreen.h               framework_screens
engine/framework/IScreenBuffer.h         framework_screens
engine/framework/ISoftwareCursor.h       framework_screens
engine/framework/CScreenBuffer.*         framework_screens
engine/framework/CSoftwareCursor.*       framework_screens
engine/framework/CWindowScreenBase.*     framework_screens
engine/framework/CWindowScreen.*         framework_screens
engine/framework/CPaintScreen.*          framework_screens
engine/framework/CFrameProfiler.*        framework_screens
engine/sound/*                           sound
engine/adv/core/*                        adv_core
engine/adv/presentation/*                adv_presentation
engine/graphics/CTextInputBox.*          text_input
game/app/*                               game_app
game/ui/*                                game_ui
game/story/*                             game_story
game/scenes/*                            game_scenes
game/main/*                              game_main
tools/pak/*                              pak
tools/sav/*                              sav
tools/dat/*                              dat
tools/windowdemo/*                       windowdemo
tools/advc/*                             advc
tools/datagen/*                          datagen
'

# pixel_traits: the pixel-format traits, standard headers only, below the
# platform, whose text drawing and bitmap copies pack and unpack pixels with
# them. counters: the zoom transitions of engine/pixel and the sound fades step on
# them. pixel: its kernels, the ripple worker beside BltRipple among them, use
# surfaces through ISurface's virtual operations only. adv_core: the
# interpreter (script files, records, execution, conditions, script-tool link)
# runs without a window. adv_presentation: picture layer, layer transition,
# message text, glyph and text-surface sprites. text_input: the text input box,
# which shows its text with the message text. game_app: application object,
# settings store, transition scenes; game_ui: game buttons, dialog, band,
# pulse, pager, list and select items; game_story: the story scene and its
# parts, the read-text record; game_scenes: scene factory, front end, title,
# menus, extras; game_main: the entry.
uses='
pixel_traits
platform           pixel_traits
system             platform
counters
surface_interface  system platform
pixel              surface_interface counters system platform pixel_traits
framework_core     pixel surface_interface counters system platform pixel_traits
graphics           framework_core pixel surface_interface counters system platform pixel_traits
framework_screens  graphics framework_core pixel surface_interface counters system platform pixel_traits
sound              framework_core counters system platform
adv_core           system
adv_presentation   adv_core sound graphics framework_core pixel surface_interface counters system platform pixel_traits
text_input         adv_presentation adv_core sound graphics framework_core pixel surface_interface counters system platform pixel_traits
game_app           engine
game_ui            game_app engine
game_story         game_ui game_app engine
game_scenes        game_story game_ui game_app engine
game_main          game_scenes game_story game_ui game_app engine
pak                system platform
sav                system platform
dat                system platform
windowdemo         framework_core pixel surface_interface counters system platform pixel_traits
advc               adv_core system platform
datagen            platform
'

declare -a globs libs
while read -r glob lib; do
  [ -n "$glob" ] || continue
  globs+=("$glob")
  libs+=("$lib")
done <<< "$owners"

declare -A allowed engine_libs
while read -r lib used; do
  [ -n "$lib" ] || continue
  allowed[$lib]=" $used "
done <<< "$uses"
for i in "${!globs[@]}"; do
  case ${globs[$i]} in engine/*) engine_libs[${libs[$i]}]=1 ;; esac
done

# The library owning a path, or nothing.
declare -A owner_cache
owner_of() {
  local path=$1 best="" best_rank=0 rank i
  if [[ -n ${owner_cache[$path]+set} ]]; then
    owner=${owner_cache[$path]}
    return
  fi
  for i in "${!globs[@]}"; do
    # shellcheck disable=SC2053 # the glob is a pattern
    if [[ $path == ${globs[$i]} ]]; then
      if [[ ${globs[$i]} == */\* ]]; then rank=1; else rank=2; fi
      if ((rank > best_rank)); then
        best=${libs[$i]}
        best_rank=$rank
      fi
    fi
  done
  owner_cache[$path]=$best
  owner=$best
}

may_use() {
  local lib=$1 other=$2
  [[ $lib == "$other" ]] && return 0
  [[ ${allowed[$lib]} == *" $other "* ]] && return 0
  [[ ${allowed[$lib]} == *" engine "* && -n ${engine_libs[$other]+set} ]] && return 0
  return 1
}

include_re='^[[:space:]]*#[[:space:]]*include[[:space:]]*(["<])([^">]+)[">]'
own_folders_re='^(engine|game|tools|tests|bench|fuzz)/'

failures=0
while IFS= read -r file; do
  owner_of "$file"
  lib=$owner
  if [ -z "$lib" ]; then
    echo "$file: no library owns this file; give it a row in tests/check_layers.sh"
    failures=$((failures + 1))
    continue
  fi
  if [[ -z ${allowed[$lib]+set} ]]; then
    echo "$file: library $lib has no row in the uses table of tests/check_layers.sh"
    failures=$((failures + 1))
    continue
  fi
  while IFS=: read -r line text; do
    [[ $text =~ $include_re ]] || continue
    delimiter=${BASH_REMATCH[1]}
    included=${BASH_REMATCH[2]}
    if [[ $delimiter == "<" && ! $included =~ $own_folders_re ]]; then
      continue
    fi
    owner_of "$included"
    if [ -z "$owner" ] && [[ $delimiter == '"' ]] && [[ $included != */* || $included == ./* || $included == ../* ]]; then
      owner_of "$(realpath -m --relative-to=. "$(dirname "$file")/$included")"
    fi
    if [ -z "$owner" ]; then
      echo "$file:$line: $lib includes $included, which no library owns"
      failures=$((failures + 1))
    elif ! may_use "$lib" "$owner"; then
      echo "$file:$line: $lib may not include $included ($owner)"
      failures=$((failures + 1))
    fi
  done < <(grep -n '#[[:space:]]*include' "$file")
done < <(find engine game tools -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.cc' -o -name '*.inl' \) | sort)

if [ "$failures" -gt 0 ]; then
  echo "$failures finding(s) against the layer table in tests/check_layers.sh"
  exit 1
fi
echo "layers clean"
