/*
 * Reads, creates and rewrites the room fund file and derives from its rooms the totals, building
 * names and keys held in memory. openOrCreate fills a missing file from defaultRooms through
 * rewriteAll, and summarize works in one pass over the rooms in file order, so that order affects
 * the building and floor counts.
 */
#include "core/RoomFund.h"

#include <QFileInfo>

#include "core/TypedFile.h"

#include <algorithm>

namespace RoomFund {

std::vector<TNomerRec> defaultRooms()
{
    struct Row { const char16_t *klas, *konstruk, *kategor, *vid; };
    static const Row rows[5] = {
        {u"ст", u"Standart", u"Высшая", u"море"},
        {u"ди", u"Studio", u"Первая", u"горы"},
        {u"сю", u"Suite", u"Вторая", u"пляж"},
        {u"ап", u"Apartment", u"Высшая", u"песчаные дюны"},
        {u"ба", u"Balcony room", u"Прочие", u"бассейн"},
    };
    std::vector<TNomerRec> rooms;
    for (int n = 1; n <= 5; ++n) {
        // Rows count from 0 and rooms from 1: room 3 takes the third row, "Suite", with prices
        // fromUnits(300) and fromUnits(600) and phone 7777773.
        const Row &r = rows[n - 1];
        TNomerRec room;
        room.Korp = QStringLiteral("1");
        room.Nom = QString::number(n);
        room.Klas = QString::fromUtf16(r.klas);
        room.Etag = QStringLiteral("1");
        room.Komnat = 1;
        room.SanUzel = room.Holod = room.Kondic = room.TV = QStringLiteral("1");
        room.PlanMest = 2;
        room.Mest = 3;
        room.Cena = Money::fromUnits(n * 100);
        room.CenaNom = Money::fromUnits(n * 200);
        room.Telef = QString::number(7777770 + n);
        room.Konstruk = QString::fromUtf16(r.konstruk);
        room.Kategor = QString::fromUtf16(r.kategor);
        room.VidIzOkna = QString::fromUtf16(r.vid);
        rooms.push_back(room);
    }
    return rooms;
}

bool fileThere(const RecordFile &file)
{
    return QFileInfo::exists(file.path());
}

void openOrCreate(RecordFile &file)
{
    // A file that exists is opened as it stands; the default rooms go only into a newly created
    // one.
    if (file.exists()) {
        file.openOrCreate();
        return;
    }
    // Written whole before anyone reads it, so a failure leaves no half room fund behind.
    file.openOrCreate();
    file.close();
    rewriteAll(file, defaultRooms());
}

std::vector<TNomerRec> readAll(RecordFile &file)
{
    return readAllRecords<TNomerRec>(file);
}

RoomFundSummary summarize(const std::vector<TNomerRec> &rooms)
{
    RoomFundSummary s;
    QString prevBuilding = QStringLiteral("0");
    QString prevFloor = QStringLiteral("0");
    for (const TNomerRec &room : rooms) {
        // U+043A is the Cyrillic letter "к", so building 1 and room 3 give the key "1к3".
        s.RoomKeys << room.Korp + QChar(0x043A) + room.Nom;
        s.PlaceCount += placesOf(room);
        // Planned places are held within the places counted for the room: Mest 12 with PlanMest 11
        // adds 9 to both sums, Mest 3 with PlanMest 2 adds 3 and 2.
        s.PlanPlaceCount += std::clamp(room.PlanMest, 0, placesOf(room));
        s.RoomCount += 1;
        // Compares only with the previous room, ignoring outer spaces. Buildings 1, 1, 2, 1 make
        // three runs, and "1" is then listed twice in BuildingNames.
        if (room.Korp.trimmed() != prevBuilding.trimmed()) {
            s.BuildingCount += 1;
            if (s.BuildingNames.size() < RoomFundSummary::MaxBuildings)
                s.BuildingNames << room.Korp;
            prevBuilding = room.Korp;
            // A new building opens a new floor run even when the floor number stays the same.
            s.FloorCount += 1;
            prevFloor = room.Etag;
        } else if (room.Etag.trimmed() != prevFloor.trimmed()) {
            s.FloorCount += 1;
            prevFloor = room.Etag;
        }
    }
    return s;
}

// The two checks are independent, so one room can yield two messages. Exactly 9 places or a key of
// exactly 6 characters passes.
QStringList problems(const TNomerRec &room)
{
    QStringList out;
    if (room.Mest > MaxCardPlaces)
        out << QStringLiteral("номер %1: мест %2, а карточка знает только места 1–%3; в шахматке места с %4 не показаны")
                   .arg(room.roomKey()).arg(room.Mest).arg(MaxCardPlaces).arg(MaxCardPlaces + 1);
    if (room.roomKey().size() > MaxCardRoomKey)
        out << QStringLiteral("номер %1: ключ номера длиннее %2 знаков поля номера карточки")
                   .arg(room.roomKey()).arg(MaxCardRoomKey);
    return out;
}

RoomFundSummary summarize(RecordFile &file)
{
    return summarize(readAll(file));
}

void rewriteAll(RecordFile &file, const std::vector<TNomerRec> &rooms)
{
    replaceAllRecords(file, rooms);
}

} // namespace RoomFund
