// Any bytes, read as every record type, checked, dumped and read back from the dump; and as
// the lines of a settings file. Nothing may crash or read out of bounds.
#include "core/Cp1251.h"
#include "core/Errors.h"
#include "core/RecordTypes.h"
#include "core/Settings.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    for (const RecordType &type : RecordTypes::all()) {
        std::vector<char> rec(size_t(type.size), '\0');
        std::copy(data, data + std::min(size, rec.size()), rec.begin());
        const QString json = type.toJson(rec.data());
        type.problems(rec.data());
        const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8());
        try {
            type.fromJson(doc.object(), rec.data());
        } catch (const KvError &) {
        }
    }
    const QString text = Cp1251::decode(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        Settings::fromLines(text.split(QLatin1Char('\n')), Settings());
    } catch (const KvError &) {
    }
    return 0;
}
