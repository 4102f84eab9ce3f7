#pragma once

#include "ScoreHeader.h"
#include "ScoreLine.h"
#include "StaffEngraver.h"

#include <cstdint>

namespace notation
{
    /** What the line layout reads of the score. */
    struct ScoreLayoutInput
    {
        const std::vector<StaffVoice>* voices = nullptr;
        ScoreTicks ticks;
        float s = 9.0f;
        ScoreHeader header;
        float rightEdge = 0.0f;                 // view width - 14
        bool piano = true;
        bool exportMode = false;
        const SpellContext* spell = nullptr;    // chord spans, key alterations and prefer flats
        const GlyphMetrics* glyphs = nullptr;
    };

    /** The lines of the score and the height of them all. */
    struct ScoreLayoutResult
    {
        std::vector<ScoreLine> lines;
        float contentHeight = 0.0f;
    };

    /** Breaks the bars into lines that fill the width, evens them out, places every column and measures each
        line's height with a dry run of the engraver. */
    ScoreLayoutResult layoutScore (const ScoreLayoutInput& input);

    /** The staff context the engraver needs for one line whose upper staff's top line is at staffTop. */
    StaffContext lineStaffContext (const ScoreLayoutInput& input, const ScoreLine& line, float staffTop, bool lastLine);

    /** The items of a voice that start on the line. */
    std::vector<Notated> lineItems (const StaffVoice& voice, const ScoreLine& line, const ScoreTicks& ticks);

    //==============================================================================
    /** What the cached layout depends on: everything but the play position, scrolling and the clock. */
    struct LayoutSignatureInput
    {
        bool exportMode = false;
        int scoreMode = 0;              // 0 piano, 1 and above the guitar modes
        std::uint64_t tabKey = 0;
        int modeParameter = 0;
        int keyParameter = 0;
        std::uint64_t noteSignature = 0;
        int width = 0;
        int ticksPerBar = 96;
        int totalTicks = 0;
    };

    std::uint64_t layoutSignature (const LayoutSignatureInput& input) noexcept;

    /** Change detector of a list of display notes (start and end in bars, pitch, part and melody flags). */
    template <typename DisplayNote>
    std::uint64_t noteSignature (const std::vector<DisplayNote>& notes) noexcept
    {
        constexpr std::uint64_t prime = 1099511628211ull;
        auto h = (std::uint64_t) notes.size() * prime;

        for (const auto& n : notes)
        {
            const auto v = (std::uint64_t) (31 * (std::int64_t) (n.start * 1000.0) + 17 * (std::int64_t) (n.end * 1000.0)
                                            + 7 * (std::int64_t) n.pitch + 3 * (std::int64_t) (n.part != 0)
                                            + 5 * (std::int64_t) (n.melody != 0));
            h = (h ^ v) * prime;
        }

        return h;
    }

    /** The view's layout, rebuilt only when its signature changes. */
    class ScoreLayoutCache
    {
    public:
        /** The layout for the signature, built by build () when the signature differs from the cached one or
            nothing is cached. [message thread] */
        template <typename Build>
        const ScoreLayoutResult& get (std::uint64_t signature, Build&& build)
        {
            if (signature != key || layout.lines.empty())
            {
                key = signature;
                layout = build();
                fresh = true;
                ++builds;
            }

            return layout;
        }

        /** True once after a rebuild: the next scroll jumps instead of gliding. */
        bool takeFresh() noexcept
        {
            const auto wasFresh = fresh;
            fresh = false;
            return wasFresh;
        }

        int buildCount() const noexcept    { return builds; }

    private:
        std::uint64_t key = 0;
        ScoreLayoutResult layout;
        bool fresh = true;
        int builds = 0;
    };
}
