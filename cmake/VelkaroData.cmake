# velkaro_data(SOURCE DIR OUTPUT DIR WORK DIR DATAGEN TOOL ADVC TOOL PAK TOOL ESPEAK PROGRAM)
#
# Builds the data set from its sources in SOURCE (data/: the picture and
# sound lists, scripts, tables, hand-drawn pictures; docs/data.md) into one
# folder archive per top folder, OUTPUT/<folder>.pak, the folder the game
# runs on. Everything in between goes below WORK: one file per list line
# (lines/), the speech that espeak-ng says (speech/) and the files as the
# game names them (stage/), which `pak pack` packs.
#
# Each list line is a build step of its own: configuring writes every line
# into its own file and rewrites only those that changed, so a changed line
# rebuilds its one picture or sound and the archive that holds it, a changed
# script its one compiled script and archive. Reconfiguring also removes
# staged files and archives whose source has gone.
#
# The tools are targets (or imported executables) for the three programs
# and a path for espeak-ng.

# Writes content to path unless the file already holds exactly that, so
# that an unchanged line keeps its time stamp.
function(_velkaro_write_if_changed path content)
  if(EXISTS ${path})
    file(READ ${path} old)
    if(old STREQUAL content)
      return()
    endif()
  endif()
  file(WRITE ${path} "${content}")
endfunction()

