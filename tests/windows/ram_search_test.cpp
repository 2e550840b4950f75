#include "pce/memory.h"
#include "support/console.h"
#include "support/qt_application.h"
#include "tools/ram_search.h"
#include "windows/ram_search_dialog.h"

#include <QAbstractButton>
#include <gtest/gtest.h>

namespace {

void Click(const QString& text) {
    for (QAbstractButton* button : g_ramSearchWindow->findChildren<QAbstractButton*>())
        if (button->text() == text)
            return button->click();
    FAIL() << text.toStdString();
}

TEST(RamSearchWindow, ANewUserFindsTheShipsPosition) {
    StartQt();
    Console console;
    ASSERT_TRUE(console.Open(CartridgePath("demo")));
    console.RunFrames(30);
    OpenRamSearch();
    EXPECT_EQ(g_ramSearchWindow->windowTitle(), " RAM Search - 32768 Possibilities (1 Region)");
    Click("Previous Value");
    Click("Unsigned");
    const std::pair<uint8_t, const char*> moves[] = {{JoyBit::Right, "Greater Than"},
                                                     {0, "Equal To"},
                                                     {JoyBit::Left, "Less Than"},
                                                     {JoyBit::Up, "Equal To"}};
    for (const auto& [pad, comparison] : moves) {
        for (int frame = 0; frame < 8; ++frame) {
            console.pads[0] = frame < 5 ? pad : 0;
            console.RunFrames();
            RamSearchFrameUpdate();
        }
        Click(comparison);
        Click("&Search");
    }
    EXPECT_LE(g_ramSearch.ItemCount(), 8);
    EXPECT_EQ(g_ramSearch.Item(0).address, kBaseRamAddress);
    delete g_ramSearchWindow;
}

} // namespace
