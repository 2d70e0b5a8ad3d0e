#include "cards/CardDesk.h"

#include "cards/CardRules.h"
#include "core/DayCount.h"
#include "core/Session.h"

namespace CardDesk {

namespace {

Refusal noCard()
{
    return {Refusal::Reason::NoCard, QStringLiteral("Карточки нет"), QStringLiteral("Этой карточки в картотеке уже нет")};
}

bool exists(Session &s, const CardRef &ref)
{
    return ref.record >= 0 && ref.record < s.cards.of(ref).count();
}

// On disk at once, for every reader and against a power cut.
void writeDurably(RecordFile &file, qint64 record, const TAnketa &card)
{
    WriteCardAt(file, record, card);
    file.sync();
}

} // namespace

Outcome<TAnketa> Load(Session &s, const CardRef &ref)
{
    if (!exists(s, ref))
        return noCard();
    return LoadCard(s.cards.of(ref), ref.record);
}

Outcome<Saved> SaveCard(Session &s, std::optional<qint64> record, TAnketa card, const LoggedUser &user, const QDateTime &now)
{
    if (auto refusal = CardRules::saveRefusal(card, s.settings))
        return *refusal;
    card.Admin = user.code;
    card.DWKorr = DayCount::fromDateTime(now);
    return WriteCard(s, record, std::move(card));
}

Outcome<Saved> WriteCard(Session &s, std::optional<qint64> record, TAnketa card)
{
    RecordFile &main = s.cards.main();
    if (record && !exists(s, {CardFileCode::Gla, *record}))
        return noCard();
    const qint64 at = record.value_or(main.count());
    writeDurably(main, at, card);
    return Saved{{CardFileCode::Gla, at}, std::move(card)};
}

std::optional<Refusal> MayDelete(const LoggedUser &user)
{
    if (user.isChief())
        return std::nullopt;
    return Refusal{Refusal::Reason::NotChief, QStringLiteral("Операция не выполнена"),
                   QStringLiteral("Это может сделать только главный администратор")};
}

Outcome<Deleted> DeleteCard(Session &s, const TAnketa &card, bool intoArchive, const LoggedUser &user,
                            const std::function<void(qint64, qint64)> &progress)
{
    if (auto refusal = MayDelete(user))
        return *refusal;
    CardRules::deleteCards(s.cards, s.accounts, card.Kart, card.Klu4, intoArchive, progress);
    return Deleted{s.cards.main().count()};
}

Outcome<TAnketa> EnsureClientKey(Session &s, const CardRef &ref, const QDateTime &now)
{
    Outcome<TAnketa> card = Load(s, ref);
    if (!card || (card->Klu4 != 0 && !card->S4et.trimmed().isEmpty()))
        return card;
    // The key and the account number both: a card without an account number would share the
    // tape of every other one without.
    if (card->Klu4 == 0)
        card->Klu4 = NewClientKey(now);
    if (card->S4et.trimmed().isEmpty())
        card->S4et = AccountNumberOf(card->Klu4);
    writeDurably(s.cards.of(ref), ref.record, *card);
    return card;
}

Outcome<TAnketa> CardForAccount(Session &s, const CardRef &ref, const QDateTime &now)
{
    const Outcome<TAnketa> card = Load(s, ref);
    if (!card)
        return card;
    if (card->Mesto.trimmed().isEmpty() || card->Kv.trimmed().isEmpty())
        return Refusal{Refusal::Reason::NoPlace, QStringLiteral("У гостя нет места"),
                       QStringLiteral("Размещайте гостей только через шахматки")};
    return EnsureClientKey(s, ref, now);
}

std::optional<qint64> SetPaymentMark(Session &s, const QString &account, const QString &mark)
{
    RecordFile &main = s.cards.main();
    const QString wanted = account.trimmed();
    TAnketa card;
    for (qint64 n = 0; n < main.count(); ++n) {
        ReadCard(main, n, card);
        if (card.S4et.trimmed() != wanted)
            continue;
        if (card.OplatOtm != mark) {
            card.OplatOtm = mark;
            writeDurably(main, n, card);
        }
        return n;
    }
    return std::nullopt;
}

} // namespace CardDesk
