/*
 * Moves card data between a record and the widgets of the form. The bindings pair a widget with a
 * member pointer, so showing and reading a card walk the same pairs in opposite directions. The
 * field set fills its list boxes from the dictionaries, copies groups of fields from another card
 * and adds new words to a dictionary. Its methods are const because they change the widgets it
 * points to, not the set itself.
 */
#include "ui/CardFields.h"

#include "core/Conversions.h"
#include "core/Prompter.h"
#include "ui/Controls.h"

#include <QComboBox>
#include <QCompleter>
#include <QDateEdit>
#include <QLineEdit>

using Controls::setItems;
using Controls::setText;

namespace {

// The list boxes and their dictionaries, in the order of the settings' suggestion switches
// where they have one.
std::vector<std::pair<QComboBox *, QStringList Dictionaries::*>> dictionaryLists(const CardFieldSet &f)
{
    // `firma` has no entry, so loadLists does not fill it and addToDictionary returns false for
    // it.
    return {{f.fam, &Dictionaries::familiy}, {f.nam, &Dictionaries::imena},     {f.otec, &Dictionaries::otchest},
            {f.rogd, &Dictionaries::mestorog}, {f.td, &Dictionaries::document}, {f.np, &Dictionaries::goroda},
            {f.obl, &Dictionaries::oblasti},  {f.gos, &Dictionaries::gosudar},  {f.wseUl, &Dictionaries::ulici},
            {f.kurNP, &Dictionaries::kurNPW}, {f.ulG, &Dictionaries::kurUlicW}};
}

} // namespace

void CardBindings::show(const TAnketa &c) const
{
    for (const auto &[edit, field] : texts)
        edit->setText(c.*field);
    for (const auto &[box, field] : lists)
        setText(box, c.*field);
}

void CardBindings::read(TAnketa &c) const
{
    for (const auto &[edit, field] : texts)
        c.*field = edit->text();
    for (const auto &[box, field] : lists)
        c.*field = box->currentText();
}

void CardFieldSet::loadLists(const Dictionaries &d) const
{
    for (const auto &[box, list] : dictionaryLists(*this))
        setItems(box, d.*list);
}

void CardFieldSet::applySuggestions(const Settings &s) const
{
    // The position in this list is the index into SuggestLists, so a reordering would tie the
    // switches to the wrong boxes.
    const QList<QComboBox *> suggesting = {fam, nam, otec, rogd, td, np, obl, gos, wseUl, firma, kurNP, ulG};
    for (int i = 0; i < suggesting.size(); ++i) {
        QComboBox *box = suggesting[i];
        if (s.SuggestLists[size_t(i)]) {
            auto *c = new QCompleter(box->model(), box);
            c->setCaseSensitivity(Qt::CaseInsensitive);
            c->setCompletionMode(QCompleter::PopupCompletion);
            box->setCompleter(c);
        } else {
            // Null also removes the completer that an editable QComboBox makes for itself.
            box->setCompleter(nullptr);
        }
    }
}

void CardFieldSet::copyFromPrevious(const QObject *field, const TAnketa &p, const AgentTable &agents) const
{
    // A list has the focus itself and hands the keys to its text field: either may be named.
    const auto is = [field](QComboBox *box) { return field == box || field == box->lineEdit(); };
    if (field == kem)
        kem->setText(p.Kem);
    else if (is(rogd))
        setText(rogd, p.MesRog);
    else if (is(firma))
        setText(firma, AgentNameOf(agents, p.Firma));
    else if (is(np))
        setText(np, p.OtkNP);
    else if (is(obl))
        setText(obl, p.OtkObl);
    else if (is(wseUl)) {
        // The address parts belong together: standing on the street brings `dkk` along, and `ulG`
        // below brings the rest of the stay address except the town.
        setText(wseUl, p.OtkUl);
        dkk->setText(p.OtkDKK);
    } else if (is(ulG)) {
        setText(ulG, p.PrebUl);
        dom->setText(p.PrebDom);
        kor->setText(p.Kor);
        setText(kv, p.Kv);
    }
}

void CardFieldSet::copyHomeAddress(const TAnketa &c) const
{
    setText(np, c.OtkNP);
    setText(obl, c.OtkObl);
    setText(gos, c.OtkGos);
    setText(wseUl, c.OtkUl);
    dkk->setText(c.OtkDKK);
}

void CardFieldSet::copyStayAddress(const TAnketa &c) const
{
    setText(kurNP, c.PrebNP);
    setText(ulG, c.PrebUl);
    dom->setText(c.PrebDom);
    kor->setText(c.Kor);
    setText(kv, c.Kv);
}

bool CardFieldSet::offerEarlierPapers(const TAnketa &earlier, Prompter &prompter, bool &filling) const
{
    // Set before the question is asked, so the birth date stays filled in even when the answer is
    // No and false is returned.
    Controls::setPassportDate(drogd, earlier.DRogd);
    if (prompter.ask(QStringLiteral("Не первый раз навещает нас эта персона"), QStringLiteral("Сделать копию?"),
                     Prompter::Buttons::YesNo, Prompter::Default::No)
        != Prompter::Answer::Yes)
        return false;
    // The caller's flag is up only while code, not the user, is setting the fields.
    filling = true;
    copyPapers(earlier);
    filling = false;
    return true;
}

void CardFieldSet::copyPapers(const TAnketa &e) const
{
    // The birth date is not among these fields, since offerEarlierPapers has set it already.
    pol->setText(e.Pol);
    setText(rogd, e.MesRog);
    setText(td, e.TipDoc);
    ser->setText(e.Ser);
    nom->setText(e.Nom);
    Controls::setPassportDate(kogda, e.Kogda);
    kem->setText(e.Kem);
    copyHomeAddress(e);
}

void CardFieldSet::fillRegionFromTown(const Dictionaries &d, CardRules::OneWord oneWord) const
{
    const auto rc = CardRules::homeAddressFromBirthplaces(d.mestorog, np->currentText(), oneWord);
    // If the town gives no result, region, country and focus all stay as they were.
    if (!rc)
        return;
    setText(obl, rc->region);
    setText(gos, rc->country);
    wseUl->setFocus();
}

bool CardFieldSet::addToDictionary(QComboBox *box, Dictionaries &d) const
{
    for (const auto &[which, list] : dictionaryLists(*this)) {
        if (which != box)
            continue;
        const QString text = box->currentText();
        if (!text.isEmpty() && box->findText(text, Qt::MatchExactly) < 0) {
            Controls::insertSorted(d.*list, text);
            setItems(box, d.*list);
            d.changed = true;
        }
        // True means the box has a dictionary, not that a word was added: empty or already listed
        // text ends here too.
        return true;
    }
    return false;
}
