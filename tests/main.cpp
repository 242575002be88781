// Test runner: one offscreen QApplication for the whole run, so widgets can be
// built and tested without a display.
#include <gtest/gtest.h>
#include <QApplication>

#include "trunklink/enginehost.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The transfer window offers the trunk and search kinds, as in the program.
    kyv::register_trunk_transfer();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
