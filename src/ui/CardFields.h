#pragma once

#include "cards/CardRules.h"
#include "core/AgentTable.h"
#include "core/Dictionaries.h"
#include "core/Records.h"
#include "core/Settings.h"

#include <utility>
#include <vector>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QObject;
class Prompter;

// The text fields and lists of a screen and the card fields they show, in one table for both
// directions.
struct CardBindings
{
    std::vector<std::pair<QLineEdit *, QString TAnketa::*>> texts;
    std::vector<std::pair<QComboBox *, QString TAnketa::*>> lists;

    void show(const TAnketa &card) const;
    void read(TAnketa &card) const;
};

// The fields of a guest card that the card editor and the check-in form both have, and what
// both do with them the same way: the input lists, the suggestions, F3 from the previous card,
// the copy of a returning guest's papers and Enter adding a text to its dictionary.
struct CardFieldSet
{
    QComboBox *fam, *nam, *otec, *rogd, *td, *np, *obl, *gos, *wseUl, *kurNP, *ulG, *kv, *firma;
    QLineEdit *pol, *ser, *nom, *kem, *dkk, *dom, *kor;
    QDateEdit *drogd, *kogda;

    // The lists of names, documents and addresses from the dictionaries.
    void loadLists(const Dictionaries &d) const;
    // Suggestions while typing, list by list, as the settings say.
    void applySuggestions(const Settings &settings) const;
    // F3 in a field: the previous card's value (and the fields that go with it).
    void copyFromPrevious(const QObject *field, const TAnketa &previous, const AgentTable &agents) const;
    // The home address of a card: town, region, country, street and house.
    void copyHomeAddress(const TAnketa &card) const;
    // The address of stay of a card: town, street, house, building and room.
    void copyStayAddress(const TAnketa &card) const;
    // The person's papers and home address of an earlier card of the same guest.
    void copyPapers(const TAnketa &earlier) const;
    // A guest seen before: the earlier birth date shown, then the question whether to copy the
    // earlier papers (Enter keeps what was typed). Yes copies them with `filling` set, so that
    // the screen takes the copy as no typing. Returns whether they were copied.
    bool offerEarlierPapers(const TAnketa &earlier, Prompter &prompter, bool &filling) const;
    // Leaving the home town: its region and country from the places of birth, then the street.
    void fillRegionFromTown(const Dictionaries &d, CardRules::OneWord oneWord) const;
    // Enter in a list: a new text joins its dictionary (kept in alphabetical order). Returns
    // whether the list is one of the dictionaries'.
    bool addToDictionary(QComboBox *box, Dictionaries &d) const;
};
