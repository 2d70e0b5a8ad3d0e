/*
 * Shows, saves, keys, marks and deletes cards in the files handed in. No state is kept between
 * calls, so a record number given by the caller is checked against the file again before use. A
 * save passes the checks of CardRules, gets its stamp and goes on to WriteCard; opening an account
 * leads from CardForAccount through EnsureClientKey to Load. Writes go through a Change, opened
 * here or passed in by the caller, and refusals come back as values.
 */
#include "cards/CardDesk.h"

#include "cards/CardRules.h"
#include "core/Change.h"
#include "core/DayCount.h"
#include "core/Session.h"

namespace CardDesk {

namespace {

Refusal noCard()
{
    return {Refusal::Reason::NoCard, QStringLiteral("Карточки нет"), QStringLiteral("Этой карточки в картотеке уже нет")};
}

// A reference can outlive its card, since a deletion shortens the main file. With 5 cards the
// records 0 to 4 exist; -1 and 5 do not.
bool exists(CardFiles &cards, const CardRef &ref)
{
    return ref.record >= 0 && ref.record < cards.of(ref).count();
}

// On disk at once, for every reader and against a power cut.
void writeDurably(RecordFile &file, qint64 record, const TAnketa &card)
{
    Change::run([&](Change &change) { change.write(file, record, RecordCodec::encoded(card).constData()); });
}

} // namespace

qint64 CardTotal(const RecordFile &file)
{
    return CardCount(file);
}

std::optional<ShownCard> ShowAt(RecordFile &mainFile, qint64 n)
{
    const std::optional<qint64> record = ShownRecord(mainFile, n);
    if (!record)
        return std::nullopt;
    return ShownCard{*record, LoadCard(mainFile, *record)};
}

int NewCardNumber(const RecordFile &mainFile)
{
    // Fits as the next number because a deletion renumbers the rest from 1: 5 cards give 6.
    // Nothing is reserved, so two calls with no card written between them give the same number.
    return int(mainFile.count()) + 1;
}

NewKey NewKeyAt(const QDateTime &now)
{
    const qint32 key = NewClientKey(now);
    return {key, AccountNumberOf(key)};
}

QDate StayEnd(const QDate &from, int stayPeriod)
{
    // The first day counts as part of the stay: from the 10th, 1 day ends on the 10th and 3 days
    // on the 12th.
    return from.addDays(stayPeriod - 1);
}

Outcome<TAnketa> Load(CardFiles &cards, const CardRef &ref)
{
    if (!exists(cards, ref))
        return noCard();
    return LoadCard(cards.of(ref), ref.record);
}

Outcome<TAnketa> Load(Session &s, const CardRef &ref)
{
    return Load(s.cards, ref);
}

Outcome<Saved> SaveCard(CardFiles &cards, const Settings &settings, std::optional<qint64> record, TAnketa card,
                        const LoggedUser &user, const QDateTime &now)
{
    // Runs before the stamp and the write, so a refused card leaves the file as it was.
    if (auto refusal = CardRules::saveRefusal(card, settings))
        return *refusal;
    card.Admin = user.code;
    card.DWKorr = DayCount::fromDateTime(now);
    return WriteCard(cards, record, std::move(card));
}

Outcome<Saved> SaveCard(Session &s, std::optional<qint64> record, TAnketa card, const LoggedUser &user, const QDateTime &now)
{
    return SaveCard(s.cards, s.settings, record, std::move(card), user, now);
}

Outcome<Saved> WriteCard(Change &change, CardFiles &cards, std::optional<qint64> record, TAnketa card)
{
    RecordFile &main = cards.main();
    // Only an empty `record` appends. A given one must exist, so a number equal to the count is
    // refused.
    if (record && !exists(cards, {CardFileCode::Gla, *record}))
        return noCard();
    // Records count from 0, so the count is the first free position: with 5 cards the new one
    // becomes record 5.
    const qint64 at = record.value_or(main.count());
    // Has to come before the return, which moves `card` away into the result.
    change.write(main, at, RecordCodec::encoded(card).constData());
    return Saved{{CardFileCode::Gla, at}, std::move(card)};
}

Outcome<Saved> WriteCard(CardFiles &cards, std::optional<qint64> record, TAnketa card)
{
    return Change::run([&](Change &change) { return WriteCard(change, cards, record, std::move(card)); });
}

Outcome<Saved> WriteCard(Session &s, std::optional<qint64> record, TAnketa card)
{
    return WriteCard(s.cards, record, std::move(card));
}

std::optional<Refusal> MayDelete(const LoggedUser &user)
{
    if (user.isChief())
        return std::nullopt;
    return Refusal{Refusal::Reason::NotChief, QStringLiteral("Операция не выполнена"),
                   QStringLiteral("Это может сделать только главный администратор")};
}

Outcome<Deleted> DeleteCard(CardFiles &cards, AccountFiles &accounts, const TAnketa &card, const LoggedUser &user,
                            const Answers &answers, const std::function<void(qint64, qint64)> &progress)
{
    if (auto refusal = MayDelete(user))
        return *refusal;
    if (cards.main().count() == 0)
        return Refusal::declined();
    const auto answer = answers.to(DeleteQuestion);
    // Without an answer the question itself is the result; the caller asks it and calls again, and
    // the checks above run anew.
    if (!answer)
        return Question{DeleteQuestion, QStringLiteral("Удаление Анкеты из Главной картотеки"),
                        QStringLiteral("Да-Удалить окончательно. Нет-В Архив"), AnswerButtons::YesNoCancel,
                        DefaultAnswer::No};
    if (*answer == Answer::Cancel)
        return Refusal::declined();
    // No sends the cards to the archive. Every card numbered `card.Kart` goes, not just the one
    // passed in.
    CardRules::deleteCards(cards, accounts, card.Kart, card.Klu4, *answer == Answer::No, progress);
    return Deleted{cards.main().count()};
}

Outcome<Deleted> DeleteCard(Session &s, const TAnketa &card, bool intoArchive, const LoggedUser &user,
                            const std::function<void(qint64, qint64)> &progress)
{
    if (auto refusal = MayDelete(user))
        return *refusal;
    CardRules::deleteCards(s.cards, s.accounts, card.Kart, card.Klu4, intoArchive, progress);
    return Deleted{s.cards.main().count()};
}

Outcome<TAnketa> EnsureClientKey(CardFiles &cards, const CardRef &ref, const QDateTime &now)
{
    Outcome<TAnketa> card = Load(cards, ref);
    // A refusal from Load and a card that already has both values leave here alike, with no write.
    if (!card || (card->Klu4 != 0 && !card->S4et.trimmed().isEmpty()))
        return card;
    // The key and the account number both: a card without an account number would share the
    // tape of every other one without.
    if (card->Klu4 == 0)
        card->Klu4 = NewClientKey(now);
    // Comes after the key is settled, since the number is made from it. A card with a key but a
    // blank number keeps its key; one with a number but key 0 keeps its number.
    if (card->S4et.trimmed().isEmpty())
        card->S4et = AccountNumberOf(card->Klu4);
    writeDurably(cards.of(ref), ref.record, *card);
    return card;
}

Outcome<TAnketa> EnsureClientKey(Session &s, const CardRef &ref, const QDateTime &now)
{
    return EnsureClientKey(s.cards, ref, now);
}

Outcome<TAnketa> CardForAccount(CardFiles &cards, const CardRef &ref, const QDateTime &now)
{
    const Outcome<TAnketa> card = Load(cards, ref);
    if (!card)
        return card;
    // Checked before the key step, so a card refused here is not given a key.
    if (card->Mesto.trimmed().isEmpty() || card->Kv.trimmed().isEmpty())
        return Refusal{Refusal::Reason::NoPlace, QStringLiteral("У гостя нет места"),
                       QStringLiteral("Размещайте гостей только через шахматки")};
    return EnsureClientKey(cards, ref, now);
}

Outcome<TAnketa> CardForAccount(Session &s, const CardRef &ref, const QDateTime &now)
{
    return CardForAccount(s.cards, ref, now);
}

std::optional<qint64> SetPaymentMark(CardFiles &cards, const QString &account, const QString &mark)
{
    RecordFile &main = cards.main();
    const QString wanted = account.trimmed();
    TAnketa card;
    for (qint64 n = 0; n < main.count(); ++n) {
        ReadCard(main, n, card);
        if (card.S4et.trimmed() != wanted)
            continue;
        // A mark that already stands costs no write, yet the record is still returned.
        if (card.OplatOtm != mark) {
            card.OplatOtm = mark;
            writeDurably(main, n, card);
        }
        return n;
    }
    return std::nullopt;
}

std::optional<qint64> SetPaymentMark(Session &s, const QString &account, const QString &mark)
{
    return SetPaymentMark(s.cards, account, mark);
}

} // namespace CardDesk
