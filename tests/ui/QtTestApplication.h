#pragma once
// One QApplication for a whole test process, made before the first test and deleted after the
// last: widgets need it. Offscreen unless the environment names a platform. Every ui test
// executable includes this header (directly or through UiTestSupport.h); the inline variable
// registers the environment once per process however many files include it.

#include <gtest/gtest.h>

#include <QApplication>
#include <QString>

#include "ui/Dialogs.h"

namespace kalligon::test {

class QtApplicationEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
        static int argc = 1;
        static char name[] = "kalligon_ui_tests";
        static char* argv[] = {name, nullptr};
        FApp = new QApplication(argc, argv);
        QApplication::setApplicationName(QString::fromLatin1(kApplicationTitle));
    }
    void TearDown() override {
        delete FApp;
        FApp = nullptr;
    }

private:
    QApplication* FApp = nullptr;
};

inline ::testing::Environment* const kQtApplicationEnvironment =
    ::testing::AddGlobalTestEnvironment(new QtApplicationEnvironment);

}  // namespace kalligon::test
