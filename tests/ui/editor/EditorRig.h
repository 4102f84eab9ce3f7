/*
 * Gives editor tests a processor that starts from known preferences and believes it runs as the
 * standalone program or as a plug-in. The order is fixed: the wrapper type is set, the preferences
 * are cleared, and then the processor is built. Helpers set and read parameters in plain units,
 * run the message loop and walk a component tree. The wrapper type, preferences, skin and language
 * belong to the whole process, so one rig should live at a time.
 */
#pragma once

#include <ui/mainpanel/MainPanel.h>
#include <ui/shell/ChordPlayerEditor.h>
#include <ui/shell/EditorScale.h>

#include <localisation/localisation.h>
#include <sound/sound.h>

#include <state/state.h>

#include <gtest/gtest.h>

#include "WindowManagerAtoms.h"

namespace editortest
{
    /** Makes the next processor believe it runs in the standalone program (or a plug-in) while it lives. */
    struct WrapperScope
    {
        explicit WrapperScope (bool standalone)
        {
            ChordPlayerProcessor::standaloneProcess = standalone;
            const auto type = standalone ? juce::AudioProcessor::wrapperType_Standalone : juce::AudioProcessor::wrapperType_VST3;
            juce::PluginHostType::jucePlugInClientCurrentWrapperType = type;
            /* JUCE reads this while constructing an AudioProcessor, so the scope has to exist
               before the processor does. */
            juce::AudioProcessor::setTypeOfNextNewPlugin (type);
        }

        ~WrapperScope()
        {
            /* Goes back to fixed values, not to those found before, so the end of a nested scope
               would also undo the outer one. */
            ChordPlayerProcessor::standaloneProcess = false;
            juce::PluginHostType::jucePlugInClientCurrentWrapperType = juce::AudioProcessor::wrapperType_Undefined;
            juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
        }
    };

    /** Clears the preferences the interface reads, so each test starts as a first run (with the guide seen,
        unless asked, so no guide call is pending). */
    inline void resetPreferences (bool guideSeen = true)
    {
        {
            const juce::ScopedLock scope (appPreferencesLock());
            auto& file = appPreferences();
            for (const auto* key : { "advanced", "folded", "skin", "appScale", "pluginScale", "language", "guideSeen" })
                file.removeValue (key);
            file.saveIfNeeded();
        }
        if (guideSeen)
            writePreference ("guideSeen", true);
        /* Skin and language are also held in memory, which clearing the file does not change. */
        skin::applySkin (0);
        languageIndex.store (1);
    }

    /** A processor of either deliverable with fresh preferences. */
    struct ProcessorRig
    {
        explicit ProcessorRig (bool standalone = false) : wrapper (standalone)
        {
            resetPreferences();
            processor = std::make_unique<ChordPlayerProcessor>();
        }

        juce::RangedAudioParameter& parameter (const char* id)
        {
            /* The id has to exist, as the pointer is used without a check. */
            return *processor->parameters.getParameter (id);
        }

        void setPlain (const char* id, float value)
        {
            auto& p = parameter (id);
            /* The host side works in 0 to 1: on a linear range of 0 to 10, a plain 5 is sent as
               0.5. */
            p.setValueNotifyingHost (p.convertTo0to1 (value));
        }

        float plain (const char* id) { return processor->parameters.getRawParameterValue (id)->load(); }

        /* Declared before the processor, so it is set first and reset last. */
        WrapperScope wrapper;
        std::unique_ptr<ChordPlayerProcessor> processor;
    };

    /* Delivers posted messages such as button clicks; call it on the message thread. */
    inline void pump (int milliseconds = 20)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
    }

    /* Visits a parent before its children, with the same visitor object throughout, so it can
       gather state. The visitor must not add or remove children, as their list is being walked. */
    template <typename Visit>
    void forEachComponent (juce::Component& root, Visit&& visit)
    {
        visit (root);
        for (auto* child : root.getChildren())
            forEachComponent (*child, visit);
    }
}
