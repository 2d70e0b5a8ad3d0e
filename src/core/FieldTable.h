#pragma once

#include "core/Cp1251.h"
#include "core/Money.h"

#include <QString>
#include <QtEndian>
#include <cstring>
#include <span>

// The byte layout of a record type: one row per named field. The same table drives the
// decoder, the encoder, the data dumps and the file checks, so a layout is written once.
enum class FieldKind { Str, Int32, MoneyField, DateTime };

template <class R>
struct Field
{
    const char *name;
    int offset;
    FieldKind kind;
    int capacity; // characters of a string field; the field takes capacity + 1 bytes
    QString R::*str = nullptr;
    qint32 R::*int32 = nullptr;
    Money R::*money = nullptr;
    double R::*date = nullptr;

    constexpr int byteSize() const
    {
        switch (kind) {
        case FieldKind::Str: return capacity + 1;
        case FieldKind::Int32: return 4;
        default: return 8;
        }
    }
};

template <class R>
constexpr Field<R> strField(const char *name, int offset, int capacity, QString R::*member)
{
    return Field<R>{name, offset, FieldKind::Str, capacity, member, nullptr, nullptr, nullptr};
}
template <class R>
constexpr Field<R> intField(const char *name, int offset, qint32 R::*member)
{
    return Field<R>{name, offset, FieldKind::Int32, 0, nullptr, member, nullptr, nullptr};
}
template <class R>
constexpr Field<R> moneyField(const char *name, int offset, Money R::*member)
{
    return Field<R>{name, offset, FieldKind::MoneyField, 0, nullptr, nullptr, member, nullptr};
}
template <class R>
constexpr Field<R> dateField(const char *name, int offset, double R::*member)
{
    return Field<R>{name, offset, FieldKind::DateTime, 0, nullptr, nullptr, nullptr, member};
}

// The field table of a record type as one constant, built once from R::layout(); R::fields()
// hands it out.
template <class R>
inline constexpr auto LayoutOf = R::layout();

// True when every field lies inside the record, after the one before it, and the numbers
// at their natural alignment (8-byte fields at multiples of 8, 4-byte at multiples of 4), as
// the files were written. Checked for every table when the program is compiled.
template <class R>
consteval bool isSoundLayout()
{
    int end = 0;
    for (const Field<R> &f : R::fields()) {
        if (f.offset < end || f.offset + f.byteSize() > R::Size)
            return false;
        if (f.kind != FieldKind::Str && f.offset % f.byteSize() != 0)
            return false;
        end = f.offset + f.byteSize();
    }
    return true;
}

namespace RecordCodec {

// A length byte beyond the capacity is read as the capacity: the record is damaged, but what
// it holds is still shown rather than lost.
inline void decodeString(const unsigned char *p, int capacity, QString &out)
{
    int len = p[0];
    if (len > capacity)
        len = capacity;
    Cp1251::decodeInto(out, reinterpret_cast<const char *>(p + 1), len);
}

// Cut to the capacity; the bytes after the text are zero.
inline void encodeString(const QString &value, int capacity, unsigned char *p)
{
    const QByteArray bytes = Cp1251::encode(QStringView(value).left(capacity));
    p[0] = static_cast<unsigned char>(bytes.size());
    std::memcpy(p + 1, bytes.constData(), size_t(bytes.size()));
    std::memset(p + 1 + bytes.size(), 0, size_t(capacity - bytes.size()));
}

inline double decodeDate(const unsigned char *p)
{
    const quint64 bits = qFromLittleEndian<quint64>(p);
    double d;
    std::memcpy(&d, &bits, 8);
    return d;
}

inline void encodeDate(double value, unsigned char *p)
{
    quint64 bits;
    std::memcpy(&bits, &value, 8);
    qToLittleEndian<quint64>(bits, p);
}

template <class R>
void decode(const char *data, R &record)
{
    const auto *p = reinterpret_cast<const unsigned char *>(data);
    for (const Field<R> &f : R::fields()) {
        const unsigned char *q = p + f.offset;
        switch (f.kind) {
        case FieldKind::Str:
            decodeString(q, f.capacity, record.*(f.str));
            break;
        case FieldKind::Int32:
            record.*(f.int32) = qFromLittleEndian<qint32>(q);
            break;
        case FieldKind::MoneyField:
            record.*(f.money) = Money::fromRaw(qFromLittleEndian<qint64>(q));
            break;
        case FieldKind::DateTime:
            record.*(f.date) = decodeDate(q);
            break;
        }
    }
}

template <class R>
void encode(const R &record, char *data)
{
    auto *p = reinterpret_cast<unsigned char *>(data);
    std::memset(p, 0, R::Size);
    for (const Field<R> &f : R::fields()) {
        unsigned char *q = p + f.offset;
        switch (f.kind) {
        case FieldKind::Str:
            encodeString(record.*(f.str), f.capacity, q);
            break;
        case FieldKind::Int32:
            qToLittleEndian<qint32>(record.*(f.int32), q);
            break;
        case FieldKind::MoneyField:
            qToLittleEndian<qint64>((record.*(f.money)).raw(), q);
            break;
        case FieldKind::DateTime:
            encodeDate(record.*(f.date), q);
            break;
        }
    }
    if constexpr (requires { R::encodeExtra(record, p); })
        R::encodeExtra(record, p);
}

template <class R>
R decoded(const char *data)
{
    R r;
    decode(data, r);
    return r;
}

template <class R>
QByteArray encoded(const R &record)
{
    QByteArray bytes(R::Size, Qt::Uninitialized);
    encode(record, bytes.data());
    return bytes;
}

} // namespace RecordCodec
