# The music font, Bravura (SIL Open Font License 1.1), embedded as binary data "Bravura_otf". Debian does not
# package it: scripts/fetch-music-font (run by scripts/deps) takes it from npm into the user cache. Configuring
# never downloads; it only looks there.
set (QUORVELLE_MUSIC_FONT_CACHE "$ENV{HOME}/.cache/quorvelle/fonts/bravura-1.0.2")

if (DEFINED ENV{QUORVELLE_FONT_CACHE})
    set (QUORVELLE_MUSIC_FONT_CACHE "$ENV{QUORVELLE_FONT_CACHE}")
elseif (DEFINED ENV{XDG_CACHE_HOME})
    set (QUORVELLE_MUSIC_FONT_CACHE "$ENV{XDG_CACHE_HOME}/quorvelle/fonts/bravura-1.0.2")
endif()

set (QUORVELLE_MUSIC_FONT "${QUORVELLE_MUSIC_FONT_CACHE}/Bravura.otf" CACHE FILEPATH "The Bravura.otf music font to embed")

if (NOT EXISTS "${QUORVELLE_MUSIC_FONT}")
    message (FATAL_ERROR "The music font is missing: ${QUORVELLE_MUSIC_FONT}\n"
                         "Run scripts/fetch-music-font (scripts/deps runs it) or set QUORVELLE_MUSIC_FONT.")
endif()

get_filename_component (QUORVELLE_MUSIC_FONT_DIR "${QUORVELLE_MUSIC_FONT}" DIRECTORY)

if (NOT EXISTS "${QUORVELLE_MUSIC_FONT_DIR}/OFL.txt")
    message (FATAL_ERROR "The music font's licence is missing: ${QUORVELLE_MUSIC_FONT_DIR}/OFL.txt\n"
                         "Run scripts/fetch-music-font (scripts/deps runs it).")
endif()

# Resource names come from file names, so the copies in the build tree are always "Bravura.otf" ("Bravura_otf")
# and "OFL.txt" ("OFL_txt"): the licence travels with the font.
set (QUORVELLE_MUSIC_FONT_COPY "${CMAKE_BINARY_DIR}/musicfont/Bravura.otf")
set (QUORVELLE_MUSIC_FONT_LICENCE_COPY "${CMAKE_BINARY_DIR}/musicfont/OFL.txt")
configure_file ("${QUORVELLE_MUSIC_FONT}" "${QUORVELLE_MUSIC_FONT_COPY}" COPYONLY)
configure_file ("${QUORVELLE_MUSIC_FONT_DIR}/OFL.txt" "${QUORVELLE_MUSIC_FONT_LICENCE_COPY}" COPYONLY)

juce_add_binary_data (QuorvelleMusicFont
    HEADER_NAME MusicFontData.h
    NAMESPACE MusicFontData
    SOURCES "${QUORVELLE_MUSIC_FONT_COPY}" "${QUORVELLE_MUSIC_FONT_LICENCE_COPY}")
set_target_properties (QuorvelleMusicFont PROPERTIES POSITION_INDEPENDENT_CODE ON)
target_link_libraries (Quorvelle PRIVATE QuorvelleMusicFont)
