/*
 * Holds the constant table of bass rhythms from which the compiled layers and the list of choice
 * names are both made. Each row pairs a pattern word and its step notation with a step length and
 * two overrides, and compileFamily reads the rows in order, once for each meter family. The
 * position of a row is its identity: names, compiled layers and the "bassStyle" value all rely on
 * it. Moving a row or inserting one in the middle would make an existing parameter value play a
 * different rhythm, and a new row also needs numRhythms raised.
 */
#include "BassRhythms.h"

namespace bass
{
    // The two numbers after the pattern set the step length as bars * 4 / steps quarter notes: 1
    // and 16 give 0.25, 1 and 8 give 0.5, 1 and 2 give 2. With 0 and 0 the layer keeps the step
    // length that compileLayer chose. The four string pieces of "Bass octave 3" join into one
    // pattern of 64 steps, 16 quarters long, so the space closing each of the first three must
    // stay or two steps would fuse. A double backslash is a single character of the pattern. Too
    // few rows would still compile, leaving null names and patterns at the end.
    const Rhythm rhythms[numRhythms] = {
        { "None",                 "Базовые",    "none",     "",                                                      0, 0,  -1, -1 },
        { "Once",                 "Базовые",    "once",     "",                                                      0, 0,  -1, -1 },
        { "Whole bar",            "Базовые",    "arpeggio", "xs",                                                    1, 1,  -1, -1 },
        { "Half bar",             "Базовые",    "arpeggio", "xs",                                                    1, 2,  -1, -1 },
        { "Backbeat",             "Пульс",      "backbeat", "",                                                      0, 0,  -1, -1 },
        { "Beat",                 "Пульс",      "beat",     "",                                                      0, 0,  -1, -1 },
        { "Offbeat",              "Пульс",      "offbeat",  "",                                                      0, 0,  -1, -1 },
        { "Tresillo",             "Ритмы",      "arpeggio", "x . . x . . x! .",                                      1, 16,  0, -1 },
        { "Tresillo slow",        "Ритмы",      "arpeggio", "x . . @x . . x! .",                                     1, 8,   0, -1 },
        { "Cinquillo",            "Ритмы",      "arpeggio", "x . x! @x . x! x .",                                    1, 8,   0, -1 },
        { "Habanera",             "Ритмы",      "arpeggio", "x . . x! x . x .",                                      1, 8,   0, -1 },
        { "Son clave 3-2",        "Ритмы",      "arpeggio", "x . . x . . @x . . . x . x . . .",                      1, 16,  0, -1 },
        { "Son clave 2-3",        "Ритмы",      "arpeggio", ". . x . x . . . x . . x . . x .",                       1, 16,  0, -1 },
        { "Bossa Nova clave 3-2", "Ритмы",      "arpeggio", "x . . x . . @x . . . x . . x . .",                      1, 16,  0, -1 },
        { "Bossa Nova clave 2-3", "Ритмы",      "arpeggio", ". . x . . x . . x . . x . . x .",                       1, 16,  0, -1 },
        { "3/16",                 "Ритмы",      "arpeggio", "x . . x . . @x . . x . . x . . x",                      1, 16,  0, -1 },
        { "Bass octave 1",        "Октавы",     "arpeggio", "1 1+",                                                  0, 0,  -1, -1 },
        { "Bass octave 2",        "Октавы",     "arpeggio", "1 . 1+ 1+",                                             1, 16, -1, -1 },
        { "Bass octave 3",        "Октавы",     "arpeggio",
          "1 . 1+ . 1 . 1+ . 1 . 1+ . 1 . 1<+ 1+ "
          "1 . 1+ . 1 . 1+ . 1 . 1+ . 1 . 1<+ 1+ "
          "1 . 1+ . 1 . 1+ . 1 . 1+ . 1 . 1<+ 1+ "
          "1 . 1+ . 1 . 1+ . 1 . 1+ . 1 . 1>+ 1+",                                                                   1, 16, -1, -1 },
        { "Bass octave 4",        "Октавы",     "arpeggio", "1 1+ 1+ 1 1+ 1+ 1 1+",                                  1, 8,  -1, -1 },
        { "Bass octave 5",        "Октавы",     "arpeggio", "1s . . . . 1+ 1 .",                                     1, 8,  -1, -1 },
        { "Bass 5th up",          "Квинты",     "arpeggio", "1s 1fs#",                                               1, 4,  -1,  0 },
        { "Bass 5th down",        "Квинты",     "arpeggio", "1s 1f-s#",                                              1, 4,  -1,  0 },
        { "Bass 5th pong",        "Квинты",     "arpeggio", "1s 1fs# 1+s# 1fs#",                                     1, 4,  -1,  0 },
        { "Bass 5th tresillo",    "Квинты",     "arpeggio", "1 . . 1f!# . . 1f!# .",                                 1, 16,  0,  0 },
        { "Mod 1",                "Модуляция",  "arpeggio", "0s#(volume=1) 0(volume=0.5)",                           1, 16, -1, -1 },
        { "Mod 2",                "Модуляция",  "arpeggio", "0s#(volume=1) 0(volume=0.5)",                           1, 32, -1, -1 },
        { "Mod 3",                "Модуляция",  "arpeggio", "0s#(volume=0.5) 0(volume=0) 0(volume=1) 0(volume=0)",   1, 16, -1, -1 },
        { "Bass boogie 1",        "Буги",       "arpeggio", "1 1 1>> 1>> 1>>>> 1>>>> 1>>>>> 1>>>>",                  1, 8,   1,  0 },
        { "Bass boogie 2",        "Буги",       "arpeggio", "1 1+ 1>> 1+ 1>>>> 1+ 1>>>>> 1>>>>",                     1, 8,   1,  0 },
        { "Bass boogie 3",        "Буги",       "arpeggio", "11f 11f 11f> 11f>",                                     1, 8,   1,  0 },
        { "Bass boogie 4",        "Буги",       "arpeggio", "11f 11f 1>>\\ 1>>",                                     1, 8,   1,  0 },
        { "Bass boogie 5",        "Буги",       "arpeggio", "1 1 1>>\\ 1>> 1>>>> 1 1>>>>> 1>>>>",                    1, 8,   1,  0 },
        { "Bass boogie 6",        "Буги",       "arpeggio", "1 1f 11f> 1f 11f>> 1f 11f> 1f",                         1, 8,   1,  0 },
        { "House offbeat",        "Хаус",       "arpeggio", ". 1 . 1 . 1 . 1",                                       1, 8,   0,  0 },
        { "House octave offbeat", "Хаус",       "arpeggio", ". 1 . 1+ . 1 . 1+",                                     1, 8,   0,  0 },
    };
}
