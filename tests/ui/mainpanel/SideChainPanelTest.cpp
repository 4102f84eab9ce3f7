/*
 * Checks the panel that accompanies a side-chain recording, from arming to the chord analysis of
 * the captured samples. Most tests write the capture's state directly, with no audio running, and
 * then call the panel timer's tick, which reads that state, shows or hides the panel and hands
 * finished samples to the audio front end. The states run from idle through armed and capturing to
 * done, and back to idle once the analysis has taken the samples. Messages and the end of an
 * analysis arrive through the message loop, so the tests pump it before they look. Tests that
 * compare Russian texts fix the language first.
 */
#include <ui/editor/EditorRig.h>

using namespace editortest;

namespace
{
    // The literals hold Cyrillic text, and a `juce::String` made straight from a `const char*`
    // expects plain ASCII.
    juce::String u8 (const char* text) { return juce::String::fromUTF8 (text); }

    struct SideChainRig
    {
        explicit SideChainRig (bool standalone = false) : rig (standalone), panel (*rig.processor) {}

        SideChainCapture& capture() { return rig.processor->sideChainCapture; }

        // Pumps until a message is there or `waitMs` has passed, then hands over what has come in
        // and empties the list, so the next call sees only newer messages. After a timeout the
        // result is empty.
        juce::StringArray takeMessages (int waitMs = 2000)
        {
            const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) waitMs;
            pump();
            while (messages.isEmpty() && juce::Time::getMillisecondCounter() < end)
                pump (10);
            auto taken = messages;
            messages.clear();
            return taken;
        }

        // The order of the members matters: the panel is destroyed before the processor it refers
        // to, and `messages` outlives the presenter that writes into it.
        ProcessorRig rig;
        juce::StringArray messages;
        ScopedMessagePresenter presenter { [this] (const juce::String& text) { messages.add (text); } };
        MainPanel panel;
    };
}

TEST (SideChainPanel, TextsFollowTheStateTheBarsAndTheLevel)
{
    const ScopedLanguageOverride russian (0);
    const auto waiting = u8 ("Сайдчейн: запусти воспроизведение в DAW — начну слушать с ближайшего такта");
    const auto silent = u8 ("\nсигнала нет — проверь, что дорожка отправлена в сайдчейн Quorvelle");

    // The bar shown is the number of finished bars plus one, held at the total: 0 gives 1, 7 gives
    // 8, and 8 or 11 still give 8. The line about a missing signal appears only while capturing
    // and only at a very low level: 0.0005 brings it, 0.01 does not. While armed or done a level
    // of 0 adds nothing.
    const struct { int state, bars; float level; juce::String text; } cases[] = {
        { SideChainCapture::armed, 0, 0.0f, waiting },
        { SideChainCapture::capturing, 0, 0.5f, u8 ("Слушаю сайдчейн: такт 1 из 8") },
        { SideChainCapture::capturing, 0, 0.0005f, u8 ("Слушаю сайдчейн: такт 1 из 8") + silent },
        { SideChainCapture::capturing, 7, 0.01f, u8 ("Слушаю сайдчейн: такт 8 из 8") },
        { SideChainCapture::capturing, 8, 0.01f, u8 ("Слушаю сайдчейн: такт 8 из 8") },
        { SideChainCapture::capturing, 11, 0.0f, u8 ("Слушаю сайдчейн: такт 8 из 8") + silent },
        { SideChainCapture::done, 8, 0.0f, u8 ("Слушаю сайдчейн: такт 8 из 8") },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        EXPECT_EQ (SideChainPanel::text (c.state, c.bars, 8, c.level), c.text);
    }

    const ScopedLanguageOverride english (1);
    EXPECT_EQ (SideChainPanel::text (SideChainCapture::capturing, 2, 8, 1.0f), "Listening to the side chain: bar 3 of 8");
}

