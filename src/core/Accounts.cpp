/*
 * Keeps guest accounts in two files of fixed-size records: account lines found by client key and a
 * cash tape found by account number. Lookups scan the file and compare raw bytes, so records of
 * other accounts need no decoding. A save reuses the card's own records in order, then appends;
 * surplus lines get the freed key and stay until a compaction with KeepLinkedLine drops them.
 * WriteTapeOperation puts the balance entry behind the account's other entries, and AnnulCharge
 * relies on that order to end its scan. Functions taking a Change let a caller join several
 * writes; their twins run one of their own.
 */
#include "core/Accounts.h"

#include <optional>

#include "core/CardFieldReader.h"
#include "core/Conversions.h"
#include "core/Errors.h"

#include <QHash>
#include <QtEndian>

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

// Leftovers of an earlier run are dropped from the scratch files, while the main files keep their
// records.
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
    // The field is a length byte and up to ten characters, so a larger length is cut to stay
    // inside it. The view points into the record and must not outlive the scan's buffer.
    int len = static_cast<unsigned char>(record[0]);
    if (len > 10)
        len = 10;
    return QByteArrayView(record + 1, len).trimmed();
}

// Byte 11 is the length of the kind field, right behind the account's length byte and ten
// characters; byte 12 is its one character.
bool isKind(const char *record, unsigned char kindByte)
{
    return static_cast<unsigned char>(record[11]) == 1 && static_cast<unsigned char>(record[12]) == kindByte;
}

// Made once before a scan, so that records are compared by a single byte. The text must not be
// empty, since at(0) needs a character.
unsigned char kindByte(const QString &kind)
{
    return static_cast<unsigned char>(Cp1251::encode(kind).at(0));
}

// "12к3" gives "12"; text without a small Cyrillic "к" gives an empty building.
QString buildingOf(const QString &roomText)
{
    const qsizetype k = roomText.indexOf(QChar(0x043A));
    return k < 0 ? QString() : roomText.left(k);
}

} // namespace

// A card's lines may lie anywhere, so the scan runs to the end of the file. No match gives an
// empty vector.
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
    Change::run([&](Change &change) { SaveAccountLines(change, lines, key, rows, card, roomText, now); });
}

void SaveAccountLines(Change &change, RecordFile &lines, qint32 key, const std::vector<AccountRow> &rows,
                      const TAnketa &card, const QString &roomText, const QDateTime &now)
{
    // Returning here also means that an empty table does not free the lines already stored.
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
        // These are copies of the card's values at the time of saving. RelinkAccountLines later
        // refreshes Pol and Admin, but not Firma or Kor.
        l.Firma = card.Firma;
        l.Pol = card.Pol;
        l.Admin = card.Admin;
        l.Kor = kor;
        made.push_back(std::move(l));
    }

    // The card's stored lines are found first and written after: no write inside a scan.
    std::vector<std::pair<qint64, QByteArray>> stored;
    lines.scan([&](qint64 n, const char *rec) {
        if (keyOf(rec) == key)
            stored.emplace_back(n, QByteArray(rec, TUslugaRec::Size));
        return true;
    });
    // m counts the rows already placed. With 3 stored lines and 2 rows, two lines are overwritten
    // and the third is freed; with 3 stored and 5 rows, three are overwritten and two appended.
    size_t m = 0;
    for (auto &[n, bytes] : stored) {
        if (m < made.size()) {
            change.write(lines, n, RecordCodec::encoded(made[m]).constData());
        } else {
            // Only the first four bytes, the key, change; the rest of the freed line stays as it
            // was.
            qToLittleEndian<qint32>(FreedLineKey, bytes.data());
            change.write(lines, n, bytes.constData());
        }
        ++m;
    }
    for (; m < made.size(); ++m)
        change.append(lines, RecordCodec::encoded(made[m]).constData());
}

// Writing at the record count adds the line at the end. It is stored as given, key included, and
// outside any Change.
void AppendAccountLine(RecordFile &lines, const TUslugaRec &line)
{
    char buf[TUslugaRec::Size];
    RecordCodec::encode(line, buf);
    lines.write(lines.count(), buf);
}

