#include "registers/Cars.h"

#include "core/FieldReader.h"

namespace Registers {

namespace {

constexpr FieldAt CarKey = fieldAt<TAvtoRec>("Klu4");
constexpr FieldAt Arrival = fieldAt<TAvtoRec>("DataPrib"), Departure = fieldAt<TAvtoRec>("DataUbit");

} // namespace

std::optional<Car> CarOf(RecordFile &carFile, qint32 key)
{
    std::optional<Car> car;
    carFile.scan([&](qint64 i, const char *rec) {
        if (FieldReader::int32(rec, CarKey) != key)
            return true;
        const TAvtoRec r = RecordCodec::decoded<TAvtoRec>(rec);
        car = Car{i, r.GosNom, r.Marka, r.CvetAvto, r.Boks, r.Prime4};
        return false;
    });
    return car;
}

void UpdateCarStay(RecordFile &carFile, qint32 key, double arrival, double departure)
{
    const std::optional<Car> car = CarOf(carFile, key);
    if (!car)
        return;
    // Written in place rather than encoded whole: the codec writes the reserved bytes as zero,
    // and what the file holds there is not this program's to drop.
    QByteArray rec = carFile.read(car->recordNo);
    FieldReader::putDate(rec.data(), Arrival, arrival);
    FieldReader::putDate(rec.data(), Departure, departure);
    carFile.write(car->recordNo, rec.constData());
    carFile.sync();
}

} // namespace Registers
