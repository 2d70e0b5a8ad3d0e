#pragma once

#include "core/Accounts.h"
#include "core/CardFiles.h"
#include "core/Change.h"
#include "core/Dictionaries.h"
#include "core/Records.h"
#include "core/Outcome.h"
#include "core/Session.h"

#include <QDate>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <optional>
#include <vector>

// The rules of the card editor that need no window: the defaults of a new card, the checks
// before a save, deletion, the searches, navigation and the small helpers of the fields.
namespace CardRules {

inline const QString UnknownDate = QStringLiteral("01.01.1901");
inline const QString DeletionMark = QStringLiteral("уд");

// The person of a new card before anything is typed: "Фамилия", "Имя", "М", "Россия" and both
// passport dates unknown.
void setNewPerson(TAnketa &card);

// The fields of a new card, as New sets them on the screen. The fields the screen keeps
// (status, purpose of the trip, meals, accommodation type, phone, e-mail) are left as the
// form holds them. The dates come from the previous card, as does the town of stay; without
// them the stay runs `stayPeriod` days from the operating day.
void applyNewDefaults(TAnketa &form, const Session &session, const TAnketa &prevCard, int stayPeriod);

// The agent a new card proposes: the previous card's when the chooser shows one, else the
// hotel's own code from the settings.
QString newCardAgentName(const QString &chooserText, const Session &session, const TAnketa &prevCard);

// A copy for a relative keeps the address and the stay, not the person.
void clearForRelative(TAnketa &form);

// The stay length the card screens show ("3", "1с22ч") for the card's dates and times; empty
// when they are not dates and times or make no length.
QString stayLength(const TAnketa &card, const Settings &settings);

// A departure before the arrival makes a card the grid never draws: the one refusal of it,
// for the card editor, the check-in form and the bookings alike. Invalid dates pass.
std::optional<Refusal> periodRefusal(const QDate &arrival, const QDate &departure);

// Why a card cannot be saved, or nothing. Dates are date texts.
std::optional<Refusal> saveRefusal(const TAnketa &form, const Settings &settings);
// A guest's card without a surname finds nobody in the lists, the grid or the police forms:
// refused by every save of a card (a booking's card is named «бронь»).
std::optional<Refusal> surnameRefusal(const TAnketa &form);

// An agent chooser takes the agents' names only: a text no agent has would be stored as no
// agent while the screen still showed it. The card's own code, shown because no agent has
// it, goes back as it stands (AgentCodeShown); an empty text is no agent.
std::optional<Refusal> agentRefusal(const AgentTable &agents, const QString &shown, const QString &storedCode);

// Deletes the cards numbered `kart` from the main file through the working file: the others
// are renumbered 1, 2, 3 … in file order; the deleted ones go to the end of the archive when
// `intoArchive`, else they are dropped. Then the account lines of every card removed (two cards
// may share a number), and of `key`, are removed. All in one change: when any write fails the
// archive, the main file, the working file and the account lines are as they were.
// `progress(read, total)` follows the cards read.
void deleteCards(CardFiles &cards, AccountFiles &accounts, qint32 kart, qint32 key, bool intoArchive,
                 const std::function<void(qint64, qint64)> &progress = {});
// The card part of it inside a change: the main file rebuilt without the cards numbered `kart`.
// Returns the client keys of the cards removed.
std::vector<qint32> removeCardsNumbered(Change &change, CardFiles &cards, qint32 kart, bool intoArchive,
                                        const std::function<void(qint64, qint64)> &progress = {});
void removeCardsNumbered(CardFiles &cards, qint32 kart, bool intoArchive,
                         const std::function<void(qint64, qint64)> &progress = {});
// The account part of it inside a change: the lines of the keys compacted away.
void removeLinesOf(Change &change, AccountFiles &accounts, qint32 key);
void removeLinesOf(Change &change, AccountFiles &accounts, const std::vector<qint32> &keys);

// The first card whose surname, first name and patronymic contain the non-empty texts, as
// typed; without a match the last card. -1 on an empty file.
qint64 findByName(RecordFile &mainFile, const QString &fam, const QString &nam, const QString &otec);
// The first card whose trimmed voucher number equals the trimmed text; else the last card.
qint64 findByVoucher(RecordFile &mainFile, const QString &voucher);
// The record of the card with the client key: `near` when it has it, else the first one; nothing
// for key 0 (a card not keyed yet) or when no card has it.
std::optional<qint64> recordOfKey(RecordFile &mainFile, qint32 key, qint64 near);
// The card number (from 1) the editor comes back to: `asked` unless it is the card the editor
// showed last (`shown`, keyed `shownKey`) — another screen asked for another card (the grid's
// «В Картотеке показать») — and then that card found by its key where a deletion moved it.
int numberOnReturn(RecordFile &mainFile, int asked, int shown, qint32 shownKey);
// A guest seen before: the first card with these trimmed names, when it is not the last card.
std::optional<qint64> findRepeatedGuest(RecordFile &mainFile, const QString &fam, const QString &nam, const QString &otec);
// The earlier card of a guest seen before, read, with its record.
struct EarlierCard
{
    qint64 record;
    TAnketa card;
};
std::optional<EarlierCard> repeatedGuest(RecordFile &mainFile, const QString &fam, const QString &nam, const QString &otec);

// The region and country of a home town from the places-of-birth list ("town region country"):
// the first entry that begins with the town; the word after the town is the region, the rest
// (at most 50 characters) the country. A rest of one word is the region in the card editor and
// the country in the check-in form.
struct RegionCountry
{
    QString region, country;
};
enum class OneWord { Region, Country };
std::optional<RegionCountry> homeAddressFromBirthplaces(const QStringList &birthplaces, const QString &town,
                                                        OneWord oneWord = OneWord::Region);

// Navigation over n cards from the file position p (p == n while a new card is entered).
// Each gives the new current index, or nothing when nothing is shown.
struct Step
{
    qint64 curIndex;
    bool show;
};
Step first(qint64 n, qint64 curIndex);
Step next(qint64 n, qint64 p, qint64 curIndex);
Step previous(qint64 n, qint64 p, qint64 curIndex);
Step last(qint64 n, qint64 curIndex);
// The four buttons of the navigation, as one.
enum class Move { First, Next, Previous, Last };
Step step(Move move, qint64 n, qint64 p, qint64 curIndex);

// "Запись 3-я из 5"; "Запись 0-я из 0" for an empty file.
QString positionText(qint64 p, qint64 n);

// Whether two cards would be the same bytes in their file: what a save would change.
bool sameRecord(const TAnketa &a, const TAnketa &b);
// An account's lines would belong to a card that is not in the file: the card comes first.
Refusal unsavedCardAccountRefusal();

bool kindCodeNeedsWarning(const QString &pol);
QString toggledMark(const QString &otmetka);

// The register book proposes the last 39 cards by number (1 to 39 while there are fewer
// than 40).
std::pair<int, int> registerBookRange(int cardCount);

// The letter to a guest, for the desktop's mail program; the check-in form adds the amount to
// pay at the end of the text.
QUrl guestMailto(const TAnketa &card, const QString &hotelName, const QString &bodyEnd = QString());

} // namespace CardRules
