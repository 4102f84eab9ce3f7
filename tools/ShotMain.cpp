// quorvelle-shot VIEW [--skin N] [--language N] [--scale S] [--width W] [--height H] --out FILE.png
// Paints one registered view (see ShotRegistry.h) into a PNG; --skin all paints skins 0 to 12 into FILE-skinN.png.
#include "ShotRegistry.h"

#include <iostream>

namespace
{
    // Returns the exit code as well, so main can end with it directly: 2 for a wrong call, against
    // 1 for a file that cannot be written.
    int usage()
    {
        std::cerr << "usage: quorvelle-shot VIEW [--skin N|all] [--language N] [--scale S] [--width W] [--height H]"
                     " --out FILE.png\nviews: "
                  << shotViewNames().joinIntoString (" ") << "\n";
        return 2;
    }

    bool writePng (const juce::Image& image, const juce::File& file)
    {
        // A FileOutputStream on an existing file starts at its end, so without the delete a new
        // picture would be appended to the old one.
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat png;
        return out.openedOk() && png.writeImageToStream (image, out);
    }
}

int main (int argc, char** argv)
{
    // Has to live until main returns, because the views and images below need JUCE's GUI set up.
    juce::ScopedJuceInitialiser_GUI juce;

    if (argc < 2)
        return usage();

    const juce::String view (argv[1]);
    ShotOptions options;
    juce::String out, skinText = "0";

    // Options are read as pairs of name and value. A final --out with no value is not read, so out
    // stays empty and the check below prints the usage.
    for (int i = 2; i + 1 < argc; i += 2)
    {
        const juce::String key (argv[i]), value (argv[i + 1]);
        if (key == "--skin")
            skinText = value;
        else if (key == "--language")
            options.language = value.getIntValue();
        else if (key == "--scale")
            options.scale = juce::jlimit (0.1f, 4.0f, value.getFloatValue());
        else if (key == "--width")
            options.width = juce::jmax (1, value.getIntValue());
        else if (key == "--height")
            options.height = juce::jmax (1, value.getIntValue());
        else if (key == "--out")
            out = value;
        else
            return usage();
    }

    if (out.isEmpty() || ! findShotView (view))
        return usage();

    // A relative path is resolved against the working directory, while an absolute one is taken as
    // it is.
    const auto target = juce::File::getCurrentWorkingDirectory().getChildFile (out);
    std::vector<std::pair<int, juce::File>> shots;
    if (skinText == "all")
        for (int s = 0; s <= 12; ++s)
            shots.emplace_back (s, target.getSiblingFile (target.getFileNameWithoutExtension() + "-skin"
                                                          + juce::String (s) + ".png"));
    else
        shots.emplace_back (skinText.getIntValue(), target);

    for (auto& [skinIndex, file] : shots)
    {
        options.skin = skinIndex;
        // The view is painted afresh for each skin, with the other options unchanged. The first
        // file that fails ends the run, and those already written stay.
        if (! writePng (paintShotView (view, options), file))
        {
            std::cerr << "cannot write " << file.getFullPathName() << "\n";
            return 1;
        }
        std::cout << file.getFullPathName() << "\n";
    }
    return 0;
}
