#pragma once

#include <QString>
#include <QStringList>

// One start of the filler, as the program's argument lines ask for it:
//   data template result - /m   make the result (and its PDF) only
//   data template result        make it and show it in the word processor
//   data template result - /p   make it and print it
//   data template               open the template for editing
// Names are names in the working folder (the report folder), matched without regard to
// letter case. Returns the exit status; every failure has been told to the user.
int runFiller(const QStringList &arguments);
