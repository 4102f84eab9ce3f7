/*
 * Saves and deletes user styles and rhythms through the two editors and checks the files that
 * result on disk. The Files fixture replaces each editor's delayed calls, failure messages and
 * delete question, and the rhythm editor's name question, so a test reads the texts from arrays
 * and gives the answers itself. A delete answer waits in pendingAnswer until the test calls it,
 * while a name is answered at once with typedName. Button clicks are posted, so the message loop
 * has to run before their effect can be checked. The last test builds its own editor and works the
 * real dialogs.
 */
#include "EditorsFixture.h"

using namespace editorstest;

namespace
{
    /** jq's reading of a file, or "" when jq refuses it or is missing. */
    juce::String jq (const juce::String& filter, const juce::File& file)
    {
        juce::ChildProcess process;
        // The arguments go as an array, so a path with spaces stays one argument. With -r jq
        // prints a string without its JSON quotes, and the result compares directly with plain
        // text.
        if (! process.start (juce::StringArray { "jq", "-r", filter, file.getFullPathName() }))
            return {};
        // Reading to the end waits for jq to finish writing, so the exit code is asked for
        // afterwards. The output can also hold jq's error text, which the exit code test keeps out
        // of the result. trim() drops the final line break.
        const auto out = process.readAllProcessOutput().trim();
        return process.getExitCode() == 0 ? out : juce::String();
    }

    // An empty or unreadable file gives false as well, so callers first assert that the file
    // exists.
    bool hasBareLineFeed (const juce::File& file)
    {
        juce::MemoryBlock bytes;
        file.loadFileAsData (bytes);
        const auto* data = static_cast<const char*> (bytes.getData());
        // The i == 0 test counts a leading line feed as bare and also keeps data[i - 1] inside the
        // buffer. "a\r\nb" gives false, "a\nb" gives true.
        for (size_t i = 0; i < bytes.getSize(); ++i)
            if (data[i] == '\n' && (i == 0 || data[i - 1] != '\r'))
                return true;
        return false;
    }

    struct Files : public EditorsFixture
    {
        void SetUp() override
        {
            EditorsFixture::SetUp();
            style = std::make_unique<StyleEditor> (*processor);
            rhythm = std::make_unique<RhythmEditor> (*processor);
            // The casts give both pointers one type, without which the braced list could not be
            // deduced.
            for (EditorOverlayFrame* e : { (EditorOverlayFrame*) style.get(), (EditorOverlayFrame*) rhythm.get() })
            {
                e->setSize (1400, 800);
                // Delayed calls are dropped, so the save button keeps its "Сохранено ✓" caption
                // for as long as a test needs to read it.
                e->callAfter = [] (int, std::function<void()>) {};
                e->showFailure = [this] (const juce::String& message) { failures.add (message); };
                e->askDelete = [this] (const juce::String& title, const juce::String& message, std::function<void (int)> answer)
                {
                    questions.add (title + "|" + message);
                    // Kept instead of called, so a test can look at the state while the question
                    // is open, or destroy the editor before answering.
                    pendingAnswer = std::move (answer);
                };
            }
            rhythm->askName = [this] (const juce::String& initial, std::function<void (bool, juce::String)> answer)
            {
                askedNames.add (initial);
                // Answers inside the call, as if the dialog had been accepted, so askNameAndSave()
                // has finished saving when it returns.
                answer (true, typedName);
            };
        }

        void TearDown() override
        {
            // The editors go first, so neither is alive when the base puts the folders and the
            // language back.
            style.reset();
            rhythm.reset();
            EditorsFixture::TearDown();
        }

        std::unique_ptr<StyleEditor> style;
        std::unique_ptr<RhythmEditor> rhythm;
        juce::StringArray failures, questions, askedNames;
        // Takes 0 for cancel and 1 for confirm. It is empty until the first delete question, and
        // each new question replaces it.
        std::function<void (int)> pendingAnswer;
        juce::String typedName;
    };
}

TEST_F (Files, ABlankStyleNameSavesAsMyStyleAndReplacesTheSameNamedFile)
{
    style->open (freshGrid());
    style->nameField.setText ("   ", true);
    // Lets a change notice posted by setText be handled before the save.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
    style->save();

    const auto file = userstyle::stylesFolder().getChildFile (ru ("Мой стиль.qvstyle"));
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_EQ (style->nameField.getText(), ru ("Мой стиль"));
    EXPECT_EQ (style->saveButton.getButtonText(), ru ("Сохранено ✓"));
    EXPECT_TRUE (failures.isEmpty());
    EXPECT_EQ (jq (".name", file), ru ("Мой стиль"));
    EXPECT_EQ (jq (".bars", file), "1");
    EXPECT_FALSE (hasBareLineFeed (file));

    style->twoBarsButton.triggerClick();
    // Without this the click would still be waiting when save() runs, and the file would be
    // written with one bar again.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
    EXPECT_TRUE (style->deleteButton.isEnabled());     // the file exists now
    style->save();
    EXPECT_EQ (jq (".bars", file), "2");
    // One file in the folder shows that the second save replaced the first and left no temporary
    // or numbered copy beside it.
    EXPECT_EQ (userstyle::stylesFolder().findChildFiles (juce::File::findFiles, false).size(), 1);
}

