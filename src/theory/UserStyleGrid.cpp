/*
 * Sizes the style grid and converts it to and from its JSON text. fromJson sizes a fresh grid
 * before filling it, so rows missing from the text stay silent. In the text a negative length
 * marks a soft hit, and toJson and fromJson must agree on that. The file functions share one
 * description of folder, default name and extension.
 */
#include "UserStyleGrid.h"

#include "JsonLine.h"
#include "JsonNumber.h"
#include "UserFiles.h"
#include "JsonParse.h"

#include <algorithm>

namespace userstyle
{
    namespace
    {
        constexpr theory::UserFileKind styleFiles { "Styles", "Style", ".qvstyle" };

        // Where row i of a file of the older layout (version below 2) goes: one chord row, then bass root,
        // fifth and octave.
        constexpr int version1Rows[] = { 0, 8, 7, 6 };

        size_t index (int i) noexcept
        {
            return static_cast<size_t> (i);
        }
    }

    void Grid::resize (int newBars)
    {
        bars = newBars >= 2 ? 2 : 1;
        const auto total = numSteps();

        for (auto& row : rows)
        {
            // A copy is needed because assign overwrites the row being read.
            const auto old = row;
            const auto oldLength = old.size();
            row.assign (index (total), 0);

            // The modulo repeats the old row: growing from 16 to 32 steps puts the hit of step 0
            // at step 16 too. Shrinking to 16 cuts a hit of 6 at step 14 to 2. An empty row stays
            // silent.
            for (int j = 0; j < total && oldLength > 0; ++j)
                row[index (j)] = std::min (old[index (j) % oldLength], total - j);
        }

        for (auto& flags : soft)
            flags.resize (index (total), false);
    }

    bool fromJson (const juce::String& text, Grid& grid)
    {
        const auto root = theory::parseJson (text);
        const auto* rowList = root.getProperty ("rows", {}).getArray();

        if (! root.isObject() || rowList == nullptr)
            return false;

        Grid read;
        read.name = root.getProperty ("name", {}).toString();
        read.resize (theory::jsonInt (root.getProperty ("bars", {})));

        const auto version = theory::jsonInt (root.getProperty ("version", {}));
        // The older layout has four rows, so further ones are ignored and version1Rows is not read
        // past its end.
        const auto limit = version >= 2 ? Grid::numRows : static_cast<int> (std::size (version1Rows));
        const auto total = read.numSteps();

        for (int i = 0; i < std::min (rowList->size(), limit); ++i)
        {
            const auto* entries = rowList->getReference (i).getArray();

            if (entries == nullptr)
                continue;

            // In an older file, row 1 goes to grid row 8.
            const auto r = index (version >= 2 ? i : version1Rows[i]);

            for (int j = 0; j < std::min (entries->size(), total); ++j)
            {
                const auto v = theory::jsonInt (entries->getReference (j));
                // In 16 steps, -5 at step 13 becomes a soft hit of length 3.
                read.rows[r][index (j)] = std::min (theory::magnitude (v), total - j);
                read.soft[r][index (j)] = v < 0;
            }
        }

        grid = std::move (read);
        return true;
    }

    juce::String toJson (const Grid& grid)
    {
        std::vector<std::vector<int>> stored (grid.rows.begin(), grid.rows.end());

        for (size_t r = 0; r < stored.size(); ++r)
            for (size_t j = 0; j < stored[r].size(); ++j)
                if (j < grid.soft[r].size() && grid.soft[r][j])
                    stored[r][j] = -stored[r][j];

        // The version must stay at 2 or above: below that, fromJson would take only four rows and
        // remap them.
        return theory::JsonLine()
            .member ("version", 2)
            .member ("name", grid.name)
            .member ("bars", grid.bars)
            .member ("rows", stored)
            .toString();
    }

    juce::File stylesFolder()
    {
        return theory::userFolder (styleFiles);
    }

    juce::File filePath (const juce::String& name)
    {
        return theory::userFilePath (styleFiles, name);
    }

    juce::File savedStyleFile (const juce::String& name)
    {
        return theory::findUserFile (styleFiles, name);
    }

    juce::File saveStyle (const Grid& grid)
    {
        return theory::saveUserFile (styleFiles, grid.name, toJson (grid));
    }
}