# The lines of a list file less its comments, refusing the characters that
# CMake's lists would take apart.
function(_velkaro_read_list path out)
  if(NOT EXISTS ${path})
    message(FATAL_ERROR "${path} is missing")
  endif()
  file(READ ${path} text)
  string(REGEX REPLACE "(^|\n)[ \t]*#[^\n]*" "\\1" text "${text}") # comments may hold anything
  foreach(character ";" "[" "]")
    string(FIND "${text}" "${character}" at)
    if(NOT at EQUAL -1)
      message(FATAL_ERROR "${path}: the characters ';', '[' and ']' are not allowed in a list")
    endif()
  endforeach()
  string(REPLACE "\r" "" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(${out} "${lines}" PARENT_SCOPE)
endfunction()

function(velkaro_data)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "SOURCE;OUTPUT;WORK;DATAGEN;ADVC;PAK;ESPEAK" "")
  foreach(required SOURCE OUTPUT WORK DATAGEN ADVC PAK ESPEAK)
    if(NOT arg_${required})
      message(FATAL_ERROR "velkaro_data: ${required} is missing")
    endif()
  endforeach()
  set(source ${arg_SOURCE})
  set(stage ${arg_WORK}/stage)
  set(lines_dir ${arg_WORK}/lines)
  set(speech_dir ${arg_WORK}/speech)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source}/pictures.txt ${source}/sounds.txt)

  set(tops)
  set(expected)

  # Pictures: one datagen call per line.
  _velkaro_read_list(${source}/pictures.txt picture_lines)
  foreach(line IN LISTS picture_lines)
    if(line MATCHES "^[ \t]*(#|$)")
      continue()
    endif()
    if(NOT line MATCHES "^([^ \t]+)")
      continue()
    endif()
    set(name ${CMAKE_MATCH_1})
    string(REPLACE "\\" "/" relative "${name}")
    if(NOT relative MATCHES "^([^/]+)/.+\\.bmp$")
      message(FATAL_ERROR "${source}/pictures.txt: ${name} is not a .bmp in a folder")
    endif()
    set(top ${CMAKE_MATCH_1})
    set(line_file ${lines_dir}/pictures/${relative}.line)
    _velkaro_write_if_changed(${line_file} "${line}\n")
    set(depends ${line_file} ${arg_DATAGEN})
    if(line MATCHES "^[^ \t]+[ \t]+[^ \t]+[ \t]+[^ \t]+[ \t]+[^ \t]+[ \t]+png(:[a-z]+)?[ \t]")
      string(REGEX REPLACE "\\.bmp$" ".png" drawn "${relative}")
      list(APPEND depends ${source}/${drawn})
    endif()
    add_custom_command(OUTPUT ${stage}/${relative}
      COMMAND ${arg_DATAGEN} picture ${line_file} ${source} ${stage}
      DEPENDS ${depends}
      COMMENT "Drawing ${name}"
      VERBATIM)
    string(REGEX REPLACE "\\.bmp$" ".alp" alpha "${relative}")
    list(APPEND expected ${relative} ${alpha})
    list(APPEND outputs_${top} ${stage}/${relative})
    list(APPEND tops ${top})
  endforeach()

  # Sounds: speakers first, then one datagen call per sound; a voice's
  # reading goes to espeak-ng, whose speech datagen encodes.
  _velkaro_read_list(${source}/sounds.txt sound_lines)
  foreach(line IN LISTS sound_lines)
    if(line MATCHES "^speaker[ \t]+([a-z]+)(.*)$")
      set(speaker ${CMAKE_MATCH_1})
      set(settings "${CMAKE_MATCH_2}")
      set(voice ja)
      set(args)
      if(settings MATCHES "variant=([A-Za-z0-9]+)")
        set(voice ja+${CMAKE_MATCH_1})
      endif()
      if(settings MATCHES "pitch=([0-9]+)")
        list(APPEND args -p ${CMAKE_MATCH_1})
      endif()
      if(settings MATCHES "speed=([0-9]+)")
        list(APPEND args -s ${CMAKE_MATCH_1})
      endif()
      set(speaker_${speaker} -v ${voice} ${args})
    endif()
  endforeach()
  foreach(line IN LISTS sound_lines)
    if(line MATCHES "^[ \t]*(#|$)" OR line MATCHES "^speaker[ \t]")
      continue()
    endif()
    if(NOT line MATCHES "^([^ \t]+)")
      continue()
    endif()
    set(name ${CMAKE_MATCH_1})
    string(REPLACE "\\" "/" relative "${name}")
    if(NOT relative MATCHES "^([^/]+)/.+\\.(ogg|wav)$")
      message(FATAL_ERROR "${source}/sounds.txt: ${name} is not a .ogg or .wav in a folder")
    endif()
    set(top ${CMAKE_MATCH_1})
    set(line_file ${lines_dir}/sounds/${relative}.line)
    _velkaro_write_if_changed(${line_file} "${line}\n")
    set(speech)
    if(line MATCHES "^[^ \t]+[ \t]+-[ \t]+voice[ \t]+([a-z]+)[ \t]+(.+)$")
      set(speaker ${CMAKE_MATCH_1})
      set(reading "${CMAKE_MATCH_2}")
      if(NOT DEFINED speaker_${speaker})
        message(FATAL_ERROR "${source}/sounds.txt: no speaker line for ${speaker}")
      endif()
      set(reading_file ${lines_dir}/readings/${relative}.txt)
      _velkaro_write_if_changed(${reading_file} "${reading}\n")
      set(speech ${speech_dir}/${relative}.wav)
      add_custom_command(OUTPUT ${speech}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${speech_dir}
        COMMAND ${arg_ESPEAK} ${speaker_${speaker}} -b 1 -f ${reading_file} -w ${speech}
        DEPENDS ${reading_file}
        COMMENT "Speaking ${name}"
        VERBATIM)
      get_filename_component(speech_folder ${speech} DIRECTORY)
      file(MAKE_DIRECTORY ${speech_folder})
    endif()
    add_custom_command(OUTPUT ${stage}/${relative}
      COMMAND ${arg_DATAGEN} sound ${line_file} ${stage} ${speech}
      DEPENDS ${line_file} ${speech} ${arg_DATAGEN}
      COMMENT "Making ${name}"
      VERBATIM)
    list(APPEND expected ${relative})
    list(APPEND outputs_${top} ${stage}/${relative})
    list(APPEND tops ${top})
  endforeach()

  # Files below the top folders of the source: scripts (.adv) compiled by
  # advc into the ".txt" the game names, hand-drawn pictures (.png) left to
  # datagen, everything else (the tables) copied as it is.
  file(GLOB_RECURSE files CONFIGURE_DEPENDS RELATIVE ${source} ${source}/*/*)
  foreach(relative IN LISTS files)
    if(relative MATCHES "\\.png$")
      continue()
    endif()
    string(REGEX MATCH "^[^/]+" top "${relative}")
    if(relative MATCHES "\\.adv$")
      string(REGEX REPLACE "\\.adv$" ".txt" target "${relative}")
      add_custom_command(OUTPUT ${stage}/${target}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${stage}/${top}
        COMMAND ${arg_ADVC} ${source}/${relative} -o ${stage}/${target}
        DEPENDS ${source}/${relative} ${arg_ADVC}
        COMMENT "Compiling ${relative}"
        VERBATIM)
    else()
      set(target ${relative})
      add_custom_command(OUTPUT ${stage}/${target}
        COMMAND ${CMAKE_COMMAND} -E copy ${source}/${relative} ${stage}/${target}
        DEPENDS ${source}/${relative}
        COMMENT "Copying ${relative}"
        VERBATIM)
    endif()
    get_filename_component(folder ${stage}/${target} DIRECTORY)
    file(MAKE_DIRECTORY ${folder})
    list(APPEND expected ${target})
    list(APPEND outputs_${top} ${stage}/${target})
    list(APPEND tops ${top})
  endforeach()

  # Staged files and archives that no source stands for any more go.
  file(GLOB_RECURSE staged RELATIVE ${stage} ${stage}/*)
  foreach(relative IN LISTS staged)
    if(NOT relative IN_LIST expected)
      file(REMOVE ${stage}/${relative})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES tops)
  file(GLOB archives RELATIVE ${arg_OUTPUT} ${arg_OUTPUT}/*.pak)
  foreach(archive IN LISTS archives)
    string(REGEX REPLACE "\\.pak$" "" top "${archive}")
    if(NOT top IN_LIST tops)
      file(REMOVE ${arg_OUTPUT}/${archive})
    endif()
  endforeach()

  # One archive per top folder. Its manifest changes when a file joins or
  # leaves the folder, which its time stamps alone would not show.
  set(archives)
  foreach(top IN LISTS tops)
    list(SORT outputs_${top})
    string(REPLACE ";" "\n" manifest "${outputs_${top}}")
    set(manifest_file ${arg_WORK}/manifests/${top}.txt)
    _velkaro_write_if_changed(${manifest_file} "${manifest}\n")
    add_custom_command(OUTPUT ${arg_OUTPUT}/${top}.pak
      COMMAND ${CMAKE_COMMAND} -E make_directory ${arg_OUTPUT}
      COMMAND ${arg_PAK} pack ${arg_OUTPUT}/${top}.pak ${stage}/${top}
      DEPENDS ${outputs_${top}} ${manifest_file} ${arg_PAK}
      COMMENT "Packing ${top}.pak"
      VERBATIM)
    list(APPEND archives ${arg_OUTPUT}/${top}.pak)
  endforeach()

  add_custom_command(OUTPUT ${arg_WORK}/lists.checked
    COMMAND ${arg_DATAGEN} check ${source}/pictures.txt ${source}/sounds.txt
    COMMAND ${CMAKE_COMMAND} -E touch ${arg_WORK}/lists.checked
    DEPENDS ${source}/pictures.txt ${source}/sounds.txt ${arg_DATAGEN}
    COMMENT "Checking the picture and sound lists"
    VERBATIM)
  add_custom_target(data ALL DEPENDS ${arg_WORK}/lists.checked ${archives})
endfunction()
