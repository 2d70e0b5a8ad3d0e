#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <vector>

// The record types by name, for the tools that handle any data file: the data dumps and
// loads, and the file check. One line of JSON per record, keys in the order of the layout.
struct RecordType
{
    QString name;
    int size = 0;
    // One record as a JSON object on one line.
    QString (*toJson)(const char *bytes) = nullptr;
    // The record made from a JSON object; `previous` is the record at the same place in the
    // old file, or null. Throws KvError saying what is wrong.
    QByteArray (*fromJson)(const QJsonObject &object, const char *previous) = nullptr;
    // What is damaged in one record: a length byte beyond its field, a date that is not a date.
    QStringList (*problems)(const char *bytes) = nullptr;
};

// A data file of the install folder with its record size and, where the records are known
// field by field, its type.
struct DataFileInfo
{
    QString path; // as the hotel's staff know it: "Baza\Anketi.dat"
    int recordSize = 0;
    const RecordType *type = nullptr;
};

namespace RecordTypes {

// Every data file the program opens at start-up, in the order it opens them.
const std::vector<DataFileInfo> &dataFiles();

const std::vector<RecordType> &all();
const RecordType *byName(const QString &name);
// The type that a data file's name tells (Anketi.dat, Uslugi.dat, NomFond.dat, p*.dat ...),
// or null.
const RecordType *forFileName(const QString &fileName);

// JSON text of a string, with the quotes.
QString jsonString(const QString &text);

} // namespace RecordTypes
