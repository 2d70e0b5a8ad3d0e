#pragma once

#include "core/Change.h"
#include "core/InstallFolder.h"
#include "core/RecordFile.h"
#include "core/Records.h"

#include <QDateTime>
#include <functional>
#include <vector>

// The two halves of the guest accounts: the account lines, keyed by the card's client key,
// and the cash tape, keyed by the card's account number; each with its scratch twin.
class AccountFiles
{
public:
    static const QString LinesPath;     // Baza\Uslugi.dat
    static const QString LinesWorkPath; // Temp\RabDengi.dat
    static const QString TapePath;      // Baza\Kassa.dat
    static const QString TapeWorkPath;  // Temp\RabKassa.dat

    explicit AccountFiles(const InstallFolder &folder);

    RecordFile &lines() { return m_lines; }
    RecordFile &linesWork() { return m_linesWork; }
    RecordFile &tape() { return m_tape; }
    RecordFile &tapeWork() { return m_tapeWork; }

    // Start-up: the scratch files created empty, the main files opened or created.
    void openAll();

private:
    RecordFile m_lines;
    RecordFile m_linesWork;
    RecordFile m_tape;
    RecordFile m_tapeWork;
};

// The operation kinds of the cash tape.
namespace TapeKind {
inline const QString Charge = QStringLiteral("Д");
inline const QString Payment = QStringLiteral("К");
inline const QString Balance = QStringLiteral("Б");
inline const QString Annulled = QStringLiteral("А");
inline const QString Refund = QStringLiteral("В");
} // namespace TapeKind

inline constexpr qint32 FreedLineKey = -1;

struct AccountLine
{
    qint64 recordNo = 0;
    TUslugaRec line;
};

// One row of the account screen's table, as the screen holds it.
struct AccountRow
{
    QString Naim;
    QString DataS, DataPo; // date texts; a two-digit year is 20yy
    Money Kolvo, CenaUsl, Summa, Nds, Nsp, Wsego;
};

// The lines of one card, in file order.
std::vector<AccountLine> LoadAccountLines(RecordFile &lines, qint32 key);

// Writes the rows of one card's account: its stored lines are overwritten in order, the
// surplus ones freed in place, the rows left over appended. The card gives the agent, kind
// code and user; roomText the building (the part before the letter "к"). Every row's dates
// are checked before anything is written. An empty table writes nothing. The writes go into
// `change`, so that the caller can make them one with the card's payment mark; the form
// without a change is one change of its own.
void SaveAccountLines(Change &change, RecordFile &lines, qint32 key, const std::vector<AccountRow> &rows,
                      const TAnketa &card, const QString &roomText, const QDateTime &now);
void SaveAccountLines(RecordFile &lines, qint32 key, const std::vector<AccountRow> &rows,
                      const TAnketa &card, const QString &roomText, const QDateTime &now);

void AppendAccountLine(RecordFile &lines, const TUslugaRec &line);

// The repair pass: every line takes the kind code and user of its card; a line whose card
// is gone is freed. Returns the number of lines freed.
int RelinkAccountLines(RecordFile &lines, RecordFile &mainCards);

// Rewrites the account file keeping the lines that pass `keep`, through the scratch file,
// which is synced and renamed over the account file in one step.
// The filter looks at the line's client key.
void CompactAccountFile(AccountFiles &files, const std::function<bool(qint32 key)> &keep);
// The two filters in use.
bool KeepLinkedLine(qint32 key); // key 1 or more
std::function<bool(qint32 key)> KeepLinesNotOf(qint32 deletedKey);

struct TapeEntry
{
    qint64 recordNo = 0;
    TKassaRec entry;
};

// The entries of one account (compared trimmed), in file order.
std::vector<TapeEntry> ReadTape(RecordFile &tape, const QString &account);

// One save of the payment screen.
struct TapeOperation
{
    QString account;
    Money charge;   // "Д" when not zero
    Money payment;  // "К" when not zero
    Money balance;  // the outgoing balance, always written as "Б"
    double chargeDay = 0;    // document date of the charge (date only)
    QString chargeDocNo;     // the guest's client key as text
    double paymentDate = 0;  // the payment date entered by the user
    QString paymentDocNo;    // the payment document number
    QString tipDeneg;        // "Н" cash, "П" bank transfer
    QString firma, kor, admin;
    QDateTime now;
};

// The entries of one save, inside `change` (with the card's mark, when the account closes),
// or as one change of their own.
void WriteTapeOperation(Change &change, RecordFile &tape, const TapeOperation &op);
void WriteTapeOperation(RecordFile &tape, const TapeOperation &op);

// Annuls every charge of the account with that amount written at `writtenAt`
// ("dd.mm hh:mm"), then adds the amount to the account's balance entry. Returns the number
// of charges annulled.
int AnnulCharge(Change &change, RecordFile &tape, const QString &account, Money amount, const QString &writtenAt,
                const QString &admin, const QDateTime &now);
int AnnulCharge(RecordFile &tape, const QString &account, Money amount, const QString &writtenAt,
                const QString &admin, const QDateTime &now);