TEST (SideChainPanel, ThePanelShowsWhileArmedOrCapturingWithItsButton)
{
    const ScopedLanguageOverride russian (0);
    SideChainRig r;
    auto& face = r.panel.sideChainPanel;
    auto& button = r.panel.sideChainButton;

    // Idle comes twice: first to see that nothing shows at the start, then to see that the panel
    // goes away again after a capture.
    const struct { int state; bool visible; const char* caption; } cases[] = {
        { SideChainCapture::idle, false, nullptr },
        { SideChainCapture::armed, true, "Отмена" },
        { SideChainCapture::capturing, true, "Готово — распознать" },
        { SideChainCapture::idle, false, nullptr },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.state);
        r.capture().state = c.state;
        r.panel.panelTimer.tick();
        EXPECT_EQ (face.isVisible(), c.visible);
        EXPECT_EQ (r.panel.sideChain.seenState, c.state);
        if (c.caption != nullptr)
        {
            EXPECT_EQ (face.getBounds(), r.panel.chainCardBox);
            EXPECT_EQ (button.getButtonText(), u8 (c.caption));
            // The button is 220 by 30 and centred, so its left edge lies 110 before the middle of
            // the face. Its top is 42 above the lower edge, which leaves 12 below it.
            EXPECT_EQ (button.getBounds(), juce::Rectangle<int> (face.getWidth() / 2 - 110, face.getHeight() - 42, 220, 30));
            EXPECT_TRUE (button.isVisible());
        }
    }
    EXPECT_EQ (r.panel.chainCardBox.getWidth(), 1140);
}

TEST (SideChainPanel, TheButtonCancelsWhileArmedAndFinishesWhileCapturing)
{
    SideChainRig r;
    auto& capture = r.capture();
    ASSERT_TRUE (capture.arm (48000.0, 512));
    r.panel.sideChainButton.onClick();
    EXPECT_EQ (capture.state.load(), (int) SideChainCapture::idle);

    // While capturing, a click only raises `stopRequest` and leaves the state alone. The flag is
    // cleared first so that the check can only see this click.
    capture.state = SideChainCapture::capturing;
    capture.stopRequest = false;
    r.panel.sideChainButton.onClick();
    EXPECT_TRUE (capture.stopRequest.load());
    EXPECT_EQ (capture.state.load(), (int) SideChainCapture::capturing);

    // Once the capture is done a click changes nothing, neither the flag nor the state.
    capture.state = SideChainCapture::done;
    capture.stopRequest = false;
    r.panel.sideChainButton.onClick();
    EXPECT_FALSE (capture.stopRequest.load());
    EXPECT_EQ (capture.state.load(), (int) SideChainCapture::done);
    // A tick that finds the state at done passes the samples on to the analysis, so the test does
    // not leave it there.
    capture.state = SideChainCapture::idle;
}

TEST (SideChainPanel, ArmingNeedsAnInputWithChannels)
{
    const ScopedLanguageOverride russian (0);

    // The standalone program has no input bus: the message, nothing armed, and the menu never offers it.
    SideChainRig standalone (true);
    standalone.panel.sideChain.startSideChain();
    EXPECT_EQ (standalone.capture().state.load(), (int) SideChainCapture::idle);
    const auto shown = standalone.takeMessages();
    ASSERT_EQ (shown.size(), 1);
    EXPECT_TRUE (shown[0].startsWith (u8 ("Сайдчейн плагина выключен в DAW.")));
    EXPECT_FALSE (standalone.panel.library.menuState().offerSideChain);

    // The plug-in arms and shows the panel at once; arming again while armed resets nothing.
    SideChainRig plugin;
    ASSERT_TRUE (SideChainPanel::hasSideChainInput (*plugin.rig.processor));
    EXPECT_TRUE (plugin.panel.library.menuState().offerSideChain);
    plugin.panel.sideChain.startSideChain();
    EXPECT_EQ (plugin.capture().state.load(), (int) SideChainCapture::armed);
    EXPECT_TRUE (plugin.panel.sideChainPanel.isVisible());
    // The 3 is a marker: a real arming sets the count back to 0, as the last step of this test
    // shows, so it survives only if the second call did nothing.
    plugin.capture().barsCaptured = 3;
    plugin.panel.sideChain.startSideChain();
    EXPECT_EQ (plugin.capture().barsCaptured.load(), 3);

    // Captured samples not yet taken are dropped by a new arming.
    plugin.capture().state = SideChainCapture::done;
    plugin.panel.sideChain.startSideChain();
    EXPECT_EQ (plugin.capture().state.load(), (int) SideChainCapture::armed);
    EXPECT_EQ (plugin.capture().barsCaptured.load(), 0);
    plugin.capture().cancel();
}

