/*
 * Turns raw records into one line of JSON and back, and lists what is damaged in them, for ten
 * record structs. The work is done by templates that walk the field table of a struct; makeType()
 * stores their instances as function pointers in a RecordType, so that a tool can handle a record
 * without knowing its struct. A caller gets the type by its name or from a data file's name and
 * then calls through the pointers. Both lists are built on first use and stay unchanged, and the
 * file list takes its types from the type list.
 */
#include "core/RecordTypes.h"

#include "core/Errors.h"
#include "core/Records.h"
#include "core/RegisterFiles.h"
#include "core/RoomFund.h"

#include <QFileInfo>
#include <QJsonValue>
#include <QLocale>
#include <QRegularExpression>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

namespace {

// The card fields that hold date texts.
bool isDateTextField(const RecordType *, const char *name)
{
    // These are strings in the guest card, not day counts, so problems() has to parse their text
    // to check them.
    static const char *const names[] = {"DRogd", "Kogda", "D1", "D2"};
    for (const char *n : names)
        if (std::strcmp(n, name) == 0)
            return true;
    return false;
}

// The general answer for every type. A type with a secret field adds a specialization, which must
// be declared before the first use that would instantiate this one.
template <class R>
constexpr bool hidesField(const char *)
{
    return false;
}
// A user's password never leaves the file in a dump.
template <>
bool hidesField<TDostupRec>(const char *name)
{
    return std::strcmp(name, "Parol") == 0;
}

// toJson() writes this text and fromJson() recognises it, so both must go on using the same
// constant.
const QString HiddenText = QStringLiteral("***");

QString numberText(double d)
{
    // The shortest digits that read back as the same double, so a date keeps its exact value
    // through dump and load.
    return QString::number(d, 'g', QLocale::FloatingPointShortest);
}

// "inf", "-inf", "nan", or "nan:" and the 16 hex digits of a NaN with other bits.
QString nonFiniteText(double d)
{
    if (std::isinf(d))
        return d > 0 ? QStringLiteral("inf") : QStringLiteral("-inf");
    // The bits are copied out because two NaNs cannot be told apart by comparing them as numbers.
    quint64 bits;
    std::memcpy(&bits, &d, sizeof bits);
    if (bits == 0x7FF8000000000000ull)
        return QStringLiteral("nan");
    // Padded with zeros to 16 digits, the length nonFiniteFromText() insists on: a NaN with the
    // sign bit set gives "nan:fff8000000000000".
    return QStringLiteral("nan:%1").arg(bits, 16, 16, QLatin1Char('0'));
}

// The reverse of nonFiniteText(); gives nothing for a text that is not one of its forms.
std::optional<double> nonFiniteFromText(const QString &text)
{
    if (text == QLatin1String("inf"))
        return std::numeric_limits<double>::infinity();
    if (text == QLatin1String("-inf"))
        return -std::numeric_limits<double>::infinity();
    quint64 bits = 0x7FF8000000000000ull;
    // 20 characters are the four of "nan:" and 16 hex digits. A plain "nan" keeps the bits set
    // above.
    if (text.startsWith(QLatin1String("nan:")) && text.size() == 20) {
        bool ok = false;
        bits = text.mid(4).toULongLong(&ok, 16);
        if (!ok)
            return std::nullopt;
    } else if (text != QLatin1String("nan")) {
        return std::nullopt;
    }
    double d;
    std::memcpy(&d, &bits, sizeof d);
    // The digits can also spell an ordinary number: "nan:3ff0000000000000" is 1.0 and is refused
    // here.
    if (std::isfinite(d))
        return std::nullopt;
    return d;
}

// The day counts a date field can mean: 01.01.0001 to 31.12.9999.
bool isDayCount(double d)
{
    // The upper bound is the day after 31.12.9999 and is itself excluded, so a time of day on the
    // last day, such as 2958465.75, still counts.
    return std::isfinite(d) && d >= -693593.0 && d < 2958466.0;
}

// Decodes the whole record first, then writes the fields in table order. Bytes that no field
// covers do not appear in the result.
template <class R>
QString toJson(const char *bytes)
{
    R r;
    RecordCodec::decode(bytes, r);
    QString out;
    out.reserve(R::Size * 2);
    out += QLatin1Char('{');
    bool first = true;
    for (const Field<R> &f : R::fields()) {
        if (!first)
            out += QLatin1Char(',');
        first = false;
        out += QLatin1Char('"') + QLatin1String(f.name) + QLatin1String("\":");
        switch (f.kind) {
        case FieldKind::Str:
            out += RecordTypes::jsonString(hidesField<R>(f.name) ? HiddenText : r.*(f.str));
            break;
        case FieldKind::Int32:
            out += QString::number(r.*(f.int32));
            break;
        case FieldKind::MoneyField:
            // Quoted, because fromJson() takes an amount only as text; a JSON number would pass
            // through a binary double.
            out += QLatin1Char('"') + (r.*(f.money)).toDumpText() + QLatin1Char('"');
            break;
        case FieldKind::DateTime: {
            const double d = r.*(f.date);
            // JSON has no NaN or infinity: a damaged date is shown as a text that loads back
            // to the same bytes.
            out += std::isfinite(d) ? numberText(d) : QLatin1Char('"') + nonFiniteText(d) + QLatin1Char('"');
            break;
        }
        }
    }
    out += QLatin1Char('}');
    return out;
}

std::optional<Money> parseDumpMoney(const QString &text)
{
    // Narrows the input before Money sees it: "1234.5" and "-3" pass, while "12,5", "+5", ".5" and
    // "1.23456" do not.
    static const QRegularExpression re(QStringLiteral("^-?[0-9]+(\\.[0-9]{1,4})?$"));
    if (!re.match(text).hasMatch())
        return std::nullopt;
    return Money::tryParse(text);
}

// Starts from a default record, so a key left out of the object gets the default of the struct,
// not the old record's value. The old record is used only for a hidden field.
template <class R>
QByteArray fromJson(const QJsonObject &object, const char *previous)
{
    R r;
    const auto table = R::fields();
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QString key = it.key();
        const Field<R> *field = nullptr;
        for (const Field<R> &f : table)
            if (key == QLatin1String(f.name))
                field = &f;
        // An unknown key is an error, so that a misspelled name is not dropped in silence. Names
        // are compared with regard to case.
        if (!field)
            throw KvError(QStringLiteral("неизвестное поле «%1»").arg(key));
        const QJsonValue v = it.value();
        // Only builds the error; the places that call it throw it.
        const auto wrongType = [&](const char *what) {
            return KvError(QStringLiteral("поле «%1»: нужно %2").arg(key, QString::fromUtf8(what)));
        };
        switch (field->kind) {
        case FieldKind::Str: {
            if (!v.isString())
                throw wrongType("текст");
            QString text = v.toString();
            if (hidesField<R>(field->name) && text == HiddenText) {
                // The hidden value is the old record's: one that is not there cannot be shown
                // as "***", and storing the three stars would make them the password.
                if (!previous)
                    throw KvError(QStringLiteral("поле «%1»: «***» — это скрытое значение прежней записи, а прежней записи нет; "
                                                 "впишите значение").arg(key));
                // The old value goes through the same checks below as a typed one.
                R old;
                RecordCodec::decode(previous, old);
                text = old.*(field->str);
            }
            if (!Cp1251::canEncode(text))
                throw KvError(QStringLiteral("поле «%1»: текст «%2» нельзя записать в кодировке Windows-1251").arg(key, text));
            // Windows-1251 takes one byte per character, so after the check above the number of
            // characters is the number of bytes. The capacity does not include the length byte.
            if (text.size() > field->capacity)
                throw KvError(QStringLiteral("поле «%1»: текст длиннее %2 знаков").arg(key).arg(field->capacity));
            r.*(field->str) = text;
            break;
        }
        case FieldKind::Int32: {
            const double d = v.toDouble();
            // The range is tested before the cast below, since converting a double outside the
            // range of qint32 is undefined. 5.0 passes as 5, 5.5 is refused.
            if (!v.isDouble() || d != std::floor(d) || d < -2147483648.0 || d > 2147483647.0)
                throw wrongType("целое число");
            r.*(field->int32) = qint32(d);
            break;
        }
        case FieldKind::MoneyField: {
            const auto m = v.isString() ? parseDumpMoney(v.toString()) : std::nullopt;
            if (!m)
                throw wrongType("сумма текстом с точкой, например \"1234.5000\"");
            r.*(field->money) = *m;
            break;
        }
        case FieldKind::DateTime:
            // Null is a second way to write a missing date; toJson() itself writes the text "nan".
            if (v.isNull()) {
                r.*(field->date) = std::nan("");
                break;
            }
            // A text is taken only in the forms of nonFiniteText(); a calendar date such as
            // "01.02.2020" is refused.
            if (v.isString()) {
                const auto d = nonFiniteFromText(v.toString());
                if (!d)
                    throw wrongType("число дней от 30.12.1899");
                r.*(field->date) = *d;
                break;
            }
            if (!v.isDouble())
                throw wrongType("число дней от 30.12.1899");
            // The range is not checked here: 5000000 is stored, and problems() then reports it.
            r.*(field->date) = v.toDouble();
            break;
        }
    }
    return RecordCodec::encoded(r);
}