TEST_F (Files, ABlankRhythmNameSavesAsMyMelody)
{
    melody::UserRhythm r;
    r.reset (16);
    rhythm->open (r, 4);
    // Spaces alone count as no name, so the save falls back to the name the dialog offered.
    typedName = "  ";
    rhythm->askNameAndSave();

    EXPECT_EQ (askedNames, juce::StringArray (ru ("Моя мелодия")));
    const auto file = melody::rhythmsFolder().getChildFile (ru ("Моя мелодия.qvrhythm"));
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_EQ (jq (".name", file), ru ("Моя мелодия"));
    EXPECT_EQ (jq (".barSteps", file), "16");
    EXPECT_FALSE (hasBareLineFeed (file));
    EXPECT_EQ (rhythm->saveButton.getButtonText(), ru ("Сохранено ✓"));
    EXPECT_TRUE (rhythm->deleteButton.isEnabled());
    // The name reaches the processor's copy of the rhythm too, not just the file.
    EXPECT_EQ (processor->userRhythmState.copy().name, ru ("Моя мелодия"));

    // The dialog offers the rhythm's own name next time; the same name replaces the file.
    typedName = ru ("Моя мелодия");
    rhythm->fourBarsButton.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
    rhythm->askNameAndSave();
    EXPECT_EQ (askedNames[1], ru ("Моя мелодия"));
    EXPECT_EQ (jq (".bars", file), "4");
    EXPECT_EQ (melody::rhythmsFolder().findChildFiles (juce::File::findFiles, false).size(), 1);
}

TEST_F (Files, AFailedSaveSaysSoAndLeavesTheOldFileWhole)
{
    auto grid = freshGrid();
    grid.name = "Kept";
    style->open (grid);
    style->save();
    const auto file = userstyle::savedStyleFile ("Kept");
    ASSERT_TRUE (file.existsAsFile());
    const auto before = file.loadFileAsString();

    // The folder is locked after the first save, which needs it writable. Where locking has no
    // effect the test is skipped, since the second save would succeed.
    if (! makeUnwritable (userstyle::stylesFolder()))
        GTEST_SKIP() << "the folder cannot be made unwritable here";

    // The first save left "Сохранено ✓" here and the dropped delayed call never turns it back.
    // Setting the caption by hand lets the check below show that a failed save does not claim
    // success.
    style->saveButton.setButtonText (ru ("Сохранить"));
    // Makes the grid differ from the file, so a save that got through would change the text
    // compared at the end.
    style->grid.grid.resize (2);
    style->save();
    EXPECT_EQ (failures, juce::StringArray (ru ("Не получилось сохранить файл.")));
    EXPECT_EQ (style->saveButton.getButtonText(), ru ("Сохранить"));
    EXPECT_EQ (file.loadFileAsString(), before);
}

TEST_F (Files, AConfirmedDeleteRemovesTheFileSwitchesTheStyleOffAndHides)
{
    int closes = 0;
    style->onClose = [&closes] { ++closes; };
    auto grid = freshGrid();
    grid.name = "Gone";
    style->open (grid);
    style->save();
    // Shown first, because otherwise the later check that the editor hides would pass without
    // proving anything.
    style->setVisible (true);
    const auto file = userstyle::savedStyleFile ("Gone");
    ASSERT_TRUE (file.existsAsFile());
    ASSERT_NE (processor->styleSource.userStyle.load(), nullptr);

    // Cancelling changes nothing.
    style->deleteStyle();
    ASSERT_EQ (questions, juce::StringArray (ru ("Удалить стиль?") + "|Gone"));
    pendingAnswer (0);
    EXPECT_TRUE (file.existsAsFile());
    EXPECT_TRUE (style->isVisible());

    style->deleteStyle();
    // This answers the second question, which has replaced the cancelled one in pendingAnswer.
    pendingAnswer (1);
    EXPECT_FALSE (file.exists());
    EXPECT_EQ (processor->styleSource.userStyle.load(), nullptr);
    EXPECT_FALSE (style->isVisible());
    EXPECT_EQ (closes, 1);
    EXPECT_TRUE (failures.isEmpty());

    // With no file the click asks nothing.
    style->deleteStyle();
    // The two questions are the cancelled and the confirmed one; the third call adds none.
    EXPECT_EQ (questions.size(), 2);
}

