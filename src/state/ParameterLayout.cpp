/*
 * Creates one host parameter object for each spec, in the order of the list. Names and choice
 * texts are looked up while a parameter is being built and then held as plain text, so the
 * language override must outlive the whole loop.
 */
#include "ParameterLayout.h"

#include "ChoiceLists.h"
#include <localisation/localisation.h>

namespace
{
    using namespace ParameterIds;

    juce::String nameOf (const Spec& spec)
    {
        if (spec.part < 0)
            return localise (spec.sourceName.toRawUTF8());

        const auto partName = localise (partNames[spec.part]);
        const auto output = localise ("MIDI-выход") + ": " + partName;

        // The bass toggle is named from "MIDI-выход" and "Бас" with a colon between them; its
        // channel puts "Канал" in front of the same text.
        if (spec.kind == Kind::toggle)
            return output;

        return localise ("Канал") + " " + output;
    }

    int defaultChoice (const Spec& spec, const juce::StringArray& choices)
    {
        // Looked up by name, so the style may move within its list; the default number in the
        // table is not read here. A missing name gives -1, which becomes 0.
        if (spec.choices == Choices::styles)
            return juce::jmax (0, choices.indexOf (defaultStyleName));

        // The inner limit keeps the upper bound at 0 for an empty list, where size - 1 would be
        // -1.
        return juce::jlimit (0, juce::jmax (0, choices.size() - 1), (int) spec.defaultValue);
    }

    std::unique_ptr<juce::RangedAudioParameter> makeParameter (const Spec& spec)
    {
        const juce::ParameterID id (spec.id, spec.versionHint);
        const auto name = nameOf (spec);

        switch (spec.kind)
        {
            case Kind::choice:
            {
                // The list comes first because the default index is searched or clamped within it.
                auto choices = choiceTexts (spec.choices);
                const auto defaultIndex = defaultChoice (spec, choices);
                return std::make_unique<juce::AudioParameterChoice> (id, name, choices, defaultIndex);
            }
            case Kind::integer:
                return std::make_unique<juce::AudioParameterInt> (id, name, spec.minimum, spec.maximum,
                                                                  (int) spec.defaultValue);
            case Kind::toggle:
                // Defaults are stored as floats for every kind, so 0.5 separates off from on.
                return std::make_unique<juce::AudioParameterBool> (id, name, spec.defaultValue > 0.5f);
            case Kind::level:
                return std::make_unique<juce::AudioParameterFloat> (id, name,
                                                                    juce::NormalisableRange<float> (0.0f, 1.0f, 0.01f),
                                                                    spec.defaultValue);
        }

        return {};
    }
}

juce::AudioProcessorValueTreeState::ParameterLayout buildParameterLayout()
{
    // Language 1 is English. The object restores the previous language when the function returns.
    const ScopedLanguageOverride english (1);

    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    for (const auto& spec : all())
        layout.add (makeParameter (spec));

    return layout;
}