int RelinkAccountLines(RecordFile &lines, RecordFile &mainCards)
{
    // The first card of each key, as a search from the start of the card file would find it.
    struct Owner { QString pol, admin; };
    QHash<qint32, Owner> owners;
    // The card count is an upper bound on the number of keys, so the table need not grow while it
    // is filled.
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
            // A line freed earlier is skipped, so the result counts only the lines this pass has
            // freed.
            if (line.Klu4 == FreedLineKey)
                return true;
            line.Klu4 = FreedLineKey;
            ++freed;
        }
        char buf[TUslugaRec::Size];
        RecordCodec::encode(line, buf);
        lines.write(n, buf);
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
        // Kept records are copied as raw bytes in their old order, without a decode and encode
        // that could alter them.
        files.lines().scan([&](qint64, const char *rec) {
            if (keep(keyOf(rec)))
                out.append(rec);
            return true;
        });
        // What the appender still holds has to reach the scratch file before the sync, and the
        // sync has to come before the rename, so that complete content takes over the account
        // file's name.
        out.flush();
        work.sync();
    } catch (...) {
        // The account file has only been read up to here, so emptying the scratch file is all the
        // clean-up needed.
        work.createEmpty();
        throw;
    }
    // Both files are closed before the rename: a handle left open on the account file would go on
    // using the replaced one.
    work.close();
    files.lines().close();
    try {
        RecordFile::replaceFile(work.path(), files.lines().path());
    } catch (...) {
        // The account file was closed above, so it is opened again before the error goes on, and
        // the program can keep using it.
        files.lines().openOrCreate();
        work.createEmpty();
        throw;
    }
    files.lines().openOrCreate();
    // The rename took the scratch file from its path, so an empty one is made for the next use.
    work.createEmpty();
}

// Drops freed lines, whose key is -1, and also key 0 and other negative keys.
bool KeepLinkedLine(qint32 key)
{
    return key >= 1;
}

// The key is captured by value, so the filter can outlive this call. Lines freed earlier pass it,
// unless the key given is FreedLineKey itself.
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
    Change::run([&](Change &change) { WriteTapeOperation(change, tape, op); });
}

void WriteTapeOperation(Change &change, RecordFile &tape, const TapeOperation &op)
{
    // An entry without an account would be every keyless guest's at once.
    if (op.account.trimmed().isEmpty())
        throw KvError(QStringLiteral("У карточки нет номера счёта: операция в кассовую ленту не записана"));
    const QByteArray wanted = Cp1251::encode(op.account.trimmed());
    const unsigned char balanceByte = kindByte(TapeKind::Balance);
    // The first new entry takes the old balance's place, or the end of the tape for a new account.
    // With 10 records and the balance at 4, a charge goes to 4, a payment to 10 and the balance to
    // 11; with neither, the balance is rewritten at 4.
    qint64 pos = tape.count();
    tape.scan([&](qint64 n, const char *rec) {
        if (isKind(rec, balanceByte) && accountBytesOf(rec) == wanted) {
            pos = n;
            return false;
        }
        return true;
    });

    const double moment = DayCount::fromDateTime(op.now);
    // One record serves both charge and payment: the shared fields are set once, and each branch
    // below sets the other four anew.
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
        change.write(tape, pos, RecordCodec::encoded(e).constData());
        // The charge may have been appended itself, so the count is read again after the write,
        // not before.
        pos = tape.count();
        chargeWritten = true;
    }
    if (!op.payment.isZero()) {
        e.TipOp = TapeKind::Payment;
        e.SumOp = op.payment;
        e.DataDok = op.paymentDate;
        e.NomDok = op.paymentDocNo;
        change.write(tape, pos, RecordCodec::encoded(e).constData());
        pos = chargeWritten ? pos + 1 : tape.count();
    }
    // Written last, so the account's charges all stand before it.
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
    change.write(tape, pos, RecordCodec::encoded(b).constData());
}

int AnnulCharge(RecordFile &tape, const QString &account, Money amount, const QString &writtenAt,
                const QString &admin, const QDateTime &now)
{
    return Change::run([&](Change &change) { return AnnulCharge(change, tape, account, amount, writtenAt, admin, now); });
}

int AnnulCharge(Change &change, RecordFile &tape, const QString &account, Money amount, const QString &writtenAt,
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
            // Amount and minute must both match, so one call can annul several equal charges
            // written together.
            if (e.SumOp == amount && DayMonthTime(e.DataWr) == writtenAt)
                charges.push_back({n, e});
            return true;
        }
        if (isKind(rec, balanceByte)) {
            balance = TapeEntry{n, RecordCodec::decoded<TKassaRec>(rec)};
            // The balance stands behind the account's charges, so nothing more is to be found
            // after it.
            return false;
        }
        return true;
    });
    if (charges.empty())
        return 0;
    for (TapeEntry &c : charges) {
        // The new kind keeps the entry from matching again: a repeated call finds no charge,
        // returns 0 and leaves the balance alone.
        c.entry.TipOp = TapeKind::Annulled;
        c.entry.DataWr = moment;
        c.entry.Admin = admin;
        change.write(tape, c.recordNo, RecordCodec::encoded(c.entry).constData());
    }
    if (balance) {
        // Two annulled charges of 500 raise a balance of -1500 to -500. Without a balance entry
        // the charges are still annulled and counted.
        balance->entry.SumOp += amount * qint64(charges.size());
        balance->entry.DataWr = moment;
        balance->entry.Admin = admin;
        change.write(tape, balance->recordNo, RecordCodec::encoded(balance->entry).constData());
    }
    return int(charges.size());
}