TEST (SideChainPanel, CapturedSamplesWaitForARunningFileJobThenGoToTheAnalysis)
{
    const ScopedLanguageOverride russian (0);
    SideChainRig r;
    auto& capture = r.capture();
    auto& front = r.panel.audioFrontEnd;

    // Two seconds of silence captured.
    ASSERT_TRUE (capture.arm (44100.0, 512));
    // The length is worked out from the capture's own `rate`, so it is two seconds whatever rate
    // `arm` settled on.
    capture.captured = (int) (capture.rate * 2.0);
    capture.state = SideChainCapture::done;

    // A name that is not empty marks the front end as busy. Two ticks show that the samples go on
    // waiting, not just that the first tick passes them over.
    front.analysisName = "song";       // a file job runs
    r.panel.panelTimer.tick();
    r.panel.panelTimer.tick();
    EXPECT_EQ (capture.state.load(), (int) SideChainCapture::done);
    EXPECT_FALSE (r.panel.sideChainPanel.isVisible());

    front.analysisName.clear();
    // With the name cleared, a single tick both starts the analysis and frees the capture for a
    // new arming.
    r.panel.panelTimer.tick();
    EXPECT_EQ (capture.state.load(), (int) SideChainCapture::idle);
    EXPECT_EQ (front.analysisName, u8 ("сайдчейн"));
    EXPECT_EQ (listeningoverlay::text (front.analysisName, false), u8 ("Слушаю «сайдчейн»…"));

    // The analysis clears the name when it ends, and that needs the message loop to run. The limit
    // of 30 seconds keeps a job that hangs from blocking the whole test run.
    const auto end = juce::Time::getMillisecondCounter() + 30000;
    while (front.analysisName.isNotEmpty() && juce::Time::getMillisecondCounter() < end)
        pump (10);
    EXPECT_EQ (r.takeMessages(),
               juce::StringArray (u8 ("Не нашёл в сайдчейне аккордов: похоже, там тишина, ударные или один голос.")));
}

TEST (SideChainPanel, SamplesWhoseJobCannotStartAreKeptAndTriedAgain)
{
    const ScopedLanguageOverride russian (0);
    SideChainRig r;
    auto& capture = r.capture();
    // A registry made with 0 accepts no job, so each attempt to start the analysis fails.
    audiochords::BackgroundJobs refusing (0);
    r.panel.audioFrontEnd.useRegistry (refusing);

    ASSERT_TRUE (capture.arm (44100.0, 512));
    capture.captured = (int) (capture.rate * 2.0);
    capture.state = SideChainCapture::done;

    // The second tick meets the same failure again, yet exactly one message is expected: the
    // failure is reported once, not on each tick.
    r.panel.panelTimer.tick();
    r.panel.panelTimer.tick();
    EXPECT_TRUE (r.panel.audioFrontEnd.analysisName.isEmpty());
    EXPECT_EQ (r.takeMessages(), juce::StringArray (u8 ("Не получилось запустить распознавание. Попробуй ещё раз.")));

    // Once threads start again the same samples are analysed, without a second word about the failure.
    audiochords::BackgroundJobs working;
    r.panel.audioFrontEnd.useRegistry (working);
    r.panel.panelTimer.tick();
    EXPECT_EQ (r.panel.audioFrontEnd.analysisName, u8 ("сайдчейн"));
    const auto end = juce::Time::getMillisecondCounter() + 30000;
    while (r.panel.audioFrontEnd.analysisName.isNotEmpty() && juce::Time::getMillisecondCounter() < end)
        pump (10);
    const auto shown = r.takeMessages();
    // The silent samples may well bring a message of their own, so only the failure text is ruled
    // out here.
    EXPECT_FALSE (shown.contains (u8 ("Не получилось запустить распознавание. Попробуй ещё раз.")));
}
