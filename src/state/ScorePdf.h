#pragma once

#include <juce_core/juce_core.h>

/** The one-page score document: PDF 1.4 written object by object around one JPEG image on an A4 landscape
    page (842 × 595 points). */
namespace scoreexport
{
    /** Where the image sits on the page, in points: scaled to the largest size inside 28-point margins,
        centred left to right, its top edge 28 points below the top of the page. */
    struct PdfPlacement
    {
        double width = 0.0, height = 0.0, x = 0.0, y = 0.0;
    };

    /** The placement of an image of imageWidth × imageHeight pixels (both above 0). */
    PdfPlacement pdfPlacement (int imageWidth, int imageHeight);

    /** A number with two decimals and a point, whatever the process locale: 151.5 → "151.50". */
    juce::String formatPdfNumber (double value);

    /** The page's drawing content: "q w 0 0 h x y cm /Im0 Do Q". */
    juce::String pdfContentStream (int imageWidth, int imageHeight);

    /** The whole document around the JPEG bytes of an image of imageWidth × imageHeight pixels; empty when
        the JPEG is empty or a size is not above 0. */
    juce::MemoryBlock makeScorePdf (const juce::MemoryBlock& jpeg, int imageWidth, int imageHeight);
}
