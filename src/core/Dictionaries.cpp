#include "core/Dictionaries.h"

#include "core/AtomicFile.h"
#include "core/Errors.h"

#include <QFileInfo>

const std::vector<Dictionaries::Entry> &Dictionaries::cardEditorFiles()
{
    using D = Dictionaries;
    static const std::vector<Entry> files = {
        {"Baza\\mestorog.txt", &D::mestorog}, {"Baza\\familiy.txt", &D::familiy},
        {"Baza\\imena.txt", &D::imena},       {"Baza\\otchest.txt", &D::otchest},
        {"Baza\\document.txt", &D::document}, {"Baza\\gosudar.txt", &D::gosudar},
        {"Baza\\goroda.txt", &D::goroda},     {"Baza\\oblasti.txt", &D::oblasti},
        {"Baza\\KurUlicW.txt", &D::kurUlicW}, {"Baza\\Ulici.txt", &D::ulici},
        {"Baza\\KurNPW.txt", &D::kurNPW},     {"Baza\\StatusKl.txt", &D::statusKl},
    };
    return files;
}

const std::vector<Dictionaries::Entry> &Dictionaries::stayTypeFiles()
{
    using D = Dictionaries;
    static const std::vector<Entry> files = {
        {"Baza\\TipPitan.txt", &D::tipPitan},
        {"Baza\\TipRazm.txt", &D::tipRazm},
    };
    return files;
}

void Dictionaries::load(const InstallFolder &folder, const std::vector<Entry> &entries)
{
    for (const Entry &e : entries) {
        const QString path = folder.path(QString::fromLatin1(e.file));
        if (!QFileInfo::exists(path))
            throw FileError(path, QStringLiteral("открытие"), QStringLiteral("нет словаря"));
        QStringList lines = readTextLines(path);
        lines.removeAll(QString());
        this->*(e.list) = lines;
        if (e.list == &Dictionaries::gosudar)
            gragdan = lines;
    }
}

const std::vector<Dictionaries::Entry> &Dictionaries::exitFiles()
{
    using D = Dictionaries;
    static const std::vector<Entry> files = {
        {"Baza\\document.txt", &D::document}, {"Baza\\gosudar.txt", &D::gosudar},
        {"Baza\\goroda.txt", &D::goroda},     {"Baza\\oblasti.txt", &D::oblasti},
        {"Baza\\familiy.txt", &D::familiy},   {"Baza\\imena.txt", &D::imena},
        {"Baza\\otchest.txt", &D::otchest},   {"Baza\\KurUlicW.txt", &D::kurUlicW},
        {"Baza\\KurNPW.txt", &D::kurNPW},     {"Baza\\mestorog.txt", &D::mestorog},
        {"Baza\\Ulici.txt", &D::ulici},
    };
    return files;
}

void Dictionaries::writeBack(const InstallFolder &folder) const
{
    for (const Entry &e : exitFiles())
        writeTextLines(folder.path(QString::fromLatin1(e.file)), this->*(e.list));
}
