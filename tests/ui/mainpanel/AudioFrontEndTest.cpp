/*
 * Follows an audio or MIDI file from the drop to the song: choosing a path, running the analysis
 * job, asking before stored sections are replaced, writing chain, key and tempo, and showing a
 * summary. Several tests skip the job and hand a made-up result to applyAudioResult(), which makes
 * the outcome exact; the later ones run real files in the background. FrontEndRig answers the
 * question in place of a dialog and collects the messages. Results come back through the message
 * loop, so waiting for one means pumping it. Tests that compare Russian texts set the language
 * before they build the rig.
 */
#include <ui/editor/EditorRig.h>

#include <audiochords/audiochords.h>

#include <juce_audio_formats/juce_audio_formats.h>

using namespace editortest;

namespace
{
    // The literals hold Cyrillic and guillemets as UTF-8 bytes, which a plain juce::String
    // constructor would not decode.
    juce::String u8 (const char* text) { return juce::String::fromUTF8 (text); }

    theory::Progression chainOf (std::initializer_list<int> degrees)
    {
        theory::Progression chain;
        for (const int degree : degrees)
        {
            theory::Slot slot;
            slot.degree = degree;
            // The count is both the next free index and the length, so it grows as the slot is
            // stored. The list must fit into the slot array; nothing here checks it.
            chain.slots[(size_t) chain.count++] = slot;
        }
        return chain;
    }

    std::vector<int> degreesOf (const theory::Progression& chain)
    {
        std::vector<int> degrees;
        // Slots past the count are not part of the chain and are left out, so two chains compare
        // equal whatever lies behind their ends.
        for (int i = 0; i < chain.count; ++i)
            degrees.push_back (chain.slots[(size_t) i].degree);
        return degrees;
    }

    audiochords::Result resultWithParts (int parts, int key = 7, int mode = 0, double tempo = 100.0)
    {
        audiochords::Result result;
        result.ok = true;
        result.key = key;
        result.mode = mode;
        result.tempo = tempo;
        // Part i has the degrees i and i + 1, so a test can tell from a section's chain which part
        // landed there: { 2, 3 } can only be the third part.
        for (int i = 0; i < parts; ++i)
            result.parts.push_back (chainOf ({ i, i + 1 }));
        // The progression equals the first part when there is one. Without parts it is a chain no
        // part has, which shows that the fallback was used.
        result.progression = parts > 0 ? result.parts.front() : chainOf ({ 5, 3, 0, 4 });
        return result;
    }

    /** A panel whose question is answered by the test and whose messages are kept. */
    struct FrontEndRig
    {
        // The body runs after all members exist, so the handler can safely refer to those declared
        // below the panel.
        explicit FrontEndRig (bool standalone = false) : rig (standalone), panel (*rig.processor)
        {
            panel.audioFrontEnd.askSections = [this] (const juce::String& sections, std::function<void (int)> answer)
            {
                asked.add (sections);
                // A set answer is given at once, inside applyAudioResult(), so the test can check
                // the outcome on the next line. Otherwise the callback is kept and the result
                // stays unapplied.
                if (answerWith != holdAnswer)
                    answer (answerWith);
                else
                    pending = std::move (answer);
            };
        }

        /** The messages shown so far, waiting a little for one to arrive when none has yet. */
        juce::StringArray takeMessages()
        {
            // The wait ends at the first message or after two seconds, and an empty list then
            // means that none came. The list is emptied on the way out, so the next call reports
            // just what was shown since.
            const auto end = juce::Time::getMillisecondCounter() + 2000;
            pump();
            while (messages.isEmpty() && juce::Time::getMillisecondCounter() < end)
                pump (10);
            auto taken = messages;
            messages.clear();
            return taken;
        }

        /** Pumps the message loop until the running job has come back. */
        bool waitForJob (int timeoutMs = 30000)
        {
            const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
            // The front end keeps the file's name for as long as its job runs and clears it when
            // the result is in, so an empty name is the sign of the end. False means that the time
            // ran out.
            while (panel.audioFrontEnd.analysisName.isNotEmpty() && juce::Time::getMillisecondCounter() < end)
                pump (10);
            return panel.audioFrontEnd.analysisName.isEmpty();
        }

