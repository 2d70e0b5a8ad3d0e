/*
 * Builds a whole hotel data set in one pass and reports which records are worth looking up in it.
 * GenerateHotel first makes the rooms in memory and writes them, then writes the cards, the
 * account lines and the cash tape in that order, because each later step takes rooms, keys and
 * dates from the earlier ones. A small CardInfo per card carries those values forward, so no file
 * is read back. A single Random feeds every step in sequence, so adding, removing or moving one
 * draw changes the data generated after it. BlockWriter hands out record slots that RecordCodec
 * fills, and the sample card and late account are noted along the way.
 */
#include "SyntheticHotel.h"

#include "core/Accounts.h"
#include "core/CardFiles.h"
#include "core/DayCount.h"
#include "core/InstallFolder.h"
#include "core/Records.h"
#include "core/RoomFund.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <initializer_list>
#include <stdexcept>
#include <vector>

namespace {

// SplitMix64: small, fast and the same everywhere.
class Random
{
public:
    // Any seed will do, zero included, since next() adds a non-zero constant before it mixes.
    explicit Random(quint64 seed) : m_state(seed) {}
    quint64 next()
    {
        // The state itself only steps by an odd constant, so it visits all 2^64 values before
        // repeating; the shifts and multiplications work on a copy and never feed back into it.
        quint64 z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // 0 .. n-1
    qint64 below(qint64 n) { return n <= 1 ? 0 : qint64(next() % quint64(n)); }
    // Both ends are included: between(1, 6) is 1 + below(6). When lo equals hi, below() returns 0
    // without drawing, so the generator does not advance.
    qint64 between(qint64 lo, qint64 hi) { return lo + below(hi - lo + 1); }
    // True for percent of the 100 possible values: 0 never holds and 100 always does.
    bool chance(int percent) { return below(100) < percent; }
    // The list must not be empty, as index 0 is taken even then. An entry listed several times is
    // picked that much more often, which is how the pools set their proportions.
    template <class T>
    const T &pick(const std::vector<T> &v) { return v[size_t(below(qint64(v.size())))]; }

private:
    quint64 m_state;
};

// Turns the literals into QStrings once, so that the record loops pick ready-made strings instead
// of converting text for each field.
std::vector<QString> pool(std::initializer_list<QStringView> items)
{
    std::vector<QString> out;
    out.reserve(items.size());
    for (QStringView s : items)
        out.push_back(s.toString());
    return out;
}

// Records appended to a file through a large buffer, written out in big blocks.
class BlockWriter
{
public:
    // The buffer is cut to a whole number of records, so no record is ever split between two
    // blocks. A record of 1,000 bytes would give 8,388 records, or 8,388,000 bytes out of the
    // 8,388,608.
    BlockWriter(const QString &path, int recordSize)
        : m_file(path), m_recordSize(recordSize), m_buf(size_t(recordSize) * ((8 << 20) / recordSize))
    {
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw std::runtime_error(QFile::encodeName(path).toStdString() + ": cannot create");
    }
    ~BlockWriter() { finish(); }

    // Room for the next record.
    char *next()
    {
        // Flushing happens only when the next record would not fit, so the slot handed out last
        // stays in the buffer until the following call, by which time the caller must have filled
        // it.
        if (m_used + size_t(m_recordSize) > m_buf.size())
            flush();
        char *p = m_buf.data() + m_used;
        // The slot counts as used before the caller has written to it. After a flush it still
        // holds bytes of an earlier record, so the caller must fill the full record size.
        m_used += size_t(m_recordSize);
        ++m_count;
        return p;
    }
    // Counts the slots handed out, including those still waiting in the buffer.
    qint64 count() const { return m_count; }

    void finish()
    {
        // Makes a second call harmless: the destructor calls finish() again after an explicit one.
        if (!m_file.isOpen())
            return;
        flush();
        m_file.close();
    }

private:
    void flush()
    {
        if (m_used > 0 && m_file.write(m_buf.data(), qint64(m_used)) != qint64(m_used))
            throw std::runtime_error(QFile::encodeName(m_file.fileName()).toStdString() + ": write failed");
        // Later records start again at the front of the same buffer; its size never changes.
        m_used = 0;
    }

