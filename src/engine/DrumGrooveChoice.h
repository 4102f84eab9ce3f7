#pragma once

#include <theory/theory.h>

#include <vector>

/** Which groove the drummer plays: the style-name rules, the "drumStyle" choice and the fit to the meter. */
namespace drums
{
    /** The groove index the style-name rules give for a style name (case-sensitive "contains" tests) in a meter;
        a bar of three quarter notes plays "6/8", "Джаз-вальс" or "Вальс", any other bar the name's own groove,
        "Поп" when no rule matches. [any thread] Allocation-free. */
    int grooveForStyle (const juce::String& styleName, double barLength, double beatLength) noexcept;

    /** What the style-name rules give for one style in each meter family, worked out once per style. */
    struct StyleGrooves
    {
        int simpleTriple = 0;   // a bar of 3 quarter notes in simple time
        int compoundTriple = 0; // a bar of 3 quarter notes in compound time
        int otherBars = 0;      // any other bar
    };

    /** The rules' results for a style name in every meter family. [any thread] Allocation-free. */
    StyleGrooves styleGroovesFor (const juce::String& styleName) noexcept;

    /** The family's groove index. [any thread] */
    int grooveIn (const StyleGrooves&, double barLength, double beatLength) noexcept;

    /** [any thread] The rules' results for every built-in style, in catalogue order. Built on the first call. */
    const std::vector<StyleGrooves>& builtInStyleGrooves();

    /** The groove the drummer plays: "drumStyle" 0 follows the style (from the built-in table when the style is a
        built-in one), k >= 1 plays groove k - 1 (at most the last); then a groove that does not suit the meter is
        replaced (styles::grooveForMeter). [audio thread] Allocation-free once the catalogues exist. */
    const styles::Groove& grooveToPlay (int drumStyle, const styles::Style& style, double barLength,
                                        double beatLength) noexcept;
}
