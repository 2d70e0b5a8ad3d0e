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

    using List = QStringList Dictionaries::*;

    // When start-up loads a file.
    enum class Loaded { WithCardEditor, AfterAgents, Never };

    // The one table of the dictionary files: where each lives, the list it fills, when it is
    // loaded, whether the exit writes it back, and the item of the card editor's dictionary menu
    // that opens it for editing (and loads it again into `reloads`).
    struct File
    {
        const char *path;       // as the hotel's staff know it: "Baza\familiy.txt"
        List list;              // nullptr: a file the program does not keep in memory
        Loaded loaded;
        bool writtenAtExit;
        const char16_t *menuItem; // nullptr: not on the menu
        std::vector<List> reloads;
    };
    static const std::vector<File> &files();
    // The file the dictionary menu's item opens, or nullptr.
    static const File *menuFile(const QString &menuItem);

    struct Entry
    {
        const char *file;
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

    // A file edited from the dictionary menu loaded again into its lists: the streets of stay
    // keep their own entries and take the new ones too (their file is written from that list at
    // the exit); every other list is replaced. Marks the dictionaries changed.
    void reload(const InstallFolder &folder, const File &file);
};
