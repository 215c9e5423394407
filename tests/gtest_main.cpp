#include "support/test_process.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    tavrel::testing::prepareTestProcess();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tavrel"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