TEST_F (Files, ARhythmDeleteStopsTheUserRhythmButKeepsIt)
{
    melody::UserRhythm r;
    r.reset (16);
    r.name = "Line";
    rhythm->open (r, 4);
    typedName = "Line";
    rhythm->askNameAndSave();
    // A precondition: the flag must be on here for its being off after the delete to mean
    // anything.
    ASSERT_TRUE (processor->userRhythmState.userRhythmActive.load());

    rhythm->deleteButton.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
    ASSERT_EQ (questions, juce::StringArray (ru ("Удалить мелодию?") + "|Line"));
    pendingAnswer (1);
    EXPECT_FALSE (melody::savedRhythmFile ("Line").exists());
    // Deleting clears the active flag but leaves the stored rhythm alone, so copy() still returns
    // "Line".
    EXPECT_FALSE (processor->userRhythmState.userRhythmActive.load());
    EXPECT_EQ (processor->userRhythmState.copy().name, "Line");
}

TEST_F (Files, AnAnswerAfterTheEditorIsGoneDeletesNothing)
{
    auto grid = freshGrid();
    grid.name = "Stays";
    style->open (grid);
    style->save();
    const auto file = userstyle::savedStyleFile ("Stays");
    style->deleteStyle();
    // Calling an empty std::function throws, so the test stops here if no question was asked.
    ASSERT_TRUE (pendingAnswer != nullptr);

    // The answer lives in the fixture and outlasts the editor. It has to notice that its editor is
    // gone and leave the file alone.
    style.reset();
    pendingAnswer (1);
    EXPECT_TRUE (file.existsAsFile());
}

TEST_F (Files, AFailedDeleteSaysSoAndKeepsTheStyleInForce)
{
    int closes = 0;
    style->onClose = [&closes] { ++closes; };
    auto grid = freshGrid();
    grid.name = "Stuck";
    style->open (grid);
    style->save();
    style->setVisible (true);
    const auto file = userstyle::savedStyleFile ("Stuck");
    ASSERT_TRUE (file.existsAsFile());

    style->deleteStyle();
    ASSERT_TRUE (pendingAnswer != nullptr);
    // Locked only now because the save above needs the folder writable. The question is already
    // open, so the failure comes when the answer tries to delete the file.
    if (! makeUnwritable (userstyle::stylesFolder()))
        GTEST_SKIP() << "the folder cannot be made unwritable here";

    pendingAnswer (1);
    EXPECT_EQ (failures, juce::StringArray (ru ("Не получилось удалить файл.")));
    EXPECT_TRUE (file.existsAsFile());
    // A failed delete must leave everything as it was: style installed, editor visible, onClose
    // not called.
    EXPECT_NE (processor->styleSource.userStyle.load(), nullptr);
    EXPECT_TRUE (style->isVisible());
    EXPECT_EQ (closes, 0);
}

namespace
{
    /** The alert window now in front, if any. */
    juce::AlertWindow* frontAlert()
    {
        auto& manager = *juce::ModalComponentManager::getInstance();
        for (int i = manager.getNumModalComponents(); --i >= 0;)
            if (auto* window = dynamic_cast<juce::AlertWindow*> (manager.getModalComponent (i)))
                return window;
        return nullptr;
    }

    void press (juce::AlertWindow& window, const juce::String& buttonText)
    {
        window.triggerButtonClick (buttonText);
        // The click is posted, and the dialog's answer follows from it. Both need the loop to run
        // before the caller checks the result.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    }
}

TEST_F (Files, TheRealNameDialogAndDeleteBoxAnswerAsAsked)
{
    // Dismisses windows left open by earlier tests, so frontAlert() cannot pick up one of those.
    juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

    // A separate editor, because the fixture's one has its name and delete questions replaced and
    // would never open a window.
    RhythmEditor editor (*processor);
    editor.setSize (1400, 800);
    editor.callAfter = [] (int, std::function<void()>) {};
    editor.setVisible (true);
    editor.addToDesktop (0);
    melody::UserRhythm r;
    r.reset (16);
    editor.open (r, 4);

    editor.askNameAndSave();
    auto* dialog = frontAlert();
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getTextEditorContents ("name"), ru ("Моя мелодия"));
    // The spaces around the text must be trimmed: both the file and the rhythm end up named
    // "Dialog line".
    dialog->getTextEditor ("name")->setText ("  Dialog line ");
    press (*dialog, ru ("Сохранить"));
    const auto file = melody::savedRhythmFile ("Dialog line");
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_EQ (editor.grid.rhythm.name, "Dialog line");

    // "Отмена" keeps the file; "Удалить" deletes it and closes the editor.
    editor.deleteButton.triggerClick();
    // The click is posted, so the box does not exist until the loop has run.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    auto* box = frontAlert();
    ASSERT_NE (box, nullptr);
    press (*box, ru ("Отмена"));
    EXPECT_TRUE (file.existsAsFile());

    editor.deleteButton.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    box = frontAlert();
    ASSERT_NE (box, nullptr);
    press (*box, ru ("Удалить"));
    EXPECT_FALSE (file.exists());
    EXPECT_FALSE (editor.isVisible());
}
