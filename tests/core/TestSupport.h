#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QDateTime>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <vector>

// Several test classes share one executable (compiling is the slow part); each registers
// itself with KV_TEST_CLASS and main runs them all.
namespace TestRegistry {
using Factory = std::function<std::unique_ptr<QObject>()>;
std::vector<std::pair<const char *, Factory>> &all();
struct Registrar
{
    Registrar(const char *name, Factory f) { all().emplace_back(name, std::move(f)); }
};
int runAll(int argc, char **argv);
} // namespace TestRegistry

#define KV_TEST_CLASS(Class) \
    static TestRegistry::Registrar kvRegistrar_##Class(#Class, [] { return std::unique_ptr<QObject>(new Class); });

class Session;
struct TAnketa;

// The one builder of guest cards for the tests: a card with the fields a test names, the rest
// as a settled guest usually has them (designated initialisers: card({.fam = "Орлов"})).
namespace TestCards {
struct CardFields
{
    const char *kv = "1к1";
    const char *mesto = "1";
    const char *d1 = "03.07.2008";
    const char *t1 = "14:00";
    const char *d2 = "06.07.2008";
    const char *t2 = "12:00";
    const char *fam = "Иванова";
    const char *nam = "Анна";
    const char *otec = "Петровна";
    const char *pol = "Ж";
    const char *dRogd = "";  // date of birth
    const char *kogda = "";  // passport issued
    const char *oplat = "Оплачено";
    const char *firma = "";
    int kart = 0;
    qint32 key = 0;          // the account number follows the key
    const char *nomPut = ""; // voucher
    const char *status = "";
};
TAnketa card(const CardFields &fields);
} // namespace TestCards

// A hotel freshly installed from the installation content in a temporary folder and started
// at `now`.
struct TestHotel
{
    explicit TestHotel(const QDateTime &now);
    ~TestHotel();
    QTemporaryDir dir;
    QString root;
    std::unique_ptr<Session> session;
};

// The folders Baza and Temp of a bare install folder, for tests of the data files alone.
void makeDataFolders(const QString &root);

// A list of texts written as UTF-8 literals.
QStringList strings(std::initializer_list<const char *> texts);

// Small helpers for building files byte by byte.
namespace Bytes {
// A length-prefixed Windows-1251 string at offset, as the record files hold it.
void putString(QByteArray &rec, int offset, const QString &text);
void putInt32(QByteArray &rec, int offset, qint32 v);
void putInt64(QByteArray &rec, int offset, qint64 v);
void putDouble(QByteArray &rec, int offset, double v);
QString getString(const QByteArray &rec, int offset);
qint32 getInt32(const QByteArray &rec, int offset);
qint64 getInt64(const QByteArray &rec, int offset);
double getDouble(const QByteArray &rec, int offset);
void writeFile(const QString &path, const QByteArray &content);
QByteArray readFile(const QString &path);
} // namespace Bytes