        // The order of the members matters: the panel needs the processor, and the presenter
        // writes into the list above it. Destruction runs the other way, so the panel goes while
        // the processor is still there.
        ProcessorRig rig;
        juce::StringArray messages;
        ScopedMessagePresenter presenter { [this] (const juce::String& text) { messages.add (text); } };
        MainPanel panel;
        juce::StringArray asked;
        // A value that no test uses as an answer; 0, 1 and -7 are taken.
        static constexpr int holdAnswer = -1000;
        int answerWith = holdAnswer;
        std::function<void (int)> pending;
    };
}

TEST (AudioFrontEnd, FirstAcceptedFileTakesTheFirstPathAReaderOrTheMidiPathClaims)
{
    // The cases fix the rules: the first usable path wins, not the best one, the case of the
    // extension does not matter, and a relative path is refused even with a good extension. An
    // empty string means that nothing was accepted.
    const struct { juce::StringArray paths; const char* expected; } cases[] = {
        { { "/music/notes.txt", "/music/song.WAV", "/music/other.mp3" }, "/music/song.WAV" },
        { { "/music/a.flac", "/music/b.wav" }, "/music/a.flac" },
        { { "/music/tune.MID" }, "/music/tune.MID" },
        { { "/music/tune.smf" }, "/music/tune.smf" },
        { { "/music/song.m4a", "/music/song.aac", "/music/song.caf" }, "" },
        { { "relative/song.wav" }, "" },
        { {}, "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.paths.joinIntoString (" "));
        EXPECT_EQ (audiofrontend::firstAcceptedFile (c.paths), juce::String (c.expected));
    }
}

TEST (AudioFrontEnd, TonicNamesAndTheStandaloneTempo)
{
    // The mode decides the spelling: minor (1) turns key 3 into D#, major (0) turns key 10 into
    // Bb. Keys wrap around the octave, so -1 is read as 11 and gives B.
    const struct { int key, mode; const char* name; } names[] = {
        { 7, 1, "G" }, { 3, 1, "D#" }, { 10, 0, "Bb" }, { 1, 0, "Db" }, { 6, 0, "F#" }, { 2, 1, "D" }, { 5, 1, "F" },
        { -1, 0, "B" },
    };
    for (const auto& n : names)
        EXPECT_EQ (audiofrontend::tonicName (n.key, n.mode), juce::String (n.name)) << n.key << " " << n.mode;

    // The tempo is rounded to a whole number and held between 40 and 240: 39.6 gives 40, 250 gives
    // 240, and 99.5 rounds up to 100.
    EXPECT_EQ (audiofrontend::clampedTempo (39.6), 40);
    EXPECT_EQ (audiofrontend::clampedTempo (240.4), 240);
    EXPECT_EQ (audiofrontend::clampedTempo (250.0), 240);
    EXPECT_EQ (audiofrontend::clampedTempo (99.5), 100);
}

TEST (AudioFrontEnd, DraggingShowsTheHintAndARefusedDropSaysWhy)
{
    const ScopedLanguageOverride russian (0);
    FrontEndRig r;
    auto& front = r.panel.audioFrontEnd;

    // One usable path among the dragged files is enough to show interest.
    EXPECT_TRUE (r.panel.isInterestedInFileDrag ({ "/tmp/notes.txt", "/tmp/song.ogg" }));
    EXPECT_FALSE (r.panel.isInterestedInFileDrag ({ "/tmp/notes.txt" }));

    r.panel.fileDragEnter ({ "/tmp/song.ogg" }, 0, 0);
    EXPECT_TRUE (front.fileDragOver);
    EXPECT_EQ (listeningoverlay::text (front.analysisName, front.fileDragOver),
               u8 ("Отпусти файл — найду в нём тональность, темп и аккорды"));
    r.panel.fileDragExit ({ "/tmp/song.ogg" });
    EXPECT_FALSE (front.fileDragOver);
    EXPECT_EQ (listeningoverlay::text ("", false), juce::String());
    // A running analysis takes precedence over the drag hint, so a file held over the panel does
    // not hide what is being listened to.
    EXPECT_EQ (listeningoverlay::text ("Song", true), u8 ("Слушаю «Song»…"));

    r.panel.fileDragEnter ({ "/tmp/notes.txt" }, 0, 0);
    // The drop has to end the hint even when it is refused, since no fileDragExit() follows it
    // here. The empty name shows that no job was started.
    r.panel.filesDropped ({ "/tmp/notes.txt" }, 10, 10);
    EXPECT_FALSE (front.fileDragOver);
    EXPECT_TRUE (front.analysisName.isEmpty());
    EXPECT_EQ (r.takeMessages(), juce::StringArray (audiochords::unreadableFileMessage()));
}

TEST (AudioFrontEnd, NoPartOrOnePartNeverAsksAndWritesOneChain)
{
    const ScopedLanguageOverride russian (0);

    for (const int parts : { 0, 1 })
    {
        SCOPED_TRACE (parts);
        FrontEndRig r;
        // Switching to B and back leaves both sections with content, a state in which several
        // parts would raise the question. A single chain goes into the live section and needs
        // none.
        r.rig.processor->applyVariant (1);      // B holds the live song, A a stored state
        r.rig.processor->applyVariant (0);
        auto result = resultWithParts (parts, 9, 1);

        r.panel.audioFrontEnd.applyAudioResult (result, u8 ("«song.wav»"));
        EXPECT_TRUE (r.asked.isEmpty());
        // With no parts the result's whole progression is written, with one part that part.
        const auto expected = parts == 0 ? std::vector<int> { 5, 3, 0, 4 } : std::vector<int> { 0, 1 };
        EXPECT_EQ (degreesOf (r.rig.processor->copyProgression()), expected);
        EXPECT_EQ (r.rig.plain (ParameterIds::key), 9.0f);
        EXPECT_EQ (r.rig.plain (ParameterIds::mode), 1.0f);
        // The old selection pointed into the chain that has just been replaced.
        EXPECT_EQ (r.rig.processor->getSelectedSlot(), -1);
        EXPECT_EQ (r.rig.processor->activeVariant(), 0);
        EXPECT_EQ (r.takeMessages().size(), 1);
    }
}

TEST (AudioFrontEnd, TheSummaryOfOneChainReadsExactly)
{
    const ScopedLanguageOverride russian (0);
    FrontEndRig r;
    // The summary shows the rounded tempo, so 119.6 has to appear as 120.
    auto result = resultWithParts (1, 10, 0, 119.6);
    r.panel.audioFrontEnd.applyAudioResult (result, u8 ("«loop.wav»"));

    const auto chain = result.parts.front();
    // The chord list comes from describeResult() itself, so this comparison fixes the wording
    // around it. The last check then pins the chords: degrees 0 and 1 of Bb major are Bb and Cm.
    const auto expected = u8 ("«loop.wav»\n\nТональность: Bb мажор,  темп: 120\nАккорды: ")
                        + audiochords::describeResult (result, chain)
                        + u8 ("\n\nАккорды определены автоматически и могут ошибаться — поправь цепочку, если надо.");
    EXPECT_EQ (r.takeMessages(), juce::StringArray (expected));
    EXPECT_TRUE (audiochords::describeResult (result, chain).startsWith ("Bb  Cm"));
}

TEST (AudioFrontEnd, PartsGoIntoEmptySectionsWithoutAQuestionAndALiveAfterwards)
{
    const ScopedLanguageOverride russian (0);

    // Fewer parts than the three sections, exactly as many, and more.
    for (const int parts : { 2, 3, 5 })
    {
        SCOPED_TRACE (parts);
        FrontEndRig r;
        auto& processor = *r.rig.processor;
        // A selected slot and two selected bits in the mask are set first, so the zero and -1
        // further down prove that the import cleared them.
        processor.setSelection (3, 0b110);
        auto result = resultWithParts (parts, 4, 1);

        r.panel.audioFrontEnd.applyAudioResult (result, u8 ("«song.wav»"));
        EXPECT_TRUE (r.asked.isEmpty());
        EXPECT_EQ (processor.activeVariant(), 0);
        EXPECT_TRUE (r.panel.sectionButtons[0].getToggleState());
        EXPECT_FALSE (r.panel.sectionButtons[1].getToggleState());
        EXPECT_EQ (degreesOf (processor.copyProgression()), (std::vector<int> { 0, 1 }));
        EXPECT_EQ (processor.getSelectionMask(), 0u);
        EXPECT_EQ (processor.getSelectedSlot(), -1);

        // Parts beyond the third have no section and are dropped: five parts fill A, B and C with
        // the first three, and two parts leave C empty.
        const int used = juce::jmin (parts, 3);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ (processor.variantHasState ((unsigned int) i), i < used) << i;

        // Each filled section plays its own part in the song's key.
        for (int i = 1; i < used; ++i)
        {
            // Only the live section can be read through the processor, so each one is made live in
            // turn. Key and mode are checked every time because a section brings its own along.
            processor.applyVariant ((unsigned int) i);
            EXPECT_EQ (degreesOf (processor.copyProgression()), (std::vector<int> { i, i + 1 })) << i;
            EXPECT_EQ (r.rig.plain (ParameterIds::key), 4.0f);
            EXPECT_EQ (r.rig.plain (ParameterIds::mode), 1.0f);
        }
        processor.applyVariant (0);

        const auto messages = r.takeMessages();
        ASSERT_EQ (messages.size(), 1);
        juce::String lines;
        // Section letters are counted from A, and the summary must list the filled sections in
        // that order, one line each.
        for (int i = 0; i < used; ++i)
            lines << "\n" << juce::String::charToString ((juce::juce_wchar) ('A' + i)) << ":  "
                  << audiochords::describeResult (result, result.parts[(size_t) i]);
        EXPECT_EQ (messages[0], u8 ("«song.wav»\n\nТональность: E минор,  темп: 100\nЧасти песни разложены по секциям:")
                                    + lines
                                    + u8 ("\n\nАккорды определены автоматически и могут ошибаться — поправь цепочку, если надо."));
    }
}

TEST (AudioFrontEnd, StoredSectionsAskAndTheQuestionNamesTheLiveSectionToo)
{
    const ScopedLanguageOverride russian (0);

    // Sections B and C hold songs, B is live: all three are about to be replaced.
    FrontEndRig r;
    auto& processor = *r.rig.processor;
    // Leaving a section stores it: the first switch stores A, the second stores C, and B is live.
    // B has no stored copy that would betray it, so its chain is what makes it count.
    processor.applyVariant (2);
    processor.applyVariant (1);
    ASSERT_GT (processor.copyProgression().count, 0);
    // The number of parts limits the warning: two parts reach A and B, so C is not named although
    // it holds a song.
    EXPECT_EQ (audiofrontend::sectionsToReplace (processor, 3), "A, B, C");
    EXPECT_EQ (audiofrontend::sectionsToReplace (processor, 2), "A, B");

    // "Только первую часть" and a closed alert write the first part into the live section only.
    for (const int answer : { 0, -7 })
    {
        SCOPED_TRACE (answer);
        // With the answer set beforehand the handler replies at once. Anything but 1 means the
        // first part only, so a dialog closed without a choice cannot overwrite the other
        // sections.
        r.answerWith = answer;
        r.asked.clear();
        r.panel.audioFrontEnd.applyAudioResult (resultWithParts (3), u8 ("«a.wav»"));
        // The second round asks about the same three sections again, as the first round wrote into
        // B alone and left A and C stored.
        EXPECT_EQ (r.asked, juce::StringArray ("A, B, C"));
        EXPECT_EQ (processor.activeVariant(), 1);
        EXPECT_EQ (degreesOf (processor.copyProgression()), (std::vector<int> { 0, 1 }));
        const auto shown = r.takeMessages();
        ASSERT_EQ (shown.size(), 1);
        // This heading belongs to the summary of a single chain; the one for several parts lists
        // sections instead.
        EXPECT_TRUE (shown[0].contains (u8 ("\nАккорды: "))) << shown[0];
    }

    // "Разложить": A, B and C get the parts and A is live.
    r.answerWith = 1;
    // Part i goes to section i, whichever section was live before: B was live, yet A ends up live
    // with the first part, and C holds { 2, 3 }.
    r.panel.audioFrontEnd.applyAudioResult (resultWithParts (3), u8 ("«a.wav»"));
    EXPECT_EQ (processor.activeVariant(), 0);
    EXPECT_EQ (degreesOf (processor.copyProgression()), (std::vector<int> { 0, 1 }));
    processor.applyVariant (2);
    EXPECT_EQ (degreesOf (processor.copyProgression()), (std::vector<int> { 2, 3 }));
    processor.applyVariant (0);
    EXPECT_TRUE (r.takeMessages()[0].contains (u8 ("Части песни разложены по секциям:")));

    // An answer that comes after the panel has gone does nothing.
    FrontEndRig late;
    late.rig.processor->applyVariant (1);
    late.rig.processor->applyVariant (0);
    const auto before = degreesOf (late.rig.processor->copyProgression());
    // A second panel on the same processor can be destroyed on its own, while the processor stays
    // to be checked. The stored sections of the rig make sure that the question is asked.
    auto panel = std::make_unique<MainPanel> (*late.rig.processor);
    std::function<void (int)> answer;
    panel->audioFrontEnd.askSections = [&answer] (const juce::String&, std::function<void (int)> a) { answer = std::move (a); };
    panel->audioFrontEnd.applyAudioResult (resultWithParts (2), "x");
    // Without this check a missing question would leave the function empty, and calling it below
    // would throw.
    ASSERT_TRUE (answer != nullptr);
    panel.reset();
    // The answer is "yes", the one that would write both parts, so the unchanged chain shows that
    // the callback noticed the missing panel.
    answer (1);
    EXPECT_EQ (degreesOf (late.rig.processor->copyProgression()), before);
    EXPECT_EQ (late.rig.processor->activeVariant(), 0);
}

TEST (AudioFrontEnd, OnlyTheStandaloneProgramTakesTheTempo)
{
    const struct { double found; float applied; } cases[] = { { 39.6, 40.0f }, { 240.4, 240.0f }, { 250.0, 240.0f }, { 87.2, 87.0f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.found);
        FrontEndRig standalone (true);
        standalone.panel.audioFrontEnd.applyAudioResult (resultWithParts (1, 0, 0, c.found), "x");
        // The standalone program has its own tempo, so the found one is written to the parameter,
        // rounded and clamped.
        EXPECT_EQ (standalone.rig.plain (ParameterIds::tempo), c.applied);
        const auto standaloneShown = standalone.takeMessages();
        EXPECT_EQ (standaloneShown.size(), 1) << standaloneShown.joinIntoString (" | ");

        FrontEndRig plugin (false);
        const auto before = plugin.rig.plain (ParameterIds::tempo);
        plugin.panel.audioFrontEnd.applyAudioResult (resultWithParts (1, 0, 0, c.found), "x");
        // The plug-in leaves its tempo parameter as it was and just names the found tempo in the
        // summary.
        EXPECT_EQ (plugin.rig.plain (ParameterIds::tempo), before);
        const auto shown = plugin.takeMessages();
        ASSERT_EQ (shown.size(), 1);
        // The summary rounds but does not clamp: 250.0 is shown as 250 here, while the standalone
        // parameter above becomes 240.
        EXPECT_TRUE (shown[0].contains (": " + juce::String (std::lround (c.found)) + "\n")) << shown[0];
    }
}

TEST (AudioFrontEnd, AFailedFileSaysWhyAndLeavesTheSongAlone)
{
    const ScopedLanguageOverride russian (0);
    FrontEndRig r;
    const auto before = degreesOf (r.rig.processor->copyProgression());

    const auto drums = juce::File (QUORVELLE_TEST_DATA).getChildFile ("audiochords/midi/drums_only.mid");
    ASSERT_TRUE (drums.existsAsFile());
    // The text file is skipped and the MIDI file behind it is taken. The name is already set when
    // the call returns, before the job has ended, and it has no extension.
    r.panel.filesDropped ({ "/tmp/readme.txt", drums.getFullPathName() }, 0, 0);
    EXPECT_EQ (r.panel.audioFrontEnd.analysisName, "drums_only");

    // A second request while the job runs is dropped without a word.
    r.panel.audioFrontEnd.analyseAudio (drums);
    ASSERT_TRUE (r.waitForJob());
    // Comparing the whole list also proves that the dropped second request left no message. The
    // chain stays as it was, since a result without chords is not applied.
    EXPECT_EQ (r.takeMessages(), juce::StringArray (u8 ("Не нашёл в этом файле аккордов: похоже, там тишина, ударные или один голос.")));
    EXPECT_EQ (degreesOf (r.rig.processor->copyProgression()), before);

    // An unreadable "audio" file ends in the message naming the formats.
    const auto junk = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("junk.wav");
    // The extension gets the file past the first choice, so the failure comes from the reader
    // inside the job and is reported when the job comes back.
    junk.replaceWithText ("not audio");
    r.panel.audioFrontEnd.analyseAudio (junk);
    ASSERT_TRUE (r.waitForJob());
    EXPECT_EQ (r.takeMessages(), juce::StringArray (audiochords::unreadableFileMessage()));
}

TEST (AudioFrontEnd, AJobThatCannotStartLeavesThePanelReady)
{
    const ScopedLanguageOverride russian (0);
    FrontEndRig r;
    // A registry with a limit of 0 refuses every job, which stands for a thread that cannot be
    // started.
    audiochords::BackgroundJobs refusing (0);
    r.panel.audioFrontEnd.useRegistry (refusing);

    const auto drums = juce::File (QUORVELLE_TEST_DATA).getChildFile ("audiochords/midi/drums_only.mid");
    r.panel.audioFrontEnd.analyseAudio (drums);
    // The name has to be cleared on this path as well. If it stayed, the panel would look busy for
    // good and drop all later requests.
    EXPECT_TRUE (r.panel.audioFrontEnd.analysisName.isEmpty());
    EXPECT_EQ (r.takeMessages(), juce::StringArray (u8 ("Не получилось запустить распознавание. Попробуй ещё раз.")));

    // The next request is taken once threads can start again.
    audiochords::BackgroundJobs working;
    r.panel.audioFrontEnd.useRegistry (working);
    r.panel.audioFrontEnd.analyseAudio (drums);
    EXPECT_EQ (r.panel.audioFrontEnd.analysisName, "drums_only");
    ASSERT_TRUE (r.waitForJob());
    EXPECT_EQ (r.takeMessages().size(), 1);
}

TEST (AudioFrontEnd, AResultArrivingAfterThePanelIsGoneDoesNothing)
{
    ProcessorRig rig;
    juce::StringArray messages;
    const ScopedMessagePresenter presenter ([&messages] (const juce::String& text) { messages.add (text); });
    // The registry lives outside the block, so the job can outlast the panel that asked for it.
    audiochords::BackgroundJobs jobs;

    {
        MainPanel panel (*rig.processor);
        panel.audioFrontEnd.useRegistry (jobs);
        panel.audioFrontEnd.analyseAudio (juce::File (QUORVELLE_TEST_DATA).getChildFile ("audiochords/midi/drums_only.mid"));
        // The job either counts as running or a message has already been shown; neither, or both,
        // would fail.
        EXPECT_EQ (jobs.running() + (int) messages.size(), 1);
    }

    // The order matters: joining makes sure that the worker has finished and posted whatever it
    // had, and the pump then delivers it with the panel gone. Pumping first could miss a late
    // result.
    EXPECT_TRUE (jobs.cancelAndJoinAll (30000));
    pump (50);
    EXPECT_TRUE (messages.isEmpty());
}

TEST (AudioFrontEnd, ARenderedSongDroppedOnTheEditorLandsInTheChain)
{
    const ScopedLanguageOverride russian (0);
    FrontEndRig r;
    auto& processor = *r.rig.processor;
    // The chain and the key start with values that the song does not have, so an import that did
    // nothing cannot pass.
    processor.editChain ([] (theory::Progression& chain) { chain = chainOf ({ 6 }); });
    r.rig.setPlain (ParameterIds::key, 5.0f);

    // C G Am F at 100 BPM, one bar each, eight times over, rendered by the analysis tests' song renderer
    // (General MIDI piano and bass through fluidsynth, then sox).
    const auto file = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("dropped song.wav");
    // A file left by an earlier run would let the existence check below pass without a new
    // rendering.
    file.deleteFile();
    juce::ChildProcess render;
    ASSERT_TRUE (render.start (juce::StringArray { "/usr/bin/python3",
                                                   juce::File (QUORVELLE_TEST_DATA).getChildFile ("audiochords/render-song.py").getFullPathName(),
                                                   file.getFullPathName(), "--chords", "C,G,Am,F", "--bars", "32", "--bpm", "100" },
                               juce::ChildProcess::wantStdErr));
    // Reading to the end of the output waits for the renderer and keeps its pipe from filling up.
    // It has to come before the exit code is asked for, and the text explains a failure.
    const auto renderOutput = render.readAllProcessOutput();
    ASSERT_EQ (render.getExitCode(), 0u) << renderOutput;
    ASSERT_TRUE (file.existsAsFile());

    // The editor's panel is the drop target: the framework hands it the paths.
    ChordPlayerEditor editor (processor);
    auto* panel = editor.getPanel();
    // It adds to the same list as the rig's own presenter, so takeMessages() works unchanged for
    // the editor's panel.
    const ScopedMessagePresenter over ([&r] (const juce::String& text) { r.messages.add (text); });
    ASSERT_NE (panel, nullptr);
    ASSERT_TRUE (panel->isInterestedInFileDrag ({ file.getFullPathName() }));
    panel->filesDropped ({ "/tmp/cover.jpg", file.getFullPathName() }, 200, 500);
    EXPECT_EQ (panel->audioFrontEnd.analysisName, "dropped song");

    // waitForJob() watches the rig's panel, but this job belongs to the editor's, so the wait is
    // written out here with a longer limit of 60 seconds.
    const auto end = juce::Time::getMillisecondCounter() + 60000;
    while (panel->audioFrontEnd.analysisName.isNotEmpty() && juce::Time::getMillisecondCounter() < end)
        pump (10);
    ASSERT_TRUE (panel->audioFrontEnd.analysisName.isEmpty());

    // The editor may also have said that the sample file is missing; the summary is the analysis's message.
    juce::StringArray messages;
    // The summary opens with the file name in guillemets, which tells it apart from other
    // messages.
    for (const auto& m : r.takeMessages())
        if (m.startsWith (u8 ("«dropped song.wav»")))
            messages.add (m);
    ASSERT_EQ (messages.size(), 1);
    EXPECT_TRUE (messages[0].startsWith (u8 ("«dropped song.wav»\n\nТональность: C мажор,  темп: 100\nАккорды: C  G  Am  F")))
        << messages[0];
    EXPECT_EQ (r.rig.plain (ParameterIds::key), 0.0f);
    EXPECT_EQ (r.rig.plain (ParameterIds::mode), 0.0f);
    const auto chain = processor.copyProgression();
    ASSERT_GE (chain.count, 4);
    // Degrees count from 0, so C, G, Am and F in C major are 0, 4, 5 and 3. The eight repeats in
    // the recording must be folded into one round of four chords.
    EXPECT_EQ (degreesOf (chain), (std::vector<int> { 0, 4, 5, 3 })) << messages[0];
    file.deleteFile();
}