    QFile m_file;
    int m_recordSize;
    std::vector<char> m_buf;
    size_t m_used = 0;
    qint64 m_count = 0;
};

// The little that the account lines and the tape take over from a card.
struct CardInfo
{
    qint32 key = 0;
    // Index into both rooms and roomKeys in GenerateHotel, which keep the same order; it is not
    // the room number.
    int room = 0;
    qint32 arrival = 0; // day count
    quint8 nights = 1;
    quint8 pol = 0;     // index into the kind codes
    // Like admin, a position in the matching Pools list and not the code itself: firma 3 stands
    // for "001", while 0 to 2 all give the empty text.
    quint8 firma = 0;
    quint8 admin = 0;
};

// Word lists and ready-made texts shared by all the generated records. The members with
// initialisers are filled before the constructor body runs, which is what lets the body derive
// further lists from them.
struct Pools
{
    std::vector<QString> surnames = pool({
        u"Иванов", u"Петров", u"Сидоров", u"Смирнов", u"Кузнецов", u"Попов", u"Васильев",
        u"Соколов", u"Михайлов", u"Новиков", u"Фёдоров", u"Морозов", u"Волков", u"Алексеев",
        u"Лебедев", u"Семёнов", u"Егоров", u"Павлов", u"Козлов", u"Степанов", u"Николаев",
        u"Орлов", u"Андреев", u"Макаров", u"Никитин", u"Захаров", u"Зайцев", u"Соловьёв",
        u"Борисов", u"Яковлев", u"Григорьев", u"Романов", u"Воробьёв", u"Сергеев", u"Кузьмин",
        u"Фролов", u"Александров", u"Дмитриев", u"Королёв", u"Гусев", u"Киселёв", u"Ильин",
        u"Максимов", u"Поляков", u"Сорокин", u"Виноградов", u"Ковалёв", u"Белов", u"Медведев",
        u"Антонов", u"Тарасов", u"Жуков", u"Баранов", u"Филиппов", u"Комаров", u"Давыдов",
        u"Беляев", u"Герасимов", u"Богданов", u"Осипов"});
    // Surnames with one form for men and women; they must stay out of surnames, whose entries get
    // an ending added for women.
    std::vector<QString> sameSurnames = pool({u"Шевченко", u"Бондаренко", u"Коваленко", u"Черных", u"Седых", u"Дурново"});
    std::vector<QString> maleNames = pool({
        u"Александр", u"Алексей", u"Андрей", u"Антон", u"Борис", u"Вадим", u"Валерий", u"Василий",
        u"Виктор", u"Владимир", u"Владислав", u"Геннадий", u"Георгий", u"Григорий", u"Дмитрий",
        u"Евгений", u"Иван", u"Игорь", u"Илья", u"Кирилл", u"Константин", u"Леонид", u"Максим",
        u"Михаил", u"Николай", u"Олег", u"Павел", u"Пётр", u"Роман", u"Сергей", u"Станислав",
        u"Степан", u"Юрий", u"Ярослав"});
    std::vector<QString> femaleNames = pool({
        u"Анна", u"Алла", u"Алёна", u"Валентина", u"Вера", u"Галина", u"Дарья", u"Екатерина",
        u"Елена", u"Жанна", u"Зоя", u"Ирина", u"Кристина", u"Лариса", u"Любовь", u"Людмила",
        u"Марина", u"Мария", u"Наталья", u"Надежда", u"Нина", u"Оксана", u"Ольга", u"Полина",
        u"Светлана", u"Софья", u"Татьяна", u"Юлия"});
    // Stems that take both endings: "Иванов" gives "Иванович" and "Ивановна".
    std::vector<QString> fatherRoots = pool({
        u"Александров", u"Алексеев", u"Андреев", u"Борисов", u"Викторов", u"Владимиров",
        u"Дмитриев", u"Евгеньев", u"Иванов", u"Игорев", u"Михайлов", u"Николаев", u"Олегов",
        u"Павлов", u"Петров", u"Сергеев", u"Юрьев", u"Геннадьев", u"Анатольев", u"Васильев"});
    std::vector<QString> cities = pool({
        u"Москва", u"Санкт-Петербург", u"Новосибирск", u"Екатеринбург", u"Казань",
        u"Нижний Новгород", u"Самара", u"Омск", u"Ростов-на-Дону", u"Уфа", u"Красноярск",
        u"Пермь", u"Воронеж", u"Волгоград", u"Краснодар", u"Саратов", u"Тюмень", u"Тольятти",
        u"Ижевск", u"Барнаул", u"Ярославль", u"Тверь", u"Сочи", u"Калуга"});
    std::vector<QString> regions = pool({
        u"Московская обл.", u"Ленинградская обл.", u"Новосибирская обл.", u"Свердловская обл.",
        u"Татарстан", u"Нижегородская обл.", u"Самарская обл.", u"Омская обл.", u"Ростовская обл.",
        u"Башкортостан", u"Красноярский край", u"Пермский край", u"Воронежская обл.",
        u"Краснодарский край", u"Тюменская обл."});
    std::vector<QString> streets = pool({
        u"ул. Ленина", u"ул. Мира", u"пр. Победы", u"ул. Гагарина", u"ул. Советская",
        u"ул. Садовая", u"ул. Лесная", u"ул. Школьная", u"ул. Молодёжная", u"ул. Набережная",
        u"пр. Ленинский", u"ул. Пушкина", u"ул. Чехова", u"ул. Заречная", u"ул. Полевая"});
    // Repeats act as weights: "Россия" fills six of the ten places, so it comes up about 60% of
    // the time.
    std::vector<QString> countries = pool({u"Россия", u"Россия", u"Россия", u"Россия", u"Россия",
                                           u"Россия", u"Беларусь", u"Казахстан", u"Армения", u"Германия"});
    // The order matters: GenerateHotel uses 0 for male names, 1 for female names and 2 for either,
    // decided by an even draw.
    std::vector<QString> kinds = pool({u"М", u"Ж", u"б"});
    std::vector<QString> firmas = pool({u"", u"", u"", u"001", u"002", u"003", u"012", u"017", u"020", u"031"});
    std::vector<QString> admins = pool({u"01", u"02", u"03", u"04", u"05", u"07"});
    std::vector<QString> docTypes = pool({u"Паспорт", u"Паспорт", u"Паспорт", u"Загран.", u"Вод. удост", u"Св. о рожд"});
    std::vector<QString> purposes = pool({u"Командировка", u"Туризм", u"Отдых", u"Лечение", u"Учёба", u"Личная"});
    std::vector<QString> states = pool({u"Проживает", u"Выехал", u"Выехал", u"Выехал", u"Бронь"});
    std::vector<QString> meals = pool({u"", u"Завтрак", u"Полупансион", u"Полный пансион"});
    std::vector<QString> placings = pool({u"Одноместное", u"Двухместное", u"Доп. место", u"Семейное"});
    std::vector<QString> tariffs = pool({u"БАЗА", u"КОРП", u"ГРУП", u"АКЦИЯ", u"ВЫХОДН"});
    std::vector<QString> services = pool({
        u"Проживание", u"Проживание", u"Проживание", u"Завтрак", u"Ужин", u"Телефон", u"Бар",
        u"Прачечная", u"Парковка", u"Сауна", u"Трансфер", u"Доп. место"});
    std::vector<QString> roomClasses = pool({u"ст", u"ди", u"сю", u"ап", u"ба"});
    std::vector<QString> categories = pool({u"Высшая", u"Первая", u"Вторая", u"Прочие"});
    std::vector<QString> views = pool({u"море", u"горы", u"парк", u"двор", u"бассейн", u"улица"});
    std::vector<QString> builds = pool({u"Standart", u"Studio", u"Suite", u"Apartment", u"Balcony room"});

