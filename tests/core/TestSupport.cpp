/*
 * Runs the registered test classes one after another and gives tests their folders, sample cards
 * and raw bytes. Registration happens before main, and runAll later makes, runs and destroys one
 * object per class. The byte helpers write and read fields at fixed offsets without the record
 * code, so a test can check that code from outside.
 */
#include "TestSupport.h"

#include "core/Cp1251.h"
#include "core/Records.h"
#include "core/Session.h"
#include "core/Startup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QtEndian>
#include <cstring>

namespace TestRegistry {

// The list lives inside the function because registrars in other source files run before main in
// no fixed order; the first call creates it.
std::vector<std::pair<const char *, Factory>> &all()
{
    static std::vector<std::pair<const char *, Factory>> list;
    return list;
}

int runAll(int argc, char **argv)
{
    // "-only ClassName" picks one class; the rest of the arguments go to QTest.
    QByteArray only;
    std::vector<char *> args;
    for (int i = 0; i < argc; ++i) {
        // As the very last argument "-only" has no class name after it, and goes on to QTest like
        // the others. The program name at index 0 is kept, as QTest expects it.
        if (std::strcmp(argv[i], "-only") == 0 && i + 1 < argc) {
            only = argv[++i];
            continue;
        }
        args.push_back(argv[i]);
    }
    int failed = 0;
    for (auto &[name, make] : all()) {
        // This compares the characters, not the pointers, since one side is a QByteArray.
        if (!only.isEmpty() && only != name)
            continue;
        std::unique_ptr<QObject> test = make();
        // A class counts once however many of its tests fail, so the result is the number of
        // failed classes, and 0 means success.
        failed += QTest::qExec(test.get(), int(args.size()), args.data()) != 0 ? 1 : 0;
    }
    return failed;
}

} // namespace TestRegistry

TestHotel::TestHotel(const QDateTime &now)
    : root(dir.path() + QStringLiteral("/hotel"))
{
    const QString content = QStringLiteral(KVARTAN_INSTALL_CONTENT);
    // The folder has to be filled before a Session is built on it, and the start-up runs last, on
    // that session.
    Startup::prepareInstallFolder(root, content);
    session = std::make_unique<Session>(InstallFolder(root));
    Startup::run(*session, content, now);
}

// Defined here because the header only declares Session, and unique_ptr needs the whole type to
// delete it.
TestHotel::~TestHotel() = default;

void makeDataFolders(const QString &root)
{
    QDir(root).mkpath(QStringLiteral("Baza"));
    QDir(root).mkpath(QStringLiteral("Temp"));
}

QStringList strings(std::initializer_list<const char *> texts)
{
    QStringList out;
    for (const char *t : texts)
        out << QString::fromUtf8(t);
    return out;
}

namespace Bytes {

// Writes the length byte, then the text: "Анна" at offset 10 puts 4 in byte 10 and the letters in
// 11 to 14. The rest of the field keeps its old bytes. The text must fit in 255 bytes and inside
// rec.
void putString(QByteArray &rec, int offset, const QString &text)
{
    const QByteArray b = Cp1251::encode(text);
    rec[offset] = char(b.size());
    std::memcpy(rec.data() + offset + 1, b.constData(), size_t(b.size()));
}

void putInt32(QByteArray &rec, int offset, qint32 v) { qToLittleEndian(v, rec.data() + offset); }
void putInt64(QByteArray &rec, int offset, qint64 v) { qToLittleEndian(v, rec.data() + offset); }
void putDouble(QByteArray &rec, int offset, double v) { qToLittleEndian(v, rec.data() + offset); }

QString getString(const QByteArray &rec, int offset)
{
    // Without the cast a length above 127 could turn negative where char is signed.
    const int len = static_cast<unsigned char>(rec[offset]);
    return Cp1251::decode(rec.constData() + offset + 1, len);
}

qint32 getInt32(const QByteArray &rec, int offset) { return qFromLittleEndian<qint32>(rec.constData() + offset); }
qint64 getInt64(const QByteArray &rec, int offset) { return qFromLittleEndian<qint64>(rec.constData() + offset); }
double getDouble(const QByteArray &rec, int offset) { return qFromLittleEndian<double>(rec.constData() + offset); }

void writeFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    // Stops the whole run, since tests after this would read a file that is not there.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(path));
    f.write(content);
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened gives the same empty array as an empty file.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

} // namespace Bytes

namespace TestCards {

TAnketa card(const CardFields &s)
{
    TAnketa c;
    c.Kart = s.kart;
    c.Kv = QString::fromUtf8(s.kv);
    c.Mesto = QString::fromUtf8(s.mesto);
    c.D1 = QString::fromUtf8(s.d1);
    c.D2 = QString::fromUtf8(s.d2);
    c.T1 = QString::fromUtf8(s.t1);
    c.T2 = QString::fromUtf8(s.t2);
    c.Fam = QString::fromUtf8(s.fam);
    c.Nam = QString::fromUtf8(s.nam);
    c.Otec = QString::fromUtf8(s.otec);
    c.Pol = QString::fromUtf8(s.pol);
    c.DRogd = QString::fromUtf8(s.dRogd);
    c.Kogda = QString::fromUtf8(s.kogda);
    c.OplatOtm = QString::fromUtf8(s.oplat);
    c.Firma = QString::fromUtf8(s.firma);
    c.Klu4 = s.key;
    // Key 1003 gives account "1003"; with key 0 the account stays empty.
    if (s.key != 0)
        c.S4et = QString::number(s.key);
    c.NomPut = QString::fromUtf8(s.nomPut);
    c.StatusKl = QString::fromUtf8(s.status);
    return c;
}

} // namespace TestCards
