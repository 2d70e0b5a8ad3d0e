#include "core/Accounts.h"

#include <QMap>
#include <optional>

#include "core/CardFieldReader.h"
#include "core/Conversions.h"
#include "core/Errors.h"

#include <QHash>
#include <QtEndian>
#include <cstring>

const QString AccountFiles::LinesPath = QStringLiteral("Baza\\Uslugi.dat");
const QString AccountFiles::LinesWorkPath = QStringLiteral("Temp\\RabDengi.dat");
const QString AccountFiles::TapePath = QStringLiteral("Baza\\Kassa.dat");
const QString AccountFiles::TapeWorkPath = QStringLiteral("Temp\\RabKassa.dat");

AccountFiles::AccountFiles(const InstallFolder &folder)
    : m_lines(folder.path(LinesPath), TUslugaRec::Size),
      m_linesWork(folder.path(LinesWorkPath), TUslugaRec::Size),
      m_tape(folder.path(TapePath), TKassaRec::Size),
      m_tapeWork(folder.path(TapeWorkPath), TKassaRec::Size)
{
}

void AccountFiles::openAll()
{
    m_linesWork.createEmpty();
    m_lines.openOrCreate();
    m_tape.openOrCreate();
    m_tapeWork.createEmpty();
}

namespace {

// The client key of an account line, read without decoding the line.
inline qint32 keyOf(const char *record)
{
    return FieldReader::int32(record, fieldAt<TUslugaRec>("Klu4"));
}

// The trimmed account number of a tape record, straight from its bytes, without a copy: the
// tape is scanned whole for every save.
QByteArrayView accountBytesOf(const char *record)
{
    int len = static_cast<unsigned char>(record[0]);
    if (len > 10)
        len = 10;
    return QByteArrayView(record + 1, len).trimmed();
}

bool isKind(const char *record, unsigned char kindByte)
{
    return static_cast<unsigned char>(record[11]) == 1 && static_cast<unsigned char>(record[12]) == kindByte;
}

unsigned char kindByte(const QString &kind)
{
    return static_cast<unsigned char>(Cp1251::encode(kind).at(0));
}

QString buildingOf(const QString &roomText)
{
    const qsizetype k = roomText.indexOf(QChar(0x043A));
    return k < 0 ? QString() : roomText.left(k);
}

void writeLine(RecordFile &lines, qint64 n, const TUslugaRec &line)
{
    char buf[TUslugaRec::Size];
    RecordCodec::encode(line, buf);
    lines.write(n, buf);
}

void writeEntry(RecordFile &tape, qint64 n, const TKassaRec &entry)
{
    char buf[TKassaRec::Size];
    RecordCodec::encode(entry, buf);
    tape.write(n, buf);
}

// The writes of one tape operation, all or nothing: the records it overwrites are kept, and
// a failure puts them back and cuts the tape to its former length, so that the tape is byte
// for byte what it was and a retry writes the operation once.
class TapeChange
{
public:
    explicit TapeChange(RecordFile &tape) : m_tape(tape), m_count(tape.count()) {}

    void write(qint64 n, const TKassaRec &entry)
    {
        if (n < m_count && !m_kept.contains(n))
            m_kept.insert(n, m_tape.read(n));
        try {
            writeEntry(m_tape, n, entry);
        } catch (...) {
            undo();
            throw;
        }
    }

    void commit() { m_tape.sync(); }

private:
    void undo() noexcept
    {
        try {
            for (auto it = m_kept.cbegin(); it != m_kept.cend(); ++it)
                m_tape.write(it.key(), it.value().constData());
            m_tape.truncate(m_count);
            m_tape.sync();
        } catch (...) {
            // The first failure is the one reported; the tape's own message names the file.
        }
    }

    RecordFile &m_tape;
    qint64 m_count;
    QMap<qint64, QByteArray> m_kept;
};

} // namespace

std::vector<AccountLine> LoadAccountLines(RecordFile &lines, qint32 key)
{
    std::vector<AccountLine> result;
    lines.scan([&](qint64 n, const char *rec) {
        if (keyOf(rec) == key)
            result.push_back({n, RecordCodec::decoded<TUslugaRec>(rec)});
        return true;
    });
    return result;
}