    std::vector<QString> maleFathers, femaleFathers, femaleSurnames;
    // Date texts from 01.01.1940 on, one per day; and every hh:mm of a day.
    qint32 firstDay = 0;
    std::vector<QString> dates;
    // Indexed by minutes since midnight, so entry 10 * 60 is ten o'clock.
    std::vector<QString> times;
    std::vector<QString> smallNumbers; // "0" .. "999"

    Pools()
    {
        for (const QString &r : fatherRoots) {
            maleFathers.push_back(r + QStringLiteral("ич"));
            femaleFathers.push_back(r + QStringLiteral("на"));
        }
        for (const QString &s : surnames)
            femaleSurnames.push_back(s + QStringLiteral("а"));
        const QDate from(1940, 1, 1), to(2027, 12, 31);
        // Ties the list to the day count: the text for a day sits at index day - firstDay, which
        // holds because the loop adds one entry per calendar day.
        firstDay = qint32(DayCount::fromDate(from));
        for (QDate d = from; d <= to; d = d.addDays(1))
            dates.push_back(DateTexts::dateText(d));
        for (int m = 0; m < 24 * 60; ++m)
            times.push_back(DateTexts::timeText(QTime(m / 60, m % 60)));
        for (int i = 0; i < 1000; ++i)
            smallNumbers.push_back(QString::number(i));
    }

