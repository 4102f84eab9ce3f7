/*
 * Checks the PDF writer that puts one JPEG on an A4 landscape page. The first group calls the
 * writer's functions directly and compares placement, number format and the bytes of the document
 * with values worked out by hand. The ScorePdfFile group first saves a real file through
 * exportScore and then hands it to outside PDF tools, and a tool that is not installed skips its
 * test.
 */
#include "ExternalTool.h"
#include "StateTestSupport.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace
{
    std::string asText (const juce::MemoryBlock& block)
    {
        // The size is passed explicitly because JPEG data contains zero bytes, at which a plain C
        // string would end.
        return std::string (static_cast<const char*> (block.getData()), block.getSize());
    }

    /** The PDF writer's output for a synthetic image, and the image's JPEG. */
    struct WrittenPdf
    {
        WrittenPdf (int width, int height)
            : jpeg (scoreexport::encodeJpeg (statetest::makeScoreImage (width, height))),
              document (scoreexport::makeScorePdf (jpeg, width, height)),
              text (asText (document))
        {
        }

        // Members are initialised in the order declared here: the document is built from the JPEG
        // and the text from the document, so the order must stay.
        juce::MemoryBlock jpeg;
        juce::MemoryBlock document;
        std::string text;
    };
}

TEST (ScorePdf, ImageIsPlacedInsideTheMarginsWithTheExampleNumbers)
{
    struct Case { int width, height; double w, h, x, y; const char* content; };
    // The page is 842 x 595 points with margins of 28, leaving 786 x 539. For 4200 x 1000 the
    // width limits: 786 / 4200 gives a height of 187.142857, and y = 595 - 28 - 187.142857 =
    // 379.857143, as PDF measures y from the bottom. The image thus touches the top margin.
    // Sideways it is centred: a width of 53.9 gives x = (842 - 53.9) / 2 = 394.05.
    const Case cases[] = {
        { 1000, 1000, 539.0, 539.0, 151.5, 28.0, "q 539.00 0 0 539.00 151.50 28.00 cm /Im0 Do Q" },
        { 4200, 1000, 786.0, 187.142857, 28.0, 379.857143, "q 786.00 0 0 187.14 28.00 379.86 cm /Im0 Do Q" },
        { 100, 1000, 53.9, 539.0, 394.05, 28.0, "q 53.90 0 0 539.00 394.05 28.00 cm /Im0 Do Q" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height));
        const auto placement = scoreexport::pdfPlacement (c.width, c.height);
        EXPECT_NEAR (placement.width, c.w, 1.0e-6);
        EXPECT_NEAR (placement.height, c.h, 1.0e-6);
        EXPECT_NEAR (placement.x, c.x, 1.0e-6);
        EXPECT_NEAR (placement.y, c.y, 1.0e-6);
        EXPECT_EQ (scoreexport::pdfContentStream (c.width, c.height), c.content);
    }
}