template <class R>
QStringList problems(const char *bytes)
{
    QStringList out;
    // Unsigned, because a length byte above 127 would be negative as a signed char and slip past
    // the comparison with the capacity.
    const auto *p = reinterpret_cast<const unsigned char *>(bytes);
    for (const Field<R> &f : R::fields()) {
        if (f.kind == FieldKind::DateTime) {
            double d;
            // Copied, since the bytes need not be aligned for a double.
            std::memcpy(&d, bytes + f.offset, sizeof d);
            if (!isDayCount(d))
                out << QStringLiteral("поле %1: %2 — не дата").arg(QLatin1String(f.name),
                                                                  std::isfinite(d) ? numberText(d) : nonFiniteText(d));
            continue;
        }
        if (f.kind != FieldKind::Str)
            continue;
        const int len = p[f.offset];
        if (len > f.capacity) {
            out << QStringLiteral("поле %1: длина %2 больше %3").arg(QLatin1String(f.name)).arg(len).arg(f.capacity);
            // The text is not decoded: with a wrong length it would run into the fields that
            // follow.
            continue;
        }
        if constexpr (std::is_same_v<R, TAnketa>) {
            if (isDateTextField(nullptr, f.name)) {
                const QString text = Cp1251::decode(bytes + f.offset + 1, len);
                if (!DateTexts::parseDate(text))
                    out << QStringLiteral("поле %1: «%2» — не дата").arg(QLatin1String(f.name), text);
            }
        }
    }
    // Rooms get further checks on the decoded record, and their findings come after those of the
    // single fields.
    if constexpr (std::is_same_v<R, TNomerRec>) {
        out << RoomFund::problems(RecordCodec::decoded<TNomerRec>(bytes));
    }
    return out;
}

