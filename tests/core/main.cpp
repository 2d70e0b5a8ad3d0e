#include "TestSupport.h"

#include <QCoreApplication>

// The main of the rule tests: no window system, no widget library.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return TestRegistry::runAll(argc, argv);
}