TEST (ScorePdf, NumbersHaveTwoDecimalsAndAPointInEveryLocale)
{
    struct Case { double value; const char* text; };
    const Case cases[] = { { 0.0, "0.00" }, { 28.0, "28.00" }, { 151.5, "151.50" }, { 187.142857, "187.14" },
                           { 379.857143, "379.86" }, { 1234.567, "1234.57" }, { -2.5, "-2.50" }, { 0.004, "0.00" } };

    const auto check = [&cases]
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.text);
            EXPECT_EQ (scoreexport::formatPdfNumber (c.value), c.text);
        }
    };

    // Runs before any locale change, so the numbers are checked even where the test is skipped
    // later.
    check();

    // A null name just queries the locale. The result is copied because a later setlocale call may
    // overwrite the buffer it points to.
    const std::string previous = std::setlocale (LC_NUMERIC, nullptr);

    // Names vary between systems, and setlocale returns null for one that is not installed. The
    // first that works is enough.
    for (const auto* name : { "de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "ru_RU.UTF-8" })
    {
        if (std::setlocale (LC_NUMERIC, name) != nullptr)
        {
            SCOPED_TRACE (name);
            check();
            EXPECT_EQ (scoreexport::pdfContentStream (4200, 1000), "q 786.00 0 0 187.14 28.00 379.86 cm /Im0 Do Q");
            // The locale belongs to the whole process, so it is put back before returning, or
            // later tests would run with a decimal comma.
            std::setlocale (LC_NUMERIC, previous.c_str());
            return;
        }
    }

    GTEST_SKIP() << "no locale with a decimal comma is installed";
}

TEST (ScorePdf, DocumentIsWrittenObjectByObjectWithExactCrossReferences)
{
    const WrittenPdf pdf (1000, 1000);
    ASSERT_FALSE (pdf.jpeg.isEmpty());
    const auto& text = pdf.text;

    // rfind with position 0 can match only at the start, which makes it a "starts with" test.
    ASSERT_EQ (text.rfind ("%PDF-1.4\n", 0), 0u);
    ASSERT_GE (text.size(), 6u);
    EXPECT_EQ (text.substr (text.size() - 6), "%%EOF\n");

    const auto startxref = text.rfind ("startxref\n");
    ASSERT_NE (startxref, std::string::npos);
    // "startxref\n" is 10 characters long, so the number begins right after it, and stoll stops at
    // the line break.
    const auto xref = static_cast<size_t> (std::stoll (text.substr (startxref + 10)));
    // 29 characters: 5 for "xref\n", 4 for "0 6\n" and 20 for the free entry 0. The 6 counts that
    // entry and objects 1 to 5.
    ASSERT_EQ (text.compare (xref, 29, "xref\n0 6\n0000000000 65535 f \n"), 0);

    for (int object = 1; object <= 5; ++object)
    {
        SCOPED_TRACE (object);
        // Entries are exactly 20 bytes and follow 9 bytes of heading, so object 1 starts at xref +
        // 29. The first 10 digits are the byte offset of the object.
        const auto entry = text.substr (xref + 9 + 20 * static_cast<size_t> (object), 20);
        ASSERT_EQ (entry.substr (10), " 00000 n \n");
        const auto offset = static_cast<size_t> (std::stoll (entry.substr (0, 10)));
        const auto header = std::to_string (object) + " 0 obj\n";
        EXPECT_EQ (text.compare (offset, header.size(), header), 0);
    }

    EXPECT_NE (text.find ("trailer\n<< /Size 6 /Root 1 0 R >>\nstartxref\n" + std::to_string (xref) + "\n%%EOF\n"),
               std::string::npos);

    // 45 characters. The stated length leaves out the line break before "endstream".
    const std::string content = "q 539.00 0 0 539.00 151.50 28.00 cm /Im0 Do Q";
    EXPECT_NE (text.find ("4 0 obj\n<< /Length " + std::to_string (content.size()) + " >>\nstream\n" + content
                          + "\nendstream\nendobj\n"),
               std::string::npos);

    const auto imageHeader = "5 0 obj\n<< /Type /XObject /Subtype /Image /Width 1000 /Height 1000 /ColorSpace /DeviceRGB "
                             "/BitsPerComponent 8 /Filter /DCTDecode /Length "
                           + std::to_string (pdf.jpeg.getSize()) + " >>\nstream\n";
    const auto image = text.find (imageHeader);
    ASSERT_NE (image, std::string::npos);
    // The JPEG has to be embedded byte for byte, since its stated length and the DCTDecode filter
    // refer to the encoded data.
    EXPECT_EQ (text.compare (image + imageHeader.size(), pdf.jpeg.getSize(), asText (pdf.jpeg)), 0);
    EXPECT_EQ (text.compare (image + imageHeader.size() + pdf.jpeg.getSize(), 18, "\nendstream\nendobj\n"), 0);
}

TEST (ScorePdf, NoJpegOrNoSizeGivesNoDocument)
{
    const auto jpeg = scoreexport::encodeJpeg (statetest::makeScoreImage (10, 10));

    EXPECT_TRUE (scoreexport::makeScorePdf ({}, 100, 100).isEmpty());
    EXPECT_TRUE (scoreexport::makeScorePdf (jpeg, 0, 100).isEmpty());
    EXPECT_TRUE (scoreexport::makeScorePdf (jpeg, 100, -1).isEmpty());
    EXPECT_TRUE (scoreexport::encodeJpeg (juce::Image()).isEmpty());
}

//==============================================================================
namespace
{
    class ScorePdfFile : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            sources.renderImage = [] { return statetest::makeScoreImage (4200, 1000); };
            // A failed assertion here keeps the test body from running without a file.
            ASSERT_TRUE (scoreexport::exportScore (scoreexport::Format::pdf, scratch.folder.getChildFile ("score.txt"), sources));
        }

        juce::File pdf() const { return scratch.folder.getChildFile ("score.pdf"); }

        statetest::ScratchFolder scratch;
        scoreexport::Sources sources;
    };
}

