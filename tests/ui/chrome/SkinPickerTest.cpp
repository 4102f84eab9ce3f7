/*
 * Checks the skin picker at a size of 1680 by 860: first where its geometry puts tiles, custom
 * slots and size buttons, then what mouse events on those places do. The click points come from
 * the same Geometry that the first test pins with plain numbers. A rig holds the picker and
 * records callback arguments in vectors, so a test can compare what was sent and how often.
 */
#include <ui/shell/ShellTestSupport.h>

using namespace shelltest;

namespace
{
    struct PickerRig
    {
        PickerRig()
        {
            // The bound is inclusive, so the custom skin gets a preview too. The tests aim with a
            // Geometry for 13 tiles, so another number of skins calls for new numbers there.
            for (int i = 0; i <= skin::customSkinIndex; ++i)
                picker.previews.push_back (SkinPicker::previewOf (skin::makePalette (i, skin::parseCustomSkin ({}))));
            picker.setBounds (0, 0, 1680, 860);
            picker.setVisible (true);
            picker.onSkin = [this] (int i) { skins.push_back (i); };
            picker.onScale = [this] (float s) { scales.push_back (s); };
            picker.onCustomColour = [this] (int k, juce::Rectangle<int>) { slots.push_back (k); };
        }

        void click (juce::Point<int> at) { picker.mouseDown (mouseEventAt (picker, at.toFloat())); }

        // Declared before the picker, so skin 2 is in force when the picker is built and until it
        // is gone. The first click test relies on this index.
        ScopedSkin skin { 2 };
        SkinPicker picker;
        std::vector<int> skins, slots;
        std::vector<float> scales;
    };
}

TEST (SkinPicker, ThirteenTilesLeaveTheCustomSlotsInTheThirdRow)
{
    const SkinPicker::Geometry g (1680, 860, 13);
    EXPECT_EQ (g.rows, 3);
    EXPECT_EQ (g.panelHeight, 570);
    EXPECT_EQ (g.panel(), juce::Rectangle<int> (386, 145, 908, 570));
    EXPECT_EQ (g.closeBox(), juce::Rectangle<int> (840 + 392, 145 + 24, 30, 30));
    // Five columns 172 apart, rows 132 apart: tile 12 is column 12 % 5 = 2 and row 12 / 5 = 2,
    // which gives x 762 and y 487.
    EXPECT_EQ (g.tile (12), juce::Rectangle<int> (840 - 422 + 2 * 172, 145 + 78 + 2 * 132, 156, 96));

    // The cell after tile 12 is the fourth column of the third row; the slots run over columns four and five.
    const auto cell = g.tile (13);
    EXPECT_EQ (g.customSlot (0), juce::Rectangle<int> (cell.getX(), cell.getY() + 20, 156, 26));
    // Slots fill two columns with rows 32 apart: slot 5 is column 5 % 2 = 1 and row 5 / 2 = 2,
    // hence 172 across and 64 down.
    EXPECT_EQ (g.customSlot (5), juce::Rectangle<int> (cell.getX() + 172, cell.getY() + 20 + 64, 156, 26));
    EXPECT_EQ (g.customSlot (1).getX(), g.tile (4).getX());
    EXPECT_EQ (g.customCaption(), juce::Rectangle<int> (cell.getX(), cell.getY(), 300, 18));

    EXPECT_EQ (g.sizeButton (0), juce::Rectangle<int> (660, 145 + 570 - 66, 86, 36));
    EXPECT_EQ (g.sizeButton (6).getRight(), 660 + 7 * 86);
    EXPECT_EQ (g.sizeCaption(), juce::Rectangle<int> (386 + 32, 145 + 570 - 66, 260, 36));
}

TEST (SkinPicker, ClicksCallTheirFunctionsOnce)
{
    PickerRig rig;
    const SkinPicker::Geometry g (1680, 860, 13);

    rig.click (g.tile (2).getCentre());   // the skin in force
    EXPECT_TRUE (rig.skins.empty());
    // The rig's callback only records the index, so skin 2 stays in force.
    rig.click (g.tile (7).getCentre());
    EXPECT_EQ (rig.skins, std::vector<int> { 7 });

    rig.click (g.customSlot (4).getCentre());
    EXPECT_EQ (rig.slots, std::vector<int> { 4 });

    // On the title: nothing, and the picker stays.
    rig.click ({ g.left + 60, g.top + 40 });
    EXPECT_TRUE (rig.picker.isVisible());
    EXPECT_EQ (rig.skins.size() + rig.slots.size() + rig.scales.size(), 2u);

    // The panel begins at 386, 145, so this point lies outside it and closes the picker.
    rig.click ({ 10, 10 });
    EXPECT_FALSE (rig.picker.isVisible());
    rig.picker.setVisible (true);
    rig.click (g.closeBox().getCentre());
    EXPECT_FALSE (rig.picker.isVisible());
}

TEST (SkinPicker, SizeButtonsSendTheirScaleAndShowTheSelection)
{
    PickerRig rig;
    const SkinPicker::Geometry g (1680, 860, 13);

    for (int j = 0; j < SkinPicker::numSizeButtons; ++j)
        rig.click (g.sizeButton (j).getCentre());
    ASSERT_EQ (rig.scales.size(), 7u);
    EXPECT_EQ (rig.scales[0], 0.0f);
    EXPECT_NEAR (rig.scales[1], 0.7f, 1e-6f);
    EXPECT_NEAR (rig.scales[6], 1.2f, 1e-6f);

    rig.click (g.sizeButton (0).getCentre());
    EXPECT_EQ (rig.picker.currentScale, 0.0f);

    struct Case { float scale; int button; };
    // Buttons 1 to 6 stand for 0.7 to 1.2 in steps of 0.1, and 0.84 goes to the nearest, 0.8.
    // Scale 0 and scales beyond either end select no button.
    for (const auto c : { Case { 0.0f, -1 }, Case { 1.0f, 4 }, Case { 0.84f, 2 }, Case { 0.7f, 1 }, Case { 1.2f, 6 },
                          Case { 1.3f, -1 }, Case { 0.5f, -1 } })
        EXPECT_EQ (SkinPicker::selectedSizeButton (c.scale), c.button) << c.scale;
}

TEST (SkinPicker, HoverFollowsTheMouseAndClearsOnExit)
{
    PickerRig rig;
    const SkinPicker::Geometry g (1680, 860, 13);
    rig.picker.mouseMove (mouseEventAt (rig.picker, g.tile (3).getCentre().toFloat()));
    EXPECT_EQ (rig.picker.hoveredTile, 3);
    // Going straight from a tile to a slot has to drop the tile, or two places would count as
    // hovered at once.
    rig.picker.mouseMove (mouseEventAt (rig.picker, g.customSlot (2).getCentre().toFloat()));
    EXPECT_EQ (rig.picker.hoveredTile, -1);
    EXPECT_EQ (rig.picker.hoveredSlot, 2);
    rig.picker.mouseMove (mouseEventAt (rig.picker, g.closeBox().getCentre().toFloat()));
    EXPECT_TRUE (rig.picker.closeHovered);
    rig.picker.mouseExit (mouseEventAt (rig.picker, { 0.0f, 0.0f }));
    EXPECT_FALSE (rig.picker.closeHovered);
    EXPECT_EQ (rig.picker.hoveredSlot, -1);
}
