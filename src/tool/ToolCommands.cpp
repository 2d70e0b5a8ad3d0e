#include "tool/ToolCommands.h"

#include "core/AtomicFile.h"
#include "core/Errors.h"
#include "core/RecordFile.h"
#include "core/RecordTypes.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonParseError>

namespace {

void print(FILE *f, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    std::fwrite(utf8.constData(), 1, size_t(utf8.size()), f);
}

void fail(FILE *err, const QString &text)
{
    print(err, QStringLiteral("kvartan-tool: ") + text + QLatin1Char('\n'));
}

// FILE [--type T]: the file and its record type.
struct FileAndType
{
    QString file;
    const RecordType *type = nullptr;
};

bool parseFileAndType(const QStringList &args, FileAndType &out, bool typeRequired, FILE *err)
{
    QString typeName;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--type") && i + 1 < args.size()) {
            typeName = args[++i];
        } else if (args[i].startsWith(QLatin1String("--type="))) {
            typeName = args[i].mid(7);
        } else if (out.file.isEmpty() && !args[i].startsWith(QLatin1String("--"))) {
            out.file = args[i];
        } else {
            fail(err, QStringLiteral("лишний аргумент «%1»").arg(args[i]));
            return false;
        }
    }
    if (out.file.isEmpty()) {
        fail(err, QStringLiteral("не указан файл"));
        return false;
    }
    if (!typeName.isEmpty()) {
        out.type = RecordTypes::byName(typeName);
        if (!out.type) {
            QStringList names;
            for (const RecordType &t : RecordTypes::all())
                names << t.name;
            fail(err, QStringLiteral("неизвестный тип записи «%1»; известны: %2").arg(typeName, names.join(QStringLiteral(", "))));
            return false;
        }
    } else if (typeRequired) {
        fail(err, QStringLiteral("укажите тип записи: --type T"));
        return false;
    } else {
        out.type = RecordTypes::forFileName(out.file);
        if (!out.type) {
            fail(err, QStringLiteral("по имени файла %1 тип записи не понять; укажите --type T").arg(out.file));
            return false;
        }
    }
    return true;
}

} // namespace

namespace ToolCommands {

int usage(FILE *err)
{
    print(err, QStringLiteral(
        "Использование: kvartan-tool КОМАНДА ...\n"
        "  dump ФАЙЛ [--type T]    записи файла, по одной строке JSON на запись\n"
        "  load ФАЙЛ --type T      записать файл заново из строк JSON со стандартного ввода\n"));
    return 2;
}

int dump(const QStringList &args, FILE *out, FILE *err)
{
    FileAndType ft;
    if (!parseFileAndType(args, ft, false, err))
        return 2;
    try {
        RecordFile file(ft.file, ft.type->size);
        if (!file.exists())
            throw FileError(ft.file, QStringLiteral("открытие"), QStringLiteral("файла нет"));
        file.openOrCreate();
        QByteArray buffer;
        file.scan([&](qint64, const char *rec) {
            buffer += ft.type->toJson(rec).toUtf8();
            buffer += '\n';
            if (buffer.size() > (1 << 20)) {
                std::fwrite(buffer.constData(), 1, size_t(buffer.size()), out);
                buffer.clear();
            }
            return true;
        });
        std::fwrite(buffer.constData(), 1, size_t(buffer.size()), out);
        std::fflush(out);
        if (file.byteSize() % ft.type->size != 0)
            fail(err, QStringLiteral("%1: за последней целой записью %2 лишних байт").arg(ft.file).arg(file.byteSize() % ft.type->size));
    } catch (const KvError &e) {
        fail(err, e.message());
        return 1;
    }
    return 0;
}

int load(const QStringList &args, FILE *in, FILE *err)
{
    FileAndType ft;
    if (!parseFileAndType(args, ft, true, err))
        return 2;
    try {
        // The old records, for the fields a dump does not show (the users' passwords).
        QByteArray old;
        if (QFileInfo::exists(ft.file))
            old = readWholeFile(ft.file);

        QByteArray input;
        char chunk[65536];
        size_t n;
        while ((n = std::fread(chunk, 1, sizeof chunk, in)) > 0)
            input.append(chunk, qsizetype(n));

        QByteArray content;
        const QList<QByteArray> lines = input.split('\n');
        qint64 record = 0;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            if (line.isEmpty() && i == lines.size() - 1)
                break;
            const QString where = QStringLiteral("строка %1: ").arg(i + 1);
            QJsonParseError pe;
            const QJsonDocument doc = QJsonDocument::fromJson(line, &pe);
            if (pe.error != QJsonParseError::NoError || !doc.isObject()) {
                fail(err, where + QStringLiteral("это не объект JSON"));
                return 1;
            }
            const qint64 at = record * ft.type->size;
            const char *previous = at + ft.type->size <= old.size() ? old.constData() + at : nullptr;
            try {
                content += ft.type->fromJson(doc.object(), previous);
            } catch (const KvError &e) {
                fail(err, where + e.message());
                return 1;
            }
            ++record;
        }
        writeFileAtomically(ft.file, content);
    } catch (const KvError &e) {
        fail(err, e.message());
        return 1;
    }
    return 0;
}

} // namespace ToolCommands
