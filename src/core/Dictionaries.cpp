/*
 * Keeps the card editor's lists in step with their text files, driven by the one table in files().
 * Filtered views of that table, built once on first use and in its order, tell load and writeBack
 * which file belongs to which list through pointers to members. reload takes a table row instead
 * and may fill several lists from one file. A load that throws partway leaves the lists it had
 * already read replaced.
 */
#include "core/Dictionaries.h"

#include "core/AtomicFile.h"
#include "core/Errors.h"

#include <QCollator>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <functional>

namespace {

using D = Dictionaries;
using L = Dictionaries::Loaded;

std::vector<Dictionaries::Entry> entriesWhere(const std::function<bool(const Dictionaries::File &)> &keep)
{
    std::vector<Dictionaries::Entry> entries;
    for (const Dictionaries::File &f : Dictionaries::files())
        if (keep(f))
            entries.push_back({f.path, f.list});
    return entries;
}

QStringList linesOf(const QString &path)
{
    QStringList lines = readTextLines(path);
    // Only lines equal to an empty string go; order and duplicates stay.
    lines.removeAll(QString());
    return lines;
}

// A new entry takes its place in the sorted list, in the Russian alphabet's order.
void insertSorted(QStringList &list, const QString &entry)
{
    // lower_bound expects the list to be in this collator's order already. In a list sorted
    // otherwise the entry still goes in, but not necessarily at its alphabetical place.
    static const QCollator collator{QLocale(QLocale::Russian, QLocale::Russia)};
    const auto at = std::lower_bound(list.begin(), list.end(), entry,
                                     [](const QString &a, const QString &b) { return collator.compare(a, b) < 0; });
    list.insert(at, entry);
}

} // namespace

const std::vector<Dictionaries::File> &Dictionaries::files()
{
    // A row whose list is nullptr must stay L::Never and out of the exit files, because load and
    // writeBack dereference the pointer without a check. Ulici.txt names two lists to reload, so
    // streets added there also reach kurUlicW, whose own file has no menu item.
    static const std::vector<File> table = {
        {"Baza\\mestorog.txt", &D::mestorog, L::WithCardEditor, true, u"Место рождения", {&D::mestorog}},
        {"Baza\\familiy.txt", &D::familiy, L::WithCardEditor, true, u"Фамилия", {&D::familiy}},
        {"Baza\\imena.txt", &D::imena, L::WithCardEditor, true, u"Имя", {&D::imena}},
        {"Baza\\otchest.txt", &D::otchest, L::WithCardEditor, true, u"Отчество", {&D::otchest}},
        {"Baza\\document.txt", &D::document, L::WithCardEditor, true, u"Тип документа", {&D::document}},
        {"Baza\\gosudar.txt", &D::gosudar, L::WithCardEditor, true, u"Государство", {&D::gosudar}},
        {"Baza\\goroda.txt", &D::goroda, L::WithCardEditor, true, u"Город СНГ", {&D::goroda}},
        {"Baza\\oblasti.txt", &D::oblasti, L::WithCardEditor, true, u"Обл/кр/респ", {&D::oblasti}},
        {"Baza\\KurUlicW.txt", &D::kurUlicW, L::WithCardEditor, true, nullptr, {}},
        {"Baza\\Ulici.txt", &D::ulici, L::WithCardEditor, true, u"Улица", {&D::ulici, &D::kurUlicW}},
        {"Baza\\KurNPW.txt", &D::kurNPW, L::WithCardEditor, true, u"Город/Поселок", {&D::kurNPW}},
        {"Baza\\StatusKl.txt", &D::statusKl, L::WithCardEditor, false, u"Статус клиента", {&D::statusKl}},
        {"Modem\\adresa.txt", nullptr, L::Never, false, u"Адреса ФМС", {}},
        {"Baza\\Konstruk.txt", nullptr, L::Never, false, u"Номер Конструкция", {}},
        {"Baza\\VidOkna.txt", nullptr, L::Never, false, u"Номер Вид из окна", {}},
        {"Baza\\TipPitan.txt", &D::tipPitan, L::AfterAgents, false, u"Тип питания", {&D::tipPitan}},
        {"Baza\\TipRazm.txt", &D::tipRazm, L::AfterAgents, false, u"Тип размещения", {&D::tipRazm}},
    };
    return table;
}

const Dictionaries::File *Dictionaries::menuFile(const QString &menuItem)
{
    // menuItem is tested first because a row may have none. The result points into the static
    // table, so it stays valid and is not the caller's to delete.
    for (const File &f : files())
        if (f.menuItem && menuItem == QString::fromUtf16(f.menuItem))
            return &f;
    return nullptr;
}

const std::vector<Dictionaries::Entry> &Dictionaries::cardEditorFiles()
{
    static const std::vector<Entry> entries = entriesWhere([](const File &f) { return f.loaded == L::WithCardEditor; });
    return entries;
}

const std::vector<Dictionaries::Entry> &Dictionaries::stayTypeFiles()
{
    static const std::vector<Entry> entries = entriesWhere([](const File &f) { return f.loaded == L::AfterAgents; });
    return entries;
}

const std::vector<Dictionaries::Entry> &Dictionaries::exitFiles()
{
    static const std::vector<Entry> entries = entriesWhere([](const File &f) { return f.writtenAtExit; });
    return entries;
}

void Dictionaries::load(const InstallFolder &folder, const std::vector<Entry> &entries)
{
    for (const Entry &e : entries) {
        const QString path = folder.path(QString::fromLatin1(e.file));
        if (!QFileInfo::exists(path))
            throw FileError(path, QStringLiteral("открытие"), QStringLiteral("нет словаря"));
        const QStringList lines = linesOf(path);
        this->*(e.list) = lines;
        // gragdan has no row in the table, so it is filled here.
        if (e.list == &Dictionaries::gosudar)
            gragdan = lines;
    }
}

void Dictionaries::writeBack(const InstallFolder &folder) const
{
    // Writes whether or not changed is set.
    for (const Entry &e : exitFiles())
        writeTextLines(folder.path(QString::fromLatin1(e.file)), this->*(e.list));
}

void Dictionaries::reload(const InstallFolder &folder, const File &file)
{
    const QStringList lines = linesOf(folder.path(QString::fromLatin1(file.path)));
    for (List list : file.reloads) {
        // Merging applies only when another file feeds kurUlicW. With A and C in the list and A
        // and B in the file, A is skipped and B goes between them, giving A, B, C. The list is
        // searched again for each line, so a street repeated in the file is added once; one
        // deleted from the file stays in kurUlicW.
        if (list == &Dictionaries::kurUlicW && file.list != &Dictionaries::kurUlicW) {
            for (const QString &line : lines)
                if (!kurUlicW.contains(line))
                    insertSorted(kurUlicW, line);
        } else {
            this->*list = lines;
        }
    }
    // Set even when the row has no lists to reload.
    changed = true;
}
