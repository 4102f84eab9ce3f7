/*
 * Builds a complete PDF in memory around JPEG bytes that are already encoded. makeScorePdf writes
 * the numbered objects in sequence, notes the byte position of each, and then writes the
 * cross-reference table from those positions. pdfPlacement and pdfContentStream supply the drawing
 * commands for the page. Any change to the text before an object moves its offset, so positions
 * are taken from the stream and never computed by hand.
 */
#include "ScorePdf.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace scoreexport
{
    namespace
    {
        constexpr double pageWidth = 842.0;
        constexpr double pageHeight = 595.0;
        constexpr double margin = 28.0;

        void writeText (juce::MemoryOutputStream& out, const juce::String& text)
        {
            // The length is counted in bytes, without the terminating zero, which must not end up
            // in the document.
            out.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
        }
    }

    PdfPlacement pdfPlacement (int imageWidth, int imageHeight)
    {
        // The smaller ratio keeps both sides inside the margins. An image of 1572 × 539 has ratios
        // 0.5 and 1, so it is drawn 786 × 269.5 at x 28, y 297.5.
        const auto scale = std::min ((pageWidth - 2.0 * margin) / imageWidth, (pageHeight - 2.0 * margin) / imageHeight);

        PdfPlacement placement;
        placement.width = imageWidth * scale;
        placement.height = imageHeight * scale;
        placement.x = (pageWidth - placement.width) / 2.0;
        // PDF measures y upwards from the bottom of the page, so the top margin and the image
        // height are both subtracted.
        placement.y = pageHeight - margin - placement.height;
        return placement;
    }

    juce::String formatPdfNumber (double value)
    {
        if (! std::isfinite (value))
            return "0.00";

        // Rounding to whole hundredths first lets a carry reach the integer part: 1.999 becomes
        // 200 and prints as "2.00". A value such as -0.004 rounds to 0 and loses its minus sign.
        const auto hundredths = std::llround (std::abs (value) * 100.0);
        const auto fraction = static_cast<int> (hundredths % 100);

        return juce::String (value < 0.0 && hundredths != 0 ? "-" : "")
             + juce::String (static_cast<juce::int64> (hundredths / 100)) + "."
             + juce::String (fraction).paddedLeft ('0', 2);
    }

    juce::String pdfContentStream (int imageWidth, int imageHeight)
    {
        const auto placement = pdfPlacement (imageWidth, imageHeight);

        // An image in PDF fills a unit square; this matrix stretches it to width and height and
        // moves it to x, y. The q and Q pair saves and restores the graphics state.
        return "q " + formatPdfNumber (placement.width) + " 0 0 " + formatPdfNumber (placement.height) + " "
             + formatPdfNumber (placement.x) + " " + formatPdfNumber (placement.y) + " cm /Im0 Do Q";
    }

    juce::MemoryBlock makeScorePdf (const juce::MemoryBlock& jpeg, int imageWidth, int imageHeight)
    {
        if (jpeg.isEmpty() || imageWidth <= 0 || imageHeight <= 0)
            return {};

        const auto content = pdfContentStream (imageWidth, imageHeight);

        // An object's number is its index plus one, and the references inside the texts rely on
        // that order. Object 5, the image, is written separately because its data is binary.
        const std::array<juce::String, 4> objects {
            "<< /Type /Catalog /Pages 2 0 R >>",
            "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 842 595] /Resources << /XObject << /Im0 5 0 R >> >> "
            "/Contents 4 0 R >>",
            "<< /Length " + juce::String (static_cast<juce::int64> (content.getNumBytesAsUTF8())) + " >>\nstream\n" + content + "\nendstream"
        };

        juce::MemoryBlock document;
        juce::MemoryOutputStream out (document, false);
        std::array<juce::int64, 5> offsets {};

        writeText (out, "%PDF-1.4\n");

        for (size_t i = 0; i < objects.size(); ++i)
        {
            // Taken just before the object's number is written, as the table must point at that
            // digit. The first offset is 9, the length of the header line.
            offsets[i] = out.getPosition();
            writeText (out, juce::String (static_cast<int> (i + 1)) + " 0 obj\n" + objects[i] + "\nendobj\n");
        }

        offsets[4] = out.getPosition();
        // DCTDecode lets the JPEG bytes go in unchanged. The Length must equal their exact count,
        // without the line break before endstream.
        writeText (out, "5 0 obj\n<< /Type /XObject /Subtype /Image /Width " + juce::String (imageWidth)
                            + " /Height " + juce::String (imageHeight)
                            + " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /DCTDecode /Length "
                            + juce::String (static_cast<juce::int64> (jpeg.getSize())) + " >>\nstream\n");
        out.write (jpeg.getData(), jpeg.getSize());
        writeText (out, "\nendstream\nendobj\n");

        const auto xref = out.getPosition();
        // Five objects plus the free entry 0 give a count of 6.
        writeText (out, "xref\n0 " + juce::String (static_cast<int> (offsets.size() + 1)) + "\n0000000000 65535 f \n");

        // The format demands entries of exactly 20 bytes, hence the ten padded digits and the
        // space before the line break.
        for (const auto offset : offsets)
            writeText (out, juce::String (offset).paddedLeft ('0', 10) + " 00000 n \n");

        writeText (out, "trailer\n<< /Size " + juce::String (static_cast<int> (offsets.size() + 1))
                            + " /Root 1 0 R >>\nstartxref\n" + juce::String (xref) + "\n%%EOF\n");

        // Trims the block to the written size before it is returned.
        out.flush();
        return document;
    }
}