    const QString &dateOf(qint32 day) const
    {
        qint64 i = qint64(day) - firstDay;
        // Days outside the list give its first or last date instead of reading past the end. The
        // document dates need this: a birth in December 2004 plus 20 * 365 + 2,999 days would fall
        // in 2033 and becomes the last day of 2027.
        i = qBound<qint64>(0, i, qint64(dates.size()) - 1);
        return dates[size_t(i)];
    }
};

// Returns text and not a number, so leading zeros survive and the length is always count.
QString digits(Random &rnd, int count)
{
    QString s(count, Qt::Uninitialized);
    // The string starts uninitialised, so each position has to be written here.
    for (int i = 0; i < count; ++i)
        s[i] = QChar(char16_t(u'0' + rnd.below(10)));
    return s;
}

std::vector<TNomerRec> makeRooms(Random &rnd, const Pools &p, int count)
{
    // Several buildings of several floors; room numbers floor * 100 + n.
    const int buildings = qBound(1, (count + 74) / 75, 99);
    // For 300 rooms this gives 4 buildings of 75 rooms, each with 5 floors of 15. Room i = 80 is
    // then the sixth of the second building: floor 1, number 106.
    const int perBuilding = (count + buildings - 1) / buildings;
    const int floors = qBound(1, (perBuilding + 14) / 15, 9);
    // A floor grows past 15 rooms only once the limits of 99 buildings and 9 floors are reached.
    // Numbers within a building stay distinct while a floor has at most 99 rooms: 88,000 rooms
    // make 889 per building and exactly 99 per floor.
    const int perFloor = qMax(1, (perBuilding + floors - 1) / floors);
    std::vector<TNomerRec> rooms;
    rooms.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        const int b = i / perBuilding;
        const int inBuilding = i % perBuilding;
        const int floor = 1 + inBuilding / perFloor;
        const int n = 1 + inBuilding % perFloor;
        TNomerRec r;
        r.Korp = QString::number(b + 1);
        r.Nom = QString::number(floor * 100 + n);
        r.Etag = QString::number(floor);
        r.Klas = rnd.pick(p.roomClasses);
        // The upper limit of 6 must match the list of place numbers in GenerateHotel, which is
        // indexed by a draw below Mest.
        r.Mest = int(rnd.between(1, 6));
        // Either all the places or one fewer, but never below 1.
        r.PlanMest = qMax(1, r.Mest - int(rnd.below(2)));
        r.Komnat = int(rnd.between(1, 3));
        r.Cena = Money::fromUnits(rnd.between(15, 60) * 100);
        // The price for all places together: a Cena of 2,000 with 3 places gives 6,000.
        r.CenaNom = Money::fromUnits(r.Cena.wholePart() * r.Mest);
        r.SanUzel = r.Holod = r.Kondic = r.TV = QStringLiteral("1");
        // Distinct per room, because floor * 100 + n stays below 1,000: building 2, room 115 gets
        // 7772115.
        r.Telef = QString::number(7770000 + (b + 1) * 1000 + floor * 100 + n);
        r.Konstruk = rnd.pick(p.builds);
        r.Kategor = rnd.pick(p.categories);
        r.VidIzOkna = rnd.pick(p.views);
        rooms.push_back(std::move(r));
    }
    return rooms;
}

} // namespace