TEST_F (ScorePdfFile, ChosenTextNameWritesAPdf)
{
    EXPECT_TRUE (pdf().existsAsFile());
    EXPECT_FALSE (scratch.folder.getChildFile ("score.txt").exists());
}

TEST_F (ScorePdfFile, QpdfFindsNoFault)
{
    const auto qpdf = statetest::findTool ("qpdf");

    if (! qpdf.has_value())
        GTEST_SKIP() << "qpdf is not installed";

    const auto run = statetest::runTool (*qpdf, { "--check", pdf().getFullPathName() });
    EXPECT_EQ (run.exitCode, 0) << run.output;
    EXPECT_TRUE (run.output.contains ("No syntax or stream encoding errors found")) << run.output;
}

TEST_F (ScorePdfFile, PdfinfoShowsOneA4LandscapePage)
{
    const auto pdfinfo = statetest::findTool ("pdfinfo");

    if (! pdfinfo.has_value())
        GTEST_SKIP() << "pdfinfo is not installed";

    const auto run = statetest::runTool (*pdfinfo, { pdf().getFullPathName() });
    ASSERT_EQ (run.exitCode, 0) << run.output;

    const auto lines = juce::StringArray::fromLines (run.output);
    // Returns the trimmed text after the first colon of the line that starts with the name. A
    // missing field gives an empty string, which then fails the comparison.
    const auto field = [&lines] (const juce::String& name)
    {
        for (const auto& line : lines)
            if (line.startsWith (name + ":"))
                return line.fromFirstOccurrenceOf (":", false, false).trim();

        return juce::String();
    };

    EXPECT_EQ (field ("Pages"), "1") << run.output;
    EXPECT_TRUE (field ("Page size").startsWith ("842 x 595 pts")) << run.output;
    EXPECT_EQ (field ("PDF version"), "1.4") << run.output;
}

TEST_F (ScorePdfFile, PdfimagesListsOneJpegOfTheImagesSize)
{
    const auto pdfimages = statetest::findTool ("pdfimages");

    if (! pdfimages.has_value())
        GTEST_SKIP() << "pdfimages is not installed";

    const auto run = statetest::runTool (*pdfimages, { "-list", pdf().getFullPathName() });
    ASSERT_EQ (run.exitCode, 0) << run.output;

    auto lines = juce::StringArray::fromLines (run.output.trim());
    ASSERT_EQ (lines.size(), 3) << run.output;  // two heading lines, then one image

    // Columns are padded with several spaces, which yield empty tokens. These are dropped below so
    // that an index stands for a column.
    const auto columns = juce::StringArray::fromTokens (lines[2], " ", {});
    juce::StringArray fields;

    for (const auto& column : columns)
        if (column.isNotEmpty())
            fields.add (column);

    ASSERT_GE (fields.size(), 9) << lines[2];
    EXPECT_EQ (fields[0], "1");      // page
    EXPECT_EQ (fields[2], "image");  // type
    EXPECT_EQ (fields[3], "4200");   // width
    EXPECT_EQ (fields[4], "1000");   // height
    EXPECT_EQ (fields[5], "rgb");    // colour
    EXPECT_EQ (fields[6], "3");      // components
    EXPECT_EQ (fields[7], "8");      // bits per component
    EXPECT_EQ (fields[8], "jpeg");   // encoding
}
