/*
 * Pins down the contents of synth::instruments, which is addressed by row number. Selected rows
 * are compared field by field with literal values, and then the whole table is checked for ranges,
 * unique names and prefixes, and which rows are sampled. The preset test ties analog and FM preset
 * numbers to their rows, so moving a row or a preset without its partner fails. The last test
 * covers lookups with numbers outside the table.
 */
#include <sound/sound.h>

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace
{
    // The expected contents of one row. A null prefix means that the row must not be sampled, and
    // a preset of -1 that it has none.
    struct RowCase
    {
        int row;
        const char* name;
        const char* prefix;
        int engine;
        bool sustain;
        float release;
        int lowNote;
        int noteCount;
        int layers;
        float gainFactor;
        int preset;
    };

    const RowCase rowCases[] = {
        { 0, "Рояль", "salamander", 0, false, 0.4f, 21, 30, 3, 1.0f, -1 },
        { 3, "Rhodes", "rhodes2", 1, false, 0.35f, 24, 25, 3, 1.5f, -1 },
        { 4, "Wurlitzer", nullptr, 7, false, 0.3f, 24, 25, 1, 1.0f, -1 },
        { 15, "Тёплый пэд", "pad_2_warm", 2, true, 0.9f, 24, 25, 1, 1.0f, -1 },
        { 26, "Винтаж: пэд CS-80", nullptr, 8, false, 1.8f, 24, 25, 1, 1.0f, 13 },
        { 34, "Винтаж: хаус-орган M1", nullptr, 9, false, 0.09f, 24, 25, 1, 1.0f, 2 },
        { 40, "Винтаж: свип Oxygène", nullptr, 8, false, 1.6f, 24, 25, 1, 1.0f, 12 },
        { 44, "Скрипка соло", "violin_solo", 3, true, 0.35f, 54, 15, 2, 1.0f, -1 },
        { 49, "Электрогитара: перегруз", "eguitar_drive", 5, false, 0.25f, 24, 25, 2, 0.8f, -1 },
        { 58, "Валторна", "brass_horn", 3, true, 0.35f, 32, 16, 2, 0.62f, -1 },
        { 61, "Альт-саксофон", "sax_alto", 3, true, 0.25f, 48, 12, 2, 1.0f, -1 },
    };
}

TEST (InstrumentTable, RowsHoldTheirListedValues)
{
    for (const auto& c : rowCases)
    {
        SCOPED_TRACE (c.row);
        const auto& r = synth::instruments[(size_t) c.row];
        EXPECT_EQ (synth::instrumentName (c.row), juce::String::fromUTF8 (c.name));
        EXPECT_EQ (r.isSampled(), c.prefix != nullptr);
        // The expectation above records a mismatch but does not stop the test, so the prefixes are
        // compared only when both sides have one.
        if (c.prefix != nullptr && r.prefix != nullptr)
        {
            EXPECT_STREQ (r.prefix, c.prefix);
        }
        EXPECT_EQ (r.engine, c.engine);
        EXPECT_EQ (r.sustain, c.sustain);
        EXPECT_FLOAT_EQ (r.release, c.release);
        EXPECT_EQ (r.lowNote, c.lowNote);
        EXPECT_EQ (r.noteCount, c.noteCount);
        EXPECT_EQ (r.layers, c.layers);
        EXPECT_FLOAT_EQ (r.gainFactor, c.gainFactor);
        EXPECT_EQ (r.preset, c.preset);
    }
}

TEST (InstrumentTable, OnlyTheWurlitzerAndTheSynthRowsAreUnsampled)
{
    for (int row = 0; row < synth::instrumentCount; ++row)
    {
        SCOPED_TRACE (row);
        // Row 4 and the 24 rows from 17 to 40. Inserting a row ahead of these shifts them and
        // fails here.
        const bool synthesised = row == 4 || (row >= 17 && row <= 40);
        EXPECT_EQ (synth::instruments[(size_t) row].isSampled(), ! synthesised);
    }
}

TEST (InstrumentTable, EveryRowIsUsableByTheVoicesAndTheLoader)
{
    // insert() returns false in second when the value is already present, which is how duplicates
    // are found. Prefixes are collected from sampled rows only, because a std::string cannot be
    // built from a null pointer.
    std::set<std::string> names, prefixes;

    for (int row = 0; row < synth::instrumentCount; ++row)
    {
        SCOPED_TRACE (row);
        const auto& r = synth::instruments[(size_t) row];
        EXPECT_GE (r.engine, 0);
        EXPECT_LE (r.engine, 9);
        EXPECT_GE (r.layers, 1);
        EXPECT_LE (r.layers, 3);
        EXPECT_GE (r.noteCount, 1);
        EXPECT_LE (r.noteCount, 32);
        EXPECT_GT (r.release, 0.0f);
        EXPECT_TRUE (names.insert (r.name).second) << "duplicate name";
        EXPECT_TRUE (juce::String::fromUTF8 (r.name).isNotEmpty());

        if (r.isSampled())
        {
            EXPECT_TRUE (prefixes.insert (r.prefix).second) << "duplicate prefix";
        }
    }
}

TEST (InstrumentTable, PresetRowsMatchTheEnginePresetLists)
{
    // Analog preset n is played by this row, FM preset n by that one; every other row has no preset.
    const int analogRows[14] = { 24, 25, 27, 28, 29, 30, 36, 37, 38, 39, 31, 35, 40, 26 };
    // In both arrays the index is the preset and the value its row. The analog rows are not in
    // ascending order: preset 10 is row 31 and preset 13 is row 26.
    const int fmRows[3] = { 32, 33, 34 };
    int presetRows = 0;

    for (int preset = 0; preset < 14; ++preset)
    {
        const auto& r = synth::instruments[(size_t) analogRows[preset]];
        EXPECT_EQ (r.engine, 8) << "preset " << preset;
        EXPECT_EQ (r.preset, preset);
    }

    for (int preset = 0; preset < 3; ++preset)
    {
        const auto& r = synth::instruments[(size_t) fmRows[preset]];
        EXPECT_EQ (r.engine, 9) << "preset " << preset;
        EXPECT_EQ (r.preset, preset);
    }

    // The loops above have confirmed 14 + 3 different rows, 24 to 40. A total of 17 therefore
    // proves that no further row carries a preset.
    for (const auto& r : synth::instruments)
        if (r.preset >= 0)
            ++presetRows;

    EXPECT_EQ (presetRows, 17);
}

TEST (InstrumentTable, RowLookupClampsOutOfRangeNumbers)
{
    // Comparing addresses requires the lookup to return the table's own element, not a copy.
    // Numbers below zero give the first row and numbers past the end the last.
    EXPECT_EQ (&synth::instrumentRow (-5), &synth::instruments.front());
    EXPECT_EQ (&synth::instrumentRow (62), &synth::instruments.back());
    EXPECT_EQ (&synth::instrumentRow (1000), &synth::instruments.back());
    // The name lookup clamps in the same way, so -1 yields the name of row 0.
    EXPECT_EQ (synth::instrumentName (-1), juce::String::fromUTF8 ("Рояль"));
}