SyntheticHotel GenerateHotel(const QString &root, const HotelSizes &sizes, quint64 seed)
{
    SyntheticHotel h;
    h.root = root;
    h.sizes = sizes;
    // Checked before anything is created on disk. The later steps divide by the number of cards
    // and pick from the rooms, so both need at least one; lines and tape may be 0 and then give
    // empty files.
    if (sizes.cards < 1 || sizes.rooms < 1 || sizes.lines < 0 || sizes.tape < 0)
        throw std::runtime_error("sizes must be positive (at least one card and one room)");

    // The folders must exist before the first BlockWriter opens its file, since opening a QFile
    // does not create directories.
    QDir dir(root);
    if (!dir.mkpath(QStringLiteral("Baza")) || !dir.mkpath(QStringLiteral("Temp")))
        throw std::runtime_error("cannot create Baza and Temp");
    const InstallFolder folder(root);

    Random rnd(seed);
    const Pools p;

    // The room fund.
    const std::vector<TNomerRec> rooms = makeRooms(rnd, p, sizes.rooms);
    // Texts prepared once per room and per place, because the card loop needs them for every card.
    std::vector<QString> roomKeys, places;
    for (const TNomerRec &r : rooms)
        roomKeys.push_back(r.roomKey());
    for (int i = 1; i <= 6; ++i)
        places.push_back(QString::number(i));
    {
        // The enclosing braces matter: leaving them destroys the writer, which writes its last,
        // partly filled block and closes the file.
        BlockWriter w(folder.path(RoomFund::DefaultPath), TNomerRec::Size);
        for (const TNomerRec &r : rooms)
            RecordCodec::encode(r, w.next());
    }

    // The cards: keys strictly rising, as keys taken from the clock are.
    std::vector<CardInfo> infos(size_t(sizes.cards));
    {
        BlockWriter w(folder.path(CardFiles::MainPath), TAnketa::Size);
        const QString passport = QStringLiteral("Паспорт");
        const QString hotelCity = QStringLiteral("Сочи");
        const QString hotelStreet = QStringLiteral("ул. Приморская");
        const QString visaNo = QStringLiteral("нет");
        const QString statusUsual = QStringLiteral("Обычный");
        const QString mailTail = QStringLiteral("@mail.ru");
        const QString cityPrefix = QStringLiteral("г. ");
        const QString housePrefix = QStringLiteral(", д. ");
        const QString policePrefix = QStringLiteral("ОВД ");
        const qint32 firstArrival = qint32(DayCount::fromDate(QDate(2015, 1, 1)));
        const qint32 lastArrival = qint32(DayCount::fromDate(QDate(2025, 6, 30)));
        const qint64 span = lastArrival - firstArrival;
        qint32 key = 451230000;
        // One record is reused for all cards, so a field that is filled on only some of them must
        // be set to an empty text on the others, or the previous guest's value would stay.
        TAnketa c;
        for (qint64 i = 0; i < sizes.cards; ++i) {
            CardInfo &info = infos[size_t(i)];
            // A step of at least 1 keeps the keys unique as well as rising. The average step is 3,
            // so 200,000 cards end near 451,830,000.
            key += qint32(rnd.between(1, 5));
            info.key = key;
            const int kind = rnd.chance(6) ? 2 : int(rnd.below(2));
            info.pol = quint8(kind);
            info.firma = quint8(rnd.below(qint64(p.firmas.size())));
            info.admin = quint8(rnd.below(qint64(p.admins.size())));
            info.room = int(rnd.below(qint64(rooms.size())));
            // Arrivals advance with the card number, as a real file grows.
            info.arrival = firstArrival + qint32(span * i / sizes.cards) + qint32(rnd.below(3));
            info.nights = quint8(rnd.between(1, 14));
            const bool female = kind == 1 || (kind == 2 && rnd.chance(50));
            const qint32 born = qint32(DayCount::fromDate(QDate(1945, 1, 1))) + qint32(rnd.below(60 * 365));
            // Drawn once so that the issuing office and the home town agree; the birthplace below
            // gets a draw of its own.
            const QString &city = rnd.pick(p.cities);

            c.Kart = qint32(i + 1);
            if (rnd.chance(8))
                c.Fam = rnd.pick(p.sameSurnames);
            else
                c.Fam = female ? rnd.pick(p.femaleSurnames) : rnd.pick(p.surnames);
            c.Nam = female ? rnd.pick(p.femaleNames) : rnd.pick(p.maleNames);
            c.Otec = female ? rnd.pick(p.femaleFathers) : rnd.pick(p.maleFathers);
            c.DRogd = p.dateOf(born);
            c.Kogda = p.dateOf(born + 20 * 365 + qint32(rnd.below(3000)));
            c.D1 = p.dateOf(info.arrival);
            c.D2 = p.dateOf(info.arrival + info.nights);
            c.T1 = p.times[size_t(rnd.between(10 * 60, 23 * 60))];
            c.T2 = p.times[size_t(rnd.between(7 * 60, 12 * 60))];
            c.Pol = p.kinds[size_t(kind)];
            c.MesRog = cityPrefix + rnd.pick(p.cities);
            // The list holds the passport in half its entries, so the total share is 85% plus half
            // of the remaining 15%, about 92.5%.
            c.TipDoc = rnd.chance(85) ? passport : rnd.pick(p.docTypes);
            c.Ser = digits(rnd, 4);
            c.Nom = digits(rnd, 6);
            c.Kem = policePrefix + city;
            c.OtkNP = city;
            c.OtkObl = rnd.pick(p.regions);
            c.OtkUl = rnd.pick(p.streets) + housePrefix + p.smallNumbers[size_t(rnd.between(1, 120))];
            c.OtkGos = rnd.pick(p.countries);
            c.Gragdan = c.OtkGos;
            c.OtkDKK = rnd.chance(10) ? digits(rnd, 6) : QString();
            c.PrebNP = hotelCity;
            c.PrebUl = hotelStreet;
            c.PrebDom = p.smallNumbers[5];
            c.Kor = rooms[size_t(info.room)].Korp;
            c.Kv = roomKeys[size_t(info.room)];
            // The place lies within the chosen room's own number of places, so a room for two only
            // yields "1" or "2".
            c.Mesto = places[size_t(rnd.below(rooms[size_t(info.room)].Mest))];
            c.Firma = p.firmas[info.firma];
            c.Klu4 = key;
            c.NomPut = rnd.chance(20) ? digits(rnd, 6) : QString();
            // The key as text is the account name; the tape section writes the same text, which
            // ties its entries to this card.
            c.S4et = QString::number(key);
            c.Admin = p.admins[info.admin];
            c.Otmetka = rnd.chance(5) ? p.smallNumbers[1] : QString();
            c.EstViza = visaNo;
            c.DWKorr = double(info.arrival);
            c.StatusKl = statusUsual;
            c.Telefon = QStringLiteral("+79") + digits(rnd, 9);
            c.Email = rnd.chance(40) ? QStringLiteral("guest") + QString::number(i % 100000) + mailTail : QString();
            // Indexed without the clamp of dateOf(), as arrivals lie between 2015 and the middle
            // of 2025, well inside the list.
            c.OplatOtm = rnd.chance(70) ? p.dates[size_t(info.arrival - p.firstDay)] : QString();
            c.TPit = rnd.pick(p.meals);
            c.TRazm = rnd.pick(p.placings);
            c.Smena = c.Zal = c.Stol = QString();
            c.CelPriezda = rnd.pick(p.purposes);
            c.SostKli = rnd.pick(p.states);
            c.KodTarif = rnd.pick(p.tariffs);
            c.CenaNomera = rooms[size_t(info.room)].Cena;
            RecordCodec::encode(c, w.next());
        }
    }

    // The account lines: each belongs to a card picked at random, so a card owns
    // lines / cards of them on average; a few are freed.
    std::vector<quint16> lineCount(infos.size(), 0);
    {
        BlockWriter w(folder.path(AccountFiles::LinesPath), TUslugaRec::Size);
        TUslugaRec l;
        for (qint64 i = 0; i < sizes.lines; ++i) {
            const size_t ci = size_t(rnd.below(sizes.cards));
            const CardInfo &info = infos[ci];
            // Five in a thousand on average, so about 5,000 of 1,000,000 lines. A freed line keeps
            // the other details of the card it was drawn for but carries FreedLineKey, so it is
            // left out of that card's count.
            const bool freed = rnd.below(1000) < 5;
            if (freed)
                ++h.freedLines;
            else if (lineCount[ci] < 65535)
                ++lineCount[ci];
            l.Klu4 = freed ? FreedLineKey : info.key;
            l.Naim = rnd.pick(p.services);
            const qint32 from = info.arrival + qint32(rnd.below(info.nights));
            l.DataS = double(from);
            l.DataPo = double(from + qint32(rnd.between(1, info.nights)));
            // The fraction is the time of day in whole minutes: 720 / 1440 is 0.5, or noon.
            l.DataZap = double(info.arrival) + double(rnd.below(1440)) / 1440.0;
            l.CenaUsl = Money::fromUnits(rnd.between(1, 60) * 50);
            l.Kolvo = Money::fromUnits(rnd.between(1, info.nights));
            // Only one factor is raw. Multiplying two raw amounts would apply the money scale
            // twice.
            l.Summa = Money::fromRaw(l.CenaUsl.raw() * l.Kolvo.wholePart());
            // This part is contained in the sum and not added to it: a Summa of 600 has an Nds of
            // 100, and Wsego stays 600.
            l.Nds = Money::fromRaw(l.Summa.raw() / 6);
            l.Nsp = Money();
            l.Wsego = l.Summa;
            l.Firma = p.firmas[info.firma];
            l.Pol = p.kinds[info.pol];
            l.Kor = rooms[size_t(info.room)].Korp;
            l.Admin = p.admins[info.admin];
            RecordCodec::encode(l, w.next());
        }
    }

    // A card near the middle with the typical number of lines (or the most it can find).
    {
        // The mean rounded to the nearest whole number: (1,000,000 + 100,000) / 200,000 gives 5.
        // It is kept to at least 1 and to no more than lineCount can hold.
        const int typical = int(qBound<qint64>(qint64(1), (sizes.lines + sizes.cards / 2) / sizes.cards, qint64(65535)));
        const qint64 mid = sizes.cards / 2;
        qint64 best = -1;
        // Looks outwards from the middle, so the nearest match wins; the best < 0 condition ends
        // this loop after the inner break.
        for (qint64 d = 0; d < sizes.cards && best < 0; ++d) {
            for (qint64 c : {mid + d, mid - d}) {
                if (c >= 0 && c < sizes.cards && lineCount[size_t(c)] == typical) {
                    best = c;
                    break;
                }
            }
        }
        // Reached when no card has the typical count, as with 0 lines, where typical is still 1.
        // The card with the most lines is taken, the first one on a tie, so best is always set.
        if (best < 0) {
            for (qint64 c = 0; c < sizes.cards; ++c)
                if (best < 0 || lineCount[size_t(c)] > lineCount[size_t(best)])
                    best = c;
        }
        h.sampleCardNo = best;
        h.sampleKey = infos[size_t(best)].key;
        h.sampleLineCount = lineCount[size_t(best)];
    }

    // The cash tape: for each account some charges and payments, then its balance.
    {
        BlockWriter w(folder.path(AccountFiles::TapePath), TKassaRec::Size);
        const QString balanceDoc = QStringLiteral("Баланс");
        const QString cash = QStringLiteral("Н"), bank = QStringLiteral("П");
        const qint64 perAccount = qMax<qint64>(3, (sizes.tape + sizes.cards - 1) / sizes.cards);
        // With 500,000 entries and 200,000 cards perAccount is 3 and accounts is 166,666. Fewer
        // entries than one account needs still give one account.
        const qint64 accounts = qMax<qint64>(1, qMin<qint64>(sizes.cards, sizes.tape / perAccount));
        TKassaRec e;
        qint64 written = 0;
        for (qint64 a = 0; a < accounts && written < sizes.tape; ++a) {
            // Spreads the accounts evenly over the card file. As there are never more accounts
            // than cards, no card is used twice.
            const CardInfo &info = infos[size_t(a * sizes.cards / accounts)];
            const QString account = QString::number(info.key);
            // Two, three and four entries in turn around the mean.
            qint64 k = perAccount + (a % 3) - 1;
            // The last account takes all that is left, so the tape gets exactly sizes.tape
            // entries. With the default sizes the accounts before it use 499,995, leaving it 5.
            if (a == accounts - 1)
                k = sizes.tape - written;
            // The loop condition guarantees at least one remaining entry, so the bounds are never
            // reversed.
            k = qBound<qint64>(1, k, sizes.tape - written);
            Money balance;
            e.S4et = account;
            e.Firma = p.firmas[info.firma];
            e.Kor = rooms[size_t(info.room)].Korp;
            e.Admin = p.admins[info.admin];
            // Writes k - 1 entries and leaves the last for the balance: k = 4 gives charge,
            // payment, charge, balance. With k = 1 there is only a balance of zero.
            for (qint64 j = 0; j + 1 < k; ++j) {
                const bool charge = j % 2 == 0;
                // A charge and the payment after it share a day, because j / 2 is the same for
                // both; the next pair falls one day later.
                const double when = double(info.arrival + qint32(j / 2)) + double(rnd.below(1440)) / 1440.0;
                e.TipOp = charge ? TapeKind::Charge : TapeKind::Payment;
                e.DataWr = when;
                e.SumOp = Money::fromUnits(rnd.between(1, 40) * 250);
                e.DataDok = charge ? DayCount::datePart(when) : when;
                e.NomDok = charge ? account : digits(rnd, 5);
                e.TipDeneg = charge ? QString() : (rnd.chance(80) ? cash : bank);
                // Charges add and payments subtract, so the closing entry equals the sum of this
                // account's entries above it.
                balance += charge ? e.SumOp : -e.SumOp;
                RecordCodec::encode(e, w.next());
            }
            const double at = double(info.arrival + info.nights) + 0.5;
            e.TipOp = TapeKind::Balance;
            e.DataWr = at;
            e.SumOp = balance;
            e.DataDok = at;
            e.NomDok = balanceDoc;
            e.TipDeneg = QString();
            RecordCodec::encode(e, w.next());
            written += k;
            // Overwritten for each account, so the values left at the end describe the last one.
            // Its balance is the final entry, counted from 0; with an empty tape the defaults
            // remain.
            h.lateAccount = account;
            h.lateKey = info.key;
            h.lateBalanceNo = written - 1;
            ++h.tapeAccounts;
        }
    }
    return h;
}
