/*
 * Polled repeatedly, it reveals the update link as soon as a newer version is known, then tries to
 * show the notice. The notice waits for a poll at which none of the listed overlays is open, and a
 * version the user skipped suppresses it.
 */
#include "MainPanel.h"

#include <localisation/localisation.h>
#include <state/state.h>

namespace updatenotice
{
    void poll (MainPanel& panel)
    {
        const auto version = updatecheck::newerVersion();
        if (version.isEmpty())
            return;

        // The link's visibility doubles as the mark that it is set up, so later polls skip this.
        // The credit link gives way to it.
        if (! panel.updateLink.isVisible())
        {
            panel.updateLink.setButtonText (juce::String::fromUTF8 ("⬆ ") + localise ("Обновить до") + " " + version);
            panel.updateLink.setAddress (updatecheck::siteBase() + "/#download");
            panel.creditLink.setVisible (false);
            panel.updateLink.setVisible (true);
        }

        if (updatecheck::noticeShown.load())
            return;

        // The update overlay is in the list too, so an open notice is not shown again by the next
        // poll.
        for (auto* overlay : std::initializer_list<const juce::Component*> { &panel.helpOverlay, &panel.skinPicker,
                                 &panel.aboutOverlay, &panel.updateOverlay, &panel.quickGuide, &panel.styleEditor,
                                 &panel.rhythmEditor, &panel.modulateView })
            if (overlay->isVisible())
                return;

        if (readPreferenceText (preferenceKeys::updateSkipped) == version)
        {
            // Skipped for good: the notice is not offered again in this process either.
            updatecheck::noticeShown = true;
            return;
        }

        panel.updateOverlay.show (version);
    }
}