template <class R>
RecordType makeType(const char *name)
{
    return RecordType{QString::fromLatin1(name), R::Size, &toJson<R>, &fromJson<R>, &problems<R>};
}

} // namespace

namespace RecordTypes {

// The vector is not changed once built, so pointers to its elements, as byName() returns them,
// stay valid while the program runs.
const std::vector<RecordType> &all()
{
    static const std::vector<RecordType> types = {
        makeType<TAnketa>("TAnketa"),
        makeType<TNomerRec>("TNomerRec"),
        makeType<TUslugaRec>("TUslugaRec"),
        makeType<TKassaRec>("TKassaRec"),
        makeType<TFirmaRec>("TFirmaRec"),
        makeType<TPraisRec>("TPraisRec"),
        makeType<TDostupRec>("TDostupRec"),
        makeType<TVizaRec>("TVizaRec"),
        makeType<TAvtoRec>("TAvtoRec"),
        makeType<TZakazRec>("TZakazRec"),
    };
    return types;
}

const RecordType *byName(const QString &name)
{
    for (const RecordType &t : all())
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

const RecordType *forFileName(const QString &fileName)
{
    // Folder and letter case are dropped on both sides: "Baza\NomFond.dat" in the list is compared
    // as "nomfond.dat".
    const QString name = QFileInfo(fileName).fileName().toLower();
    // The files the program opens, whichever folder the file lies in.
    for (const DataFileInfo &info : dataFiles())
        if (info.type && name == info.path.section(QLatin1Char('\\'), -1).toLower())
            return info.type;
    // Saved room lists (n*.dat) and price lists (p*.dat).
    if (name.endsWith(QLatin1String(".dat"))) {
        // Reached only when no listed file matched, so an exact name takes precedence over its
        // first letter.
        if (name.startsWith(QLatin1Char('n')))
            return byName(QStringLiteral("TNomerRec"));
        if (name.startsWith(QLatin1Char('p')))
            return byName(QStringLiteral("TPraisRec"));
    }
    return nullptr;
}

const std::vector<DataFileInfo> &dataFiles()
{
    static const std::vector<DataFileInfo> files = [] {
        struct Row { const char *path; const char *type; };
        static const Row rows[] = {
            {"Baza\\NomFond.dat", "TNomerRec"}, {"Temp\\RabAgent.dat", "TFirmaRec"},
            {"Baza\\FirmKod.dat", "TFirmaRec"}, {"Baza\\ArhAnket.dat", "TAnketa"},
            {"Temp\\RabAnket.dat", "TAnketa"},  {"Temp\\RabDengi.dat", "TUslugaRec"},
            {"Baza\\Uslugi.dat", "TUslugaRec"}, {"Baza\\Kassa.dat", "TKassaRec"},
            {"Temp\\RabKassa.dat", "TKassaRec"}, {RegisterFiles::Visas.name, "TVizaRec"},
            {RegisterFiles::VisaWork.name, "TVizaRec"}, {RegisterFiles::Orders.name, "TZakazRec"},
            {RegisterFiles::Cars.name, "TAvtoRec"}, {RegisterFiles::CarWork.name, "TAvtoRec"},
            {"Baza\\Anketi.dat", "TAnketa"},    {"Baza\\prais.dat", "TPraisRec"},
            {"Dostup.dat", "TDostupRec"},
        };
        std::vector<DataFileInfo> out;
        for (const Row &r : rows) {
            // Every type name in the rows must be in all(), because the result is used without a
            // test for null. The record size comes from the type and is not repeated in the rows.
            const RecordType *t = byName(QLatin1String(r.type));
            out.push_back({QLatin1String(r.path), t->size, t});
        }
        return out;
    }();
    return files;
}

// Escapes line breaks too, which keeps a record on one line. Cyrillic letters are written as they
// are.
QString jsonString(const QString &text)
{
    QString out;
    out.reserve(text.size() + 2);
    out += QLatin1Char('"');
    for (QChar c : text) {
        switch (c.unicode()) {
        case '"': out += QLatin1String("\\\""); break;
        case '\\': out += QLatin1String("\\\\"); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\r': out += QLatin1String("\\r"); break;
        case '\t': out += QLatin1String("\\t"); break;
        default:
            if (c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() < 0xA0))
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    out += QLatin1Char('"');
    return out;
}

} // namespace RecordTypes
