#pragma once

#include "core/InstallFolder.h"

#include <QString>
#include <QStringList>
#include <vector>

// The dictionaries of the card editor's input lists: plain text files in Baza, one entry per
// line, loaded at start-up and written back at the exit.
struct Dictionaries
{
    QStringList mestorog;  // places of birth; an entry may be "town region country"
    QStringList familiy;   // surnames
    QStringList imena;     // first names
    QStringList otchest;   // patronymics
    QStringList document;  // document types
    QStringList gosudar;   // countries
    QStringList gragdan;   // citizenships: a copy of the countries
    QStringList goroda;    // home towns
    QStringList oblasti;   // home regions
    QStringList kurUlicW;  // streets of stay
    QStringList ulici;     // streets of the home address
    QStringList kurNPW;    // towns and settlements of stay
    QStringList statusKl;  // client statuses
    QStringList tipPitan;  // meal types
    QStringList tipRazm;   // accommodation types
    // An entry was added or a file reloaded since the start: the exit writes the lists back.
    bool changed = false;

    struct Entry
    {
        const char *file; // as the hotel's staff know it: "Baza\familiy.txt"
        QStringList Dictionaries::*list;
    };
    // The files of the card editor's lists, in the order start-up loads them.
    static const std::vector<Entry> &cardEditorFiles();
    // The meal and accommodation types, loaded after the agents.
    static const std::vector<Entry> &stayTypeFiles();

    // Loads the files of `entries`; a missing file throws FileError naming it.
    void load(const InstallFolder &folder, const std::vector<Entry> &entries);

    // The lists the exit writes back, each to its file, one entry per line.
    static const std::vector<Entry> &exitFiles();
    void writeBack(const InstallFolder &folder) const;
};