void SaveAccountLines(RecordFile &lines, qint32 key, const std::vector<AccountRow> &rows,
                      const TAnketa &card, const QString &roomText, const QDateTime &now)
{
    if (rows.empty())
        return;

    // Every row is made ready first: a date that is not a date stops the save before any
    // line of the account has changed.
    const double written = DayCount::fromDateTime(now);
    const QString kor = buildingOf(roomText);
    std::vector<TUslugaRec> made;
    made.reserve(rows.size());
    for (const AccountRow &row : rows) {
        TUslugaRec l;
        l.Klu4 = key;
        l.Naim = row.Naim.trimmed();
        l.DataS = DayCount::fromDate(DateTexts::dateFromText(row.DataS));
        l.DataPo = DayCount::fromDate(DateTexts::dateFromText(row.DataPo));
        l.DataZap = written;
        l.Kolvo = row.Kolvo;
        l.CenaUsl = row.CenaUsl;
        l.Summa = row.Summa;
        l.Nds = row.Nds;
        l.Nsp = row.Nsp;
        l.Wsego = row.Wsego;
        l.Firma = card.Firma;
        l.Pol = card.Pol;
        l.Admin = card.Admin;
        l.Kor = kor;
        made.push_back(std::move(l));
    }

    size_t m = 0;
    lines.scan([&](qint64 n, const char *rec) {
        if (keyOf(rec) != key)
            return true;
        if (m < made.size()) {
            writeLine(lines, n, made[m]);
        } else {
            char freed[TUslugaRec::Size];
            std::memcpy(freed, rec, sizeof freed);
            qToLittleEndian<qint32>(FreedLineKey, freed);
            lines.write(n, freed);
        }
        ++m;
        return true;
    });
    for (; m < made.size(); ++m)
        writeLine(lines, lines.count(), made[m]);
}

void AppendAccountLine(RecordFile &lines, const TUslugaRec &line)
{
    writeLine(lines, lines.count(), line);
}

int RelinkAccountLines(RecordFile &lines, RecordFile &mainCards)
{
    // The first card of each key, as a search from the start of the card file would find it.
    struct Owner { QString pol, admin; };
    QHash<qint32, Owner> owners;
    owners.reserve(int(mainCards.count()));
    mainCards.scan([&](qint64, const char *rec) {
        const qint32 key = FieldReader::int32(rec, CardField::Klu4);
        if (!owners.contains(key)) {
            TAnketa card;
            RecordCodec::decode(rec, card);
            owners.insert(key, {card.Pol, card.Admin});
        }
        return true;
    });

    int freed = 0;
    lines.scan([&](qint64 n, const char *rec) {
        TUslugaRec line = RecordCodec::decoded<TUslugaRec>(rec);
        const auto it = owners.constFind(line.Klu4);
        if (it != owners.constEnd()) {
            if (line.Pol == it->pol && line.Admin == it->admin)
                return true;
            line.Pol = it->pol;
            line.Admin = it->admin;
        } else {
            if (line.Klu4 == FreedLineKey)
                return true;
            line.Klu4 = FreedLineKey;
            ++freed;
        }
        writeLine(lines, n, line);
        return true;
    });
    return freed;
}

void CompactAccountFile(AccountFiles &files, const std::function<bool(qint32 key)> &keep)
{
    RecordFile &work = files.linesWork();
    work.createEmpty();
    try {
        RecordFile::Appender out(work);
        files.lines().scan([&](qint64, const char *rec) {
            if (keep(keyOf(rec)))
                out.append(rec);
            return true;
        });
        out.flush();
        work.sync();
    } catch (...) {
        work.createEmpty();
        throw;
    }
    work.close();
    files.lines().close();
    try {
        RecordFile::replaceFile(work.path(), files.lines().path());
    } catch (...) {
        files.lines().openOrCreate();
        work.createEmpty();
        throw;
    }
    files.lines().openOrCreate();
    work.createEmpty();
}

bool KeepLinkedLine(qint32 key)
{
    return key >= 1;
}

std::function<bool(qint32 key)> KeepLinesNotOf(qint32 deletedKey)
{
    return [deletedKey](qint32 key) { return key != deletedKey; };
}

