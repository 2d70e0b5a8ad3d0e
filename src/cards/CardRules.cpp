/*
 * Holds the card editor's rules in three groups that share no state beyond the files passed in.
 * The defaults and checks work on a card in memory, and a check returns a refusal or nothing. The
 * searches scan the main file from its start and stop at the first match. Deletion rebuilds the
 * main file through the working file, collects the keys of the removed cards and then clears their
 * account lines, in one Change, so that either all of it holds or none. Navigation is plain
 * arithmetic on record positions, which count from 0, while card numbers and the position text
 * count from 1.
 */
#include "cards/CardRules.h"

#include "core/CardFieldReader.h"
#include "core/Conversions.h"
#include "core/DayCount.h"
#include "core/Errors.h"

#include <QUrlQuery>
#include <QtEndian>
#include <algorithm>
#include <cstring>

namespace CardRules {

void setNewPerson(TAnketa &f)
{
    f.Fam = QStringLiteral("Фамилия");
    f.Nam = QStringLiteral("Имя");
    f.Pol = QStringLiteral("М");
    f.Gragdan = QStringLiteral("Россия");
    f.DRogd = UnknownDate;
    f.Kogda = UnknownDate;
}

void applyNewDefaults(TAnketa &f, const Session &s, const TAnketa &prev, int stayPeriod)
{
    for (QString TAnketa::*field : {&TAnketa::NomPut, &TAnketa::OplatOtm, &TAnketa::Otec, &TAnketa::MesRog,
                                    &TAnketa::TipDoc, &TAnketa::Ser, &TAnketa::Nom, &TAnketa::Kem, &TAnketa::EstViza,
                                    &TAnketa::OtkNP, &TAnketa::OtkObl, &TAnketa::OtkGos, &TAnketa::OtkUl,
                                    &TAnketa::OtkDKK, &TAnketa::PrebUl, &TAnketa::PrebDom, &TAnketa::Kor,
                                    &TAnketa::Kv, &TAnketa::Mesto, &TAnketa::Otmetka})
        (f.*field).clear();
    setNewPerson(f);
    f.D1 = DateText(s.OperDay);
    // Fallback dates: an operating day of the 10th and a `stayPeriod` of 3 give the 10th and the
    // 13th. Each is replaced on its own below, when the previous card has that date.
    f.D2 = DateText(s.OperDay.addDays(stayPeriod));
    f.T1 = s.settings.SettleHour;
    f.T2 = s.settings.SettleHour;
    // The stay of the card shown before is the likeliest one for the next guest.
    if (!prev.D1.trimmed().isEmpty())
        f.D1 = prev.D1;
    if (!prev.D2.trimmed().isEmpty())
        f.D2 = prev.D2;
    f.PrebNP = prev.PrebNP;
}

QString newCardAgentName(const QString &chooserText, const Session &s, const TAnketa &prev)
{
    // The chooser's text is only tested for being blank; the name itself comes from the previous
    // card's Firma.
    if (!chooserText.trimmed().isEmpty())
        return AgentNameOf(s.agents, prev.Firma);
    // The hotel's own code names an agent only when the agent file has it ("Net" names none).
    const QString code = s.settings.PvsUserCode.trimmed();
    const QString name = AgentNameOf(s.agents, code);
    // AgentNameOf hands back the code itself when no agent has it, so equality means there is no
    // name to propose.
    return name == code ? QString() : name;
}

void clearForRelative(TAnketa &f)
{
    for (QString TAnketa::*field : {&TAnketa::Nam, &TAnketa::Otec, &TAnketa::Pol, &TAnketa::MesRog, &TAnketa::TipDoc,
                                    &TAnketa::Ser, &TAnketa::Nom, &TAnketa::Kem})
        (f.*field).clear();
    f.DRogd = UnknownDate;
    f.Kogda = UnknownDate;
}

std::optional<Refusal> saveRefusal(const TAnketa &f, const Settings &settings)
{
    // In the mode "Odna" a blank NomPut or StatusKl does not stop a save; in any other mode both
    // are needed.
    if (settings.PvsAgentMode != QLatin1String("Odna") && (f.NomPut.trimmed().isEmpty() || f.StatusKl.trimmed().isEmpty()))
        return Refusal{Refusal::Reason::Incomplete, QStringLiteral("Нет № Анкеты или Квитанции!"),
                       QStringLiteral("Запоминать не буду, пока не исправите")};
    if (auto refusal = surnameRefusal(f))
        return refusal;
    // A text that is no date becomes an invalid QDate, which periodRefusal lets through.
    return periodRefusal(DateTexts::parseDate(f.D1).value_or(QDate()), DateTexts::parseDate(f.D2).value_or(QDate()));
}

std::optional<Refusal> surnameRefusal(const TAnketa &f)
{
    if (!f.Fam.trimmed().isEmpty())
        return std::nullopt;
    return Refusal{Refusal::Reason::Incomplete, QStringLiteral("Нет фамилии гостя!"),
                   QStringLiteral("Запоминать не буду, пока не исправите")};
}

std::optional<Refusal> agentRefusal(const AgentTable &agents, const QString &shown, const QString &storedCode)
{
    const QString name = shown.trimmed();
    // The empty name is tested first because it means no agent and passes; an empty code for a
    // name that was typed is what gets refused.
    if (name.isEmpty() || !AgentCodeShown(agents, name, storedCode).isEmpty())
        return std::nullopt;
    return Refusal{Refusal::Reason::Incomplete, QStringLiteral("Такого турагента нет"),
                   QStringLiteral("«%1» нет в справочнике турагентов. Турагент только из справочника: "
                                  "выберите его из списка или оставьте поле пустым")
                       .arg(name)};
}

QString stayLength(const TAnketa &c, const Settings &settings)
{
    const auto d1 = DateTexts::parseDate(c.D1), d2 = DateTexts::parseDate(c.D2);
    if (!d1 || !d2 || !DateTexts::parseTime(c.T1) || !DateTexts::parseTime(c.T2))
        return QString();
    try {
        // Mind the argument order: the times go in as T2, T1 but the dates as D1, D2.
        return StayText(StayDaysValue(c.T2, c.T1, DayCount::fromDate(*d1), DayCount::fromDate(*d2), settings));
    } catch (const ConversionError &) {
        // A length beyond what a stay can be is no length: the label stays blank while the
        // clerk types the dates, and a save is refused by the dates themselves.
        return QString();
    }
}

std::optional<Refusal> periodRefusal(const QDate &arrival, const QDate &departure)
{
    // Arrival and departure on one day pass, and so does a pair in which either date is invalid.
    if (arrival.isValid() && departure.isValid() && departure < arrival)
        return Refusal{Refusal::Reason::DepartureBeforeArrival, QStringLiteral("Уехал раньше чем приехал!"),
                       QStringLiteral("Запоминать не буду, пока не исправите")};
    return std::nullopt;
}

void deleteCards(CardFiles &cards, AccountFiles &accounts, qint32 kart, qint32 key, bool intoArchive,
                 const std::function<void(qint64, qint64)> &progress)
{
    Change::run([&](Change &change) {
        std::vector<qint32> keys = removeCardsNumbered(change, cards, kart, intoArchive, progress);
        // Added even when no removed card carried it. A key listed twice changes nothing, as the
        // list is only searched.
        keys.push_back(key);
        removeLinesOf(change, accounts, keys);
    });
}

std::vector<qint32> removeCardsNumbered(Change &change, CardFiles &cards, qint32 kart, bool intoArchive,
                                        const std::function<void(qint64, qint64)> &progress)
{
    std::vector<qint32> keys;
    RecordFile &main = cards.main();
    const qint64 total = main.count();
    // The working file is built beside itself and renamed in, so that the one it replaces
    // (empty, or what a crash left) can be put back; then it goes over the main file.
    change.replaceAll(cards.work(), [&](RecordFile &work) {
        qint32 number = 0;
        RecordFile::Appender kept(work);
        char copy[TAnketa::Size];
        main.scan([&](qint64 n, const char *rec) {
            if (qFromLittleEndian<qint32>(rec) == kart) {
                keys.push_back(FieldReader::int32(rec, CardField::Klu4));
                if (intoArchive)
                    change.append(cards.archive(), rec);
            } else {
                // The kept cards are copied as they lie, only their number changes.
                std::memcpy(copy, rec, sizeof copy);
                // The counter moves for kept cards only: taking number 2 out of 1, 2, 3 leaves
                // records 0 and 1 numbered 1 and 2.
                qToLittleEndian<qint32>(++number, copy);
                kept.append(copy);
            }
            if (progress)
                progress(n + 1, total);
            return true;
        });
        // Cards still held by the appender must reach the working file before it is renamed in.
        kept.flush();
    });
    // The order matters: the old main file is set aside while still whole, then the working file
    // takes its place, then the change is told. Without the first step a later failure could not
    // bring the old cards back.
    change.keepAside(main);
    ReplaceMainCardFile(cards);
    change.replaced(main);
    return keys;
}

void removeCardsNumbered(CardFiles &cards, qint32 kart, bool intoArchive, const std::function<void(qint64, qint64)> &progress)
{
    Change::run([&](Change &change) { removeCardsNumbered(change, cards, kart, intoArchive, progress); });
}

void removeLinesOf(Change &change, AccountFiles &accounts, qint32 key)
{
    removeLinesOf(change, accounts, std::vector<qint32>{key});
}

void removeLinesOf(Change &change, AccountFiles &accounts, const std::vector<qint32> &keys)
{
    // Set aside before the compaction, for the same reason as the main card file.
    change.keepAside(accounts.lines());
    CompactAccountFile(accounts, [&](qint32 key) { return std::find(keys.begin(), keys.end(), key) == keys.end(); });
    change.replaced(accounts.lines());
}

qint64 findByName(RecordFile &mainFile, const QString &fam, const QString &nam, const QString &otec)
{
    const qint64 n = mainFile.count();
    if (n == 0)
        return -1;
    // Matching on the encoded bytes: a fragment occurs in the text exactly when its bytes
    // occur in the field's bytes, and the search reads every card of a large file.
    const QByteArray f = Cp1251::encode(fam), m = Cp1251::encode(nam), o = Cp1251::encode(otec);
    const auto occurs = [](const char *rec, FieldAt at, const QByteArray &part) {
        // An empty part fits every card, so three empty texts find record 0.
        if (part.isEmpty())
            return true;
        const FieldReader::Text t = FieldReader::text(rec, at);
        return QByteArrayView(t.p, t.len).contains(part);
    };
    // Starts at the last card, so no match and a match on the last card give the same result.
    qint64 found = n - 1;
    mainFile.scan([&](qint64 i, const char *rec) {
        if (occurs(rec, CardField::Fam, f) && occurs(rec, CardField::Nam, m) && occurs(rec, CardField::Otec, o)) {
            found = i;
            return false;
        }
        return true;
    });
    return found;
}

std::optional<qint64> recordOfKey(RecordFile &mainFile, qint32 key, qint64 near)
{
    if (key == 0)
        return std::nullopt;
    // One read is enough when the card has not moved, and of two cards with the same key `near`
    // wins over an earlier one. The range test comes first because `near` may lie past the end
    // after a deletion.
    if (near >= 0 && near < mainFile.count() && FieldReader::int32(mainFile.read(near).constData(), CardField::Klu4) == key)
        return near;
    std::optional<qint64> found;
    mainFile.scan([&](qint64 i, const char *rec) {
        if (FieldReader::int32(rec, CardField::Klu4) != key)
            return true;
        found = i;
        return false;
    });
    return found;
}

qint64 findByVoucher(RecordFile &mainFile, const QString &voucher)
{
    const qint64 n = mainFile.count();
    if (n == 0)
        return -1;
    const QString wanted = voucher.trimmed();
    qint64 found = n - 1;
    mainFile.scan([&](qint64 i, const char *rec) {
        if (FieldReader::string(rec, CardField::NomPut).trimmed() == wanted) {
            found = i;
            return false;
        }
        return true;
    });
    return found;
}

std::optional<qint64> findRepeatedGuest(RecordFile &mainFile, const QString &fam, const QString &nam, const QString &otec)
{
    const QString f = fam.trimmed(), m = nam.trimmed(), o = otec.trimmed();
    std::optional<qint64> found;
    mainFile.scan([&](qint64 i, const char *rec) {
        if (FieldReader::string(rec, CardField::Fam).trimmed() == f && FieldReader::string(rec, CardField::Nam).trimmed() == m
            && FieldReader::string(rec, CardField::Otec).trimmed() == o) {
            found = i;
            return false;
        }
        return true;
    });
    // The first match being the last card means no earlier card has these names. With 5 cards, a
    // match at record 4 gives nothing and one at record 2 gives 2.
    if (found && *found == mainFile.count() - 1)
        return std::nullopt;
    return found;
}

std::optional<RegionCountry> homeAddressFromBirthplaces(const QStringList &birthplaces, const QString &town,
                                                        OneWord oneWord)
{
    const QString t = town.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    for (const QString &entry : birthplaces) {
        if (!entry.startsWith(t))
            continue;
        // The town and the character after it are skipped.
        const QString rest = entry.mid(t.size() + 1).trimmed();
        const qsizetype blank = rest.indexOf(QLatin1Char(' '));
        // An entry with nothing behind the town also ends here and gives two empty texts, not
        // nullopt.
        if (blank < 0)
            return oneWord == OneWord::Region ? RegionCountry{rest.left(50), QString()} : RegionCountry{QString(), rest.left(50)};
        // For the town "Тверь" the entry "Тверь Тверская Россия" leaves "Тверская Россия": `blank`
        // is 8, the region "Тверская" and the country "Россия".
        return RegionCountry{rest.left(blank), rest.mid(blank + 1, 50)};
    }
    return std::nullopt;
}

Step first(qint64 n, qint64 curIndex)
{
    return n > 0 ? Step{0, true} : Step{curIndex, false};
}

Step next(qint64 n, qint64 p, qint64 curIndex)
{
    if (n <= 0)
        return {curIndex, false};
    // With 5 cards, p 0 gives 1 and p 2 gives 3; p 4, the last card, leaves curIndex as it came
    // in. While a new card is entered (p 5) the result is 1.
    if (p == 0 || p >= n)
        curIndex = 1;
    else if (p < n - 1)
        curIndex = p + 1;
    return {curIndex, true};
}

Step previous(qint64 n, qint64 p, qint64 curIndex)
{
    // With 5 cards, p 5 (a new card) sets curIndex to 4 and the result is 4, the last card; p 4
    // gives 3.
    if (p >= n - 1)
        curIndex = n - 1;
    curIndex = curIndex > 1 ? qMin(p, n) - 1 : 0;
    // The lower bound catches p 0 with a curIndex above 1, which would give -1.
    return {qMax<qint64>(curIndex, 0), n > 0};
}

Step last(qint64 n, qint64 curIndex)
{
    // A single card gives no step here, while first() does show it.
    return n > 1 ? Step{n - 1, true} : Step{curIndex, false};
}

QString positionText(qint64 p, qint64 n)
{
    if (n == 0)
        return QStringLiteral("Запись 0-я из 0");
    return QStringLiteral("Запись %1-я из %2").arg(p + 1).arg(n);
}

bool kindCodeNeedsWarning(const QString &pol)
{
    static const QStringList persons = {QStringLiteral("М"), QStringLiteral("м"), QStringLiteral("Ж"), QStringLiteral("ж")};
    return !persons.contains(pol.trimmed());
}

QString toggledMark(const QString &otmetka)
{
    // Not trimmed: a mark made of blanks counts as set and is cleared.
    return otmetka.isEmpty() ? DeletionMark : QString();
}

std::pair<int, int> registerBookRange(int cardCount)
{
    if (cardCount < 40)
        return {1, 39};
    // Both ends are included: 40 cards give 2 to 40 and 100 give 62 to 100, 39 numbers each.
    return {cardCount - 38, cardCount};
}

QUrl guestMailto(const TAnketa &c, const QString &hotelName, const QString &bodyEnd)
{
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(c.Email.trimmed());
    QUrlQuery q;
    const QString body = QStringLiteral("Уважаемый(ая) ") + c.Fam.trimmed() + QLatin1Char(' ') + c.Nam.trimmed()
        + QLatin1Char(' ') + c.Otec.trimmed() + QStringLiteral(" c ") + c.D1 + QStringLiteral(" по ") + c.D2 + bodyEnd;
    // Encoded in full, so that "&" or "=" in a hotel's name cannot cut the letter short.
    q.setQueryItems({{QStringLiteral("Subject"), QString::fromLatin1(QUrl::toPercentEncoding(hotelName))},
                     {QStringLiteral("Body"), QString::fromLatin1(QUrl::toPercentEncoding(body))}});
    // The items are percent-encoded already, so the query is taken out fully encoded and set
    // strictly, with no second round of correction.
    url.setQuery(q.query(QUrl::FullyEncoded), QUrl::StrictMode);
    return url;
}

std::optional<EarlierCard> repeatedGuest(RecordFile &mainFile, const QString &fam, const QString &nam, const QString &otec)
{
    const std::optional<qint64> found = findRepeatedGuest(mainFile, fam, nam, otec);
    if (!found)
        return std::nullopt;
    EarlierCard earlier{*found, {}};
    ReadCard(mainFile, *found, earlier.card);
    return earlier;
}

bool sameRecord(const TAnketa &a, const TAnketa &b)
{
    // Both buffers start zeroed, so bytes that encode leaves alone compare equal. Values that
    // differ in memory but encode alike count as the same.
    QByteArray left(TAnketa::Size, '\0'), right(TAnketa::Size, '\0');
    RecordCodec::encode(a, left.data());
    RecordCodec::encode(b, right.data());
    return left == right;
}

Refusal unsavedCardAccountRefusal()
{
    return {Refusal::Reason::NotWritten, QStringLiteral("Анкета не записана"),
            QStringLiteral("Запомните новую анкету, затем открывайте её услуги")};
}


Step step(Move move, qint64 n, qint64 p, qint64 curIndex)
{
    switch (move) {
    case Move::First:
        return first(n, curIndex);
    case Move::Next:
        return next(n, p, curIndex);
    case Move::Previous:
        return previous(n, p, curIndex);
    case Move::Last:
        break;
    }
    return last(n, curIndex);
}


int numberOnReturn(RecordFile &mainFile, int asked, int shown, qint32 shownKey)
{
    if (asked != shown)
        return asked;
    // Numbers count from 1, records from 0. Card 7 is looked for at record 6 first; if a deletion
    // moved it to record 5, the result is 6. With key 0 or no match the asked number stands.
    const std::optional<qint64> at = recordOfKey(mainFile, shownKey, asked - 1);
    return at ? int(*at + 1) : asked;
}

} // namespace CardRules
