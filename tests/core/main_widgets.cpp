#include "TestSupport.h"

#include <QApplication>

// The main of the screen tests (run on the offscreen platform).
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    return TestRegistry::runAll(argc, argv);
}
