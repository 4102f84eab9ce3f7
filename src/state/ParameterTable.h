/*
 * Lists the host parameters as macros that take another macro X and expand it once per row, so the
 * including code decides what a row becomes. ParameterIds.h makes a string constant and a default
 * constant from it, and ParameterIds.cpp makes a table entry. The first field serves as both C++
 * name and saved identifier, so renaming it stops older states from matching that parameter.
 * Choice rows carry 0, 0 as their range because the length of the list sets it, and their default
 * is a row index.
 */
#pragma once

// The host parameters, once: identifier, kind, choice list, integer range, default and the Russian source name,
// in layout order. The identifiers and defaults (ParameterIds), the layout, the processor's value pointers and
// the per-block values are all made from these rows, so a parameter or its default is written here only.
// The eight per-part routing parameters follow these rows in the layout, then QUORVELLE_TRAILING_PARAMETERS.
// A row is X (identifier, kind, choices, minimum, maximum, default, source name).

#define QUORVELLE_LEADING_PARAMETERS(X) \
    X (key,            choice,  keys,           0,  0,      0.0f,   "Тональность") \
    X (mode,           choice,  modes,          0,  0,      0.0f,   "Лад") \
    X (style,          choice,  styles,         0,  0,      9.0f,   "Стиль") \
    X (octave,         choice,  octaves,        0,  0,      2.0f,   "Октава") \
    X (timeSig,        choice,  timeSignatures, 0,  0,      0.0f,   "Размер") \
    X (velocity,       integer, none,           0,  127,    90.0f,  "Громкость аккордов") \
    X (bassVelocity,   integer, none,           0,  127,    90.0f,  "Громкость баса") \
    X (melody,         choice,  liveInputModes, 0,  0,      1.0f,   "Мелодия") \
    X (voiceLead,      toggle,  none,           0,  1,      1.0f,   "Плавное голосоведение") \
    X (sync,           toggle,  none,           0,  1,      1.0f,   "Играть с транспортом DAW") \
    X (chordsOn,       toggle,  none,           0,  1,      1.0f,   "Цепочка звучит") \
    X (chordSound,     choice,  sounds,         0,  0,      0.0f,   "Звук аккордов") \
    X (melodySound,    choice,  sounds,         0,  0,      2.0f,   "Звук мелодии") \
    X (bassSound,      choice,  bassSounds,     0,  0,      0.0f,   "Звук баса") \
    X (bassStyle,      choice,  bassRhythms,    0,  0,      0.0f,   "Рисунок баса") \
    X (recordChords,   toggle,  none,           0,  1,      1.0f,   "Записывать аккорды в DAW") \
    X (recordMelody,   toggle,  none,           0,  1,      1.0f,   "Записывать мелодию в DAW") \
    X (autoMelody,     toggle,  none,           0,  1,      0.0f,   "Сочинять мелодию") \
    X (tempo,          integer, none,           40, 240,    120.0f, "Темп (без DAW)") \
    X (melIntensity,   level,   none,           0,  1,      0.5f,   "Интенсивность") \
    X (melComplexity,  level,   none,           0,  1,      0.35f,  "Сложность") \
    X (melSeed,        integer, none,           1,  100000, 1.0f,   "Вариант мелодии") \
    X (melRhythm,      choice,  melodyRhythms,  0,  0,      0.0f,   "Ритм мелодии") \
    X (voicing,        choice,  voicings,       0,  0,      0.0f,   "Расположение аккорда") \
    X (underMelody,    toggle,  none,           0,  1,      0.0f,   "Аккорд под мелодией") \
    X (drumsOn,        toggle,  none,           0,  1,      0.0f,   "Ударные") \
    X (drumKit,        choice,  drumKits,       0,  0,      3.0f,   "Набор ударных") \
    X (drumStyle,      choice,  drumStyles,     0,  0,      0.0f,   "Ритм ударных") \
    X (drumComplexity, level,   none,           0,  1,      0.4f,   "Сложность ударных") \
    X (drumVolume,     level,   none,           0,  1,      0.75f,  "Громкость ударных") \
    X (chordLo,        integer, none,           24, 108,    53.0f,  "Аккорды: нижняя нота") \
    X (chordHi,        integer, none,           24, 108,    77.0f,  "Аккорды: верхняя нота") \
    X (bassLo,         integer, none,           24, 108,    31.0f,  "Бас: нижняя нота") \
    X (bassHi,         integer, none,           24, 108,    55.0f,  "Бас: верхняя нота") \
    X (melLo,          integer, none,           24, 108,    55.0f,  "Мелодия: нижняя нота") \
    X (melHi,          integer, none,           24, 108,    84.0f,  "Мелодия: верхняя нота") \
    X (melodyVolume,   level,   none,           0,  1,      0.8f,   "Громкость мелодии") \
    X (reverb,         level,   none,           0,  1,      0.25f,  "Реверб") \
    X (swing,          level,   none,           0,  1,      0.0f,   "Свинг") \
    X (humanize,       level,   none,           0,  1,      0.0f,   "Живость (время)") \
    X (midiOut,        choice,  midiOutModes,   0,  0,      0.0f,   "MIDI-выход") \
    X (recordBass,     toggle,  none,           0,  1,      1.0f,   "Записывать бас в DAW") \
    X (humanizeVel,    level,   none,           0,  1,      0.0f,   "Разброс силы") \
    X (whiteChords,    toggle,  none,           0,  1,      0.0f,   "Аккорды на белых клавишах") \
    X (whiteChordsAdd, toggle,  none,           0,  1,      0.0f,   "…и добавлять в цепочку")

// Kept apart from the leading rows because the routing parameters, which come from a loop over the
// parts, sit between the two runs. With 45 leading rows and 8 routing parameters, dawBars lands at
// index 53. A row added at the end here leaves the earlier positions alone, while one added to the
// leading rows shifts the routing parameters and everything after them. In both cases
// numParameters must grow by one, or the size assertion in buildAll fails.
#define QUORVELLE_TRAILING_PARAMETERS(X) \
    X (dawBars, toggle, none, 0, 1, 1.0f, "Цепочка по тактам проекта")

// Serves expansions where position does not matter, such as the identifier and default constants.
// The routing parameters are absent, so it yields 46 entries and not 54, and counting through it
// does not give positions in the list from all(): dawBars is entry 45 here, counted from 0, but 53
// there. Code that needs the routing identifiers gets them from midiOutId and midiChannelId.
#define QUORVELLE_PARAMETERS(X) QUORVELLE_LEADING_PARAMETERS (X) QUORVELLE_TRAILING_PARAMETERS (X)
