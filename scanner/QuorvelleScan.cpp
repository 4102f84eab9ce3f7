// quorvelle-scan: lists the plug-in types of one VST3 file on its standard output. The program, the standalone
// program and the plug-ins run it for every file they scan, so a module that crashes or hangs while it is loaded
// takes only this process with it.

#include <pluginhost/pluginhost.h>

#include <iostream>

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: quorvelle-scan <plug-in file>\n";
        return 2;
    }

    const juce::ScopedJuceInitialiser_GUI juce;
    const auto listed = pluginhost::describeModuleTypes (juce::String::fromUTF8 (argv[1]));
    std::cout << listed.toStdString() << std::endl;
    return 0;
}
