/*
 * Writes the data of two documents, the register book and the room listing, as cells and rows of a
 * ReportDataFile. For the book, each card of the main file is decoded, tested and turned into one
 * row of items. For the listing, rooms are chosen, occupants are gathered by room index, and both
 * go to writeRoomListing, so the two steps must get the same room vector. The printing functions
 * have the data file opened, filled and closed before PrintReport starts the filler.
 */
#include "documents/RegisterBook.h"

#include "core/CardFiles.h"
#include "core/Conversions.h"
#include "core/DayCount.h"
#include "core/Errors.h"
#include "core/FieldTable.h"
#include "core/PlaceHolding.h"
#include "core/RoomFund.h"
#include "core/Session.h"

namespace Documents {

namespace {

// A date field left unfilled: the dots of dd.mm.yyyy with blanks for the digits.
const QString BlankDateText = QStringLiteral("  .  .    ");

// An empty part still brings its separator: "A", "" and "B" give "A  B". The cut is made on the
// joined text, so the last parts are lost first.
QString joinedCut(const QStringList &parts, int limit)
{
    return parts.join(QLatin1Char(' ')).left(limit);
}

// The exact stay, "1с22ч"; empty when a date is blank or not a date.
QString stayOf(const TAnketa &c, const Settings &settings)
{
    if (c.D1 == BlankDateText || c.D2 == BlankDateText)
        return QString();
    const auto d1 = DateTexts::parseDate(c.D1);
    const auto d2 = DateTexts::parseDate(c.D2);
    if (!d1 || !d2)
        return QString();
    // A ConversionError in the calculation leaves this one cell empty instead of stopping the
    // whole book. Note the argument order: T2 goes before T1, but the date of D1 before that of
    // D2.
    try {
        return StayText(StayDaysValue(c.T2, c.T1, DayCount::fromDate(*d1), DayCount::fromDate(*d2), settings));
    } catch (const ConversionError &) {
        return QString();
    }
}

// The count of an amenity text: its first character when that is a digit.
int amenityCount(const QString &text)
{
    // "2 шт" counts as 2; an empty text or one that begins with a letter counts as 0. The test for
    // empty comes first, since text[0] needs a character.
    return !text.isEmpty() && text[0] >= u'0' && text[0] <= u'9' ? text[0].unicode() - u'0' : 0;
}

QString price(const Money &m)
{
    return MoneyTwoDecimals(m.toText(), 10);
}

} // namespace

bool isGuestCard(const TAnketa &card)
{
    const QString pol = card.Pol.trimmed();
    return pol == u"М" || pol == u"м" || pol == u"Ж" || pol == u"ж";
}

QStringList registerBookItems(const TAnketa &c, const Settings &settings)
{
    // Each item is a key, a colon and the value. s_p and pd hold the same blanks for every card.
    // In pas_wid the issuing text c.Kem stands last, so it is what the limit of 45 shortens first.
    return {
        QStringLiteral("r_n:") + QString::number(c.Kart),
        QStringLiteral("k_n:") + RoomPart(c.Kor, c.Kv, QStringLiteral("Kor")) + QLatin1Char('-')
            + RoomPart(c.Kor, c.Kv, QStringLiteral("Kv")),
        QStringLiteral("n_p:") + c.NomPut,
        QStringLiteral("s_p:  .  -  .  "),
        QStringLiteral("pd:  "),
        QStringLiteral("d1:") + DayMonth(c.D1),
        QStringLiteral("w1:") + c.T1,
        QStringLiteral("d2:") + DayMonth(c.D2),
        QStringLiteral("w2:") + c.T2,
        QStringLiteral("fd:") + stayOf(c, settings),
        QStringLiteral("fio:") + joinedCut({c.Fam.trimmed(), c.Nam.trimmed(), c.Otec.trimmed(), YearTo2(c.DRogd)}, 45),
        QStringLiteral("pas_wid:") + joinedCut({c.Ser.trimmed(), c.Nom.trimmed(), YearTo2(c.Kogda), c.Kem.trimmed()}, 45),
    };
}

void writeRegisterBook(Session &session, int from, int to, ReportDataFile &report)
{
    report.OpenReportData(QStringLiteral("Kniga"));
    TAnketa card;
    session.cards.main().scan([&](qint64, const char *bytes) {
        RecordCodec::decode(bytes, card);
        // Both ends count: from 3 to 5 takes cards 3, 4 and 5, and a `from` above `to` gives no
        // rows.
        if (card.Kart >= from && card.Kart <= to && isGuestCard(card)) {
            for (const QString &item : registerBookItems(card, session.settings))
                report.RepCell(item);
            report.RepRowEnd();
        }
        // The scan goes on past a card numbered above `to`, so the cards need not lie in the file
        // in order of number.
        return true;
    });
    // Closing writes out the buffered rest and throws if that fails. Left to the destructor of the
    // report, such an error would be swallowed.
    report.CloseReportData();
}

void printRegisterBook(Session &session, int from, int to, ProcessStarter starter)
{
    ReportDataFile report(session, std::move(starter));
    writeRegisterBook(session, from, to, report);
    report.PrintReport(QStringLiteral("Kniga"));
}

Occupants occupantsOn(RecordFile &mainCards, const std::vector<TNomerRec> &rooms, const QDate &day)
{
    Occupants result;
    // Every room gets an empty text first, so letters[i] exists for a room nobody lives in and
    // keeps the same index as rooms[i].
    result.letters.resize(rooms.size());
    // The keys are built once, before the scan, because every card that holds a place is compared
    // with all of them.
    std::vector<QString> keys;
    for (const TNomerRec &r : rooms)
        keys.push_back(r.roomKey().trimmed());
    TAnketa card;
    mainCards.scan([&](qint64, const char *bytes) {
        RecordCodec::decode(bytes, card);
        if (!PlaceHolding::holds(card, day))
            return true;
        const QString kv = card.Kv.trimmed();
        for (size_t i = 0; i < keys.size(); ++i) {
            // The count grows only together with a letter, so a card whose room is not in `rooms`
            // adds nothing. With the rooms of one building it is the count for that building.
            if (keys[i] == kv) {
                result.letters[i] += card.Pol;
                ++result.count;
            }
        }
        return true;
    });
    return result;
}

std::vector<TNomerRec> roomsOfBuilding(const std::vector<TNomerRec> &rooms, const QString &building)
{
    // Any other text is compared trimmed on both sides, so an empty building picks the rooms whose
    // Korp is blank. The order of the rooms is kept.
    if (building.trimmed() == u"Любой")
        return rooms;
    std::vector<TNomerRec> out;
    for (const TNomerRec &r : rooms)
        if (r.Korp.trimmed() == building.trimmed())
            out.push_back(r);
    return out;
}

void writeRoomListing(ReportDataFile &report, const std::vector<TNomerRec> &rooms, RoomListing kind, const Occupants *occupants)
{
    const bool fund = kind == RoomListing::RoomFund;
    qint64 places = 0, planPlaces = 0, roomsCount = 0;
    int amenities[5] = {0, 0, 0, 0, 0};
    for (size_t i = 0; i < rooms.size(); ++i) {
        const TNomerRec &r = rooms[i];
        QString mest = QString::number(r.Mest);
        // The places are followed by the letters of the occupants: a room of 4 with two guests
        // shows "4-МЖ", an empty one "4-". A room without an entry in `occupants` is treated as
        // empty.
        if (fund)
            mest += QLatin1Char('-') + (occupants && i < occupants->letters.size() ? occupants->letters[i] : QString());
        QStringList items = {
            QStringLiteral("Korp:") + r.Korp, QStringLiteral("Etag:") + r.Etag, QStringLiteral("Nom:") + r.Nom,
            QStringLiteral("Mest:") + mest, QStringLiteral("Klas:") + r.Klas, QStringLiteral("Cena:") + price(r.Cena),
            QStringLiteral("Komnat:") + QString::number(r.Komnat), QStringLiteral("SanUzel:") + r.SanUzel,
            QStringLiteral("Holod:") + r.Holod, QStringLiteral("Kondic:") + r.Kondic, QStringLiteral("Telef:") + r.Telef,
            QStringLiteral("TV:") + r.TV, QStringLiteral("mp:") + QString::number(r.PlanMest),
            QStringLiteral("cn:") + price(r.CenaNom)};
        if (fund)
            items << QStringLiteral("Konstruk:") + r.Konstruk << QStringLiteral("Kategor:") + r.Kategor
                  << QStringLiteral("VidIzOkna:") + r.VidIzOkna;
        for (const QString &item : items)
            report.RepCell(item);
        report.RepRowEnd();
        places += r.Mest;
        planPlaces += r.PlanMest;
        roomsCount += r.Komnat;
        // The order must be that of amenityKeys below, as the index k alone ties each sum to its
        // key.
        const QString *texts[5] = {&r.SanUzel, &r.Holod, &r.Kondic, &r.Telef, &r.TV};
        for (int k = 0; k < 5; ++k)
            amenities[k] += amenityCount(*texts[k]);
    }

    const int occupied = occupants ? occupants->count : 0;
    // The totals row reuses the keys of the room rows with other contents: Nom holds the number of
    // rooms.
    report.RepCell(QStringLiteral("Korp:Итого"));
    report.RepCell(QStringLiteral("Nom:") + QString::number(rooms.size()));
    if (fund) {
        report.RepCell(QStringLiteral("Mest:") + QString::number(places) + QLatin1Char('-') + QString::number(occupied));
        // Free places: with 40 places and 33 occupied the cell reads "св=7".
        report.RepCell(QStringLiteral("Klas:св=") + QString::number(places - occupied));
    } else {
        report.RepCell(QStringLiteral("Mest:") + QString::number(places));
    }
    report.RepCell(QStringLiteral("Komnat:") + QString::number(roomsCount));
    const char16_t *amenityKeys[5] = {u"SanUzel:", u"Holod:", u"Kondic:", u"Telef:", u"TV:"};
    for (int k = 0; k < 5; ++k)
        report.RepCell(QString::fromUtf16(amenityKeys[k]) + QString::number(amenities[k]));
    report.RepCell(QStringLiteral("mp:") + QString::number(planPlaces));
    report.RepRowEnd();

    // A line of its own between the two tables. RepCell writes no line end, so the totals row must
    // be ended before this.
    report.RepValue(QStringLiteral("Delimiter:"));
    qint64 sums[4] = {0, 0, 0, 0};
    // The second table groups the rooms by capacity, 1 to 14. Its totals add up these rows only,
    // while those of the first table take in every room.
    for (int k = 1; k <= 14; ++k) {
        int byPlaces = 0, byPlan = 0;
        for (const TNomerRec &r : rooms) {
            byPlaces += r.Mest == k ? 1 : 0;
            byPlan += r.PlanMest == k ? 1 : 0;
        }
        // A capacity that no room has, in fact or by plan, gets no row.
        if (byPlaces == 0 && byPlan == 0)
            continue;
        // With k = 2, three rooms of 2 places and one planned for 2 give 3, 1, 6 and 2. The
        // columns follow the order of `keys`, and `sums` uses the same index.
        const qint64 row[4] = {byPlaces, byPlan, qint64(k) * byPlaces, qint64(k) * byPlan};
        report.RepCell(QStringLiteral("Emk:") + QString::number(k));
        const char16_t *keys[4] = {u"KolNom:", u"plnom:", u"Wsego:", u"plmest:"};
        for (int c = 0; c < 4; ++c) {
            report.RepCell(QString::fromUtf16(keys[c]) + QString::number(row[c]));
            sums[c] += row[c];
        }
        report.RepRowEnd();
    }
    report.RepCell(QStringLiteral("Emk:Итого"));
    const char16_t *keys[4] = {u"KolNom:", u"plnom:", u"Wsego:", u"plmest:"};
    for (int c = 0; c < 4; ++c)
        report.RepCell(QString::fromUtf16(keys[c]) + QString::number(sums[c]));
    report.RepRowEnd();
}

void printRoomFundReport(Session &session, const QString &building, ProcessStarter starter)
{
    ReportDataFile report(session, std::move(starter));
    // The room file is read before OpenReportData empties the data file, so a failure in reading
    // leaves the previous data in place.
    const std::vector<TNomerRec> rooms = roomsOfBuilding(RoomFund::readAll(session.roomFile), building);
    report.OpenReportData(QStringLiteral("NoFon"));
    // The letters are matched to the rooms by index, so writeRoomListing below must get this same
    // `rooms`.
    const Occupants occupants = occupantsOn(session.cards.main(), rooms, session.OperDay);
    writeRoomListing(report, rooms, RoomListing::RoomFund, &occupants);
    report.CloseReportData();
    report.PrintReport(QStringLiteral("NoFon"));
}

void printFreeRooms(Session &session, const std::vector<TNomerRec> &freeRooms, ProcessStarter starter)
{
    ReportDataFile report(session, std::move(starter));
    report.OpenReportData(QStringLiteral("NoFon"));
    // Without occupants Mest is the bare number of places. The data goes to the same "NoFon" file
    // as the room fund report, so each of the two replaces the other's data.
    writeRoomListing(report, freeRooms, RoomListing::FreeRooms);
    report.CloseReportData();
    report.PrintReport(QStringLiteral("NoFon"));
}

} // namespace Documents