std::vector<TapeEntry> ReadTape(RecordFile &tape, const QString &account)
{
    const QByteArray wanted = Cp1251::encode(account.trimmed());
    std::vector<TapeEntry> result;
    tape.scan([&](qint64 n, const char *rec) {
        if (accountBytesOf(rec) == wanted)
            result.push_back({n, RecordCodec::decoded<TKassaRec>(rec)});
        return true;
    });
    return result;
}

void WriteTapeOperation(RecordFile &tape, const TapeOperation &op)
{
    // An entry without an account would be every keyless guest's at once.
    if (op.account.trimmed().isEmpty())
        throw KvError(QStringLiteral("У карточки нет номера счёта: операция в кассовую ленту не записана"));
    TapeChange change(tape);
    const QByteArray wanted = Cp1251::encode(op.account.trimmed());
    const unsigned char balanceByte = kindByte(TapeKind::Balance);
    qint64 pos = tape.count();
    tape.scan([&](qint64 n, const char *rec) {
        if (isKind(rec, balanceByte) && accountBytesOf(rec) == wanted) {
            pos = n;
            return false;
        }
        return true;
    });

    const double moment = DayCount::fromDateTime(op.now);
    TKassaRec e;
    e.S4et = op.account;
    e.DataWr = moment;
    e.Firma = op.firma;
    e.TipDeneg = op.tipDeneg;
    e.Kor = op.kor;
    e.Admin = op.admin;

    bool chargeWritten = false;
    if (!op.charge.isZero()) {
        e.TipOp = TapeKind::Charge;
        e.SumOp = op.charge;
        e.DataDok = DayCount::datePart(op.chargeDay);
        e.NomDok = op.chargeDocNo;
        change.write(pos, e);
        pos = tape.count();
        chargeWritten = true;
    }
    if (!op.payment.isZero()) {
        e.TipOp = TapeKind::Payment;
        e.SumOp = op.payment;
        e.DataDok = op.paymentDate;
        e.NomDok = op.paymentDocNo;
        change.write(pos, e);
        pos = chargeWritten ? pos + 1 : tape.count();
    }
    TKassaRec b;
    b.S4et = op.account;
    b.TipOp = TapeKind::Balance;
    b.DataWr = moment;
    b.SumOp = op.balance;
    b.DataDok = moment;
    b.NomDok = QStringLiteral("Баланс");
    b.Firma = op.firma;
    b.Kor = op.kor;
    b.Admin = op.admin;
    change.write(pos, b);
    change.commit();
}

int AnnulCharge(RecordFile &tape, const QString &account, Money amount, const QString &writtenAt,
                const QString &admin, const QDateTime &now)
{
    const QByteArray wanted = Cp1251::encode(account.trimmed());
    const unsigned char chargeByte = kindByte(TapeKind::Charge);
    const unsigned char balanceByte = kindByte(TapeKind::Balance);
    const double moment = DayCount::fromDateTime(now);
    // The charges first, then the balance credited with every one of them: the balance stays
    // the sum of the tape's payments less its charges.
    std::vector<TapeEntry> charges;
    std::optional<TapeEntry> balance;
    tape.scan([&](qint64 n, const char *rec) {
        if (accountBytesOf(rec) != wanted)
            return true;
        if (isKind(rec, chargeByte)) {
            TKassaRec e = RecordCodec::decoded<TKassaRec>(rec);
            if (e.SumOp == amount && DayMonthTime(e.DataWr) == writtenAt)
                charges.push_back({n, e});
            return true;
        }
        if (isKind(rec, balanceByte)) {
            balance = TapeEntry{n, RecordCodec::decoded<TKassaRec>(rec)};
            return false;
        }
        return true;
    });
    if (charges.empty())
        return 0;
    TapeChange change(tape);
    for (TapeEntry &c : charges) {
        c.entry.TipOp = TapeKind::Annulled;
        c.entry.DataWr = moment;
        c.entry.Admin = admin;
        change.write(c.recordNo, c.entry);
    }
    if (balance) {
        balance->entry.SumOp += amount * qint64(charges.size());
        balance->entry.DataWr = moment;
        balance->entry.Admin = admin;
        change.write(balance->recordNo, balance->entry);
    }
    change.commit();
    return int(charges.size());
}
