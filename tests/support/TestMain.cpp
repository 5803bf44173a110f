#include "support/AutomatedRun.h"
#include "support/Log.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QGuiApplication app(argc, argv);
    tallyhoop::installLogHandler();
    tallyhoop::declareUnitTestRun();
    return RUN_ALL_TESTS();
}
