/*
 * Describes ten kinds of fixed-size records, each in two forms: a struct with ordinary members to
 * work with, and a compile-time table that ties each member to a name, a byte offset and, for
 * strings, a capacity. Code that converts, dumps or checks records goes through fields() and so
 * needs no knowledge of the single struct. The table alone fixes where a value lies in the file;
 * the order of the members in the struct has no effect on it. The structs come first, the tables
 * after them, and the checks of the tables at the end, where they are evaluated during
 * compilation.
 */
#pragma once

#include "core/DayCount.h"
#include "core/FieldTable.h"
#include "core/Money.h"

#include <QString>
#include <array>
#include <span>

// The records of the data files, byte for byte as the files hold them. Field names are
// those of the files; each type knows its size and its field table.

// The guest card: one person's registration and one stay or booking (Anketi.dat,
// ArhAnket.dat, RabAnket.dat).
struct TAnketa
{
    // The full length of a record in the file, including bytes after the last field: here the
    // fields end at 648 and the record at 696. Since record n starts at n * Size, another value
    // would shift every record but the first.
    static constexpr int Size = 696;
    // The return type is an array whose length is the number of fields, deduced from the body. It
    // therefore cannot be used before the definition further down in this header.
    static constexpr auto layout();
    // A span does not carry the number of fields in its type, so the same loop serves every record
    // type.
    static constexpr std::span<const Field<TAnketa>> fields();

    qint32 Kart = 0;
    QString Fam, Nam, Otec;
    // Dates as text of up to ten characters, unlike the day counts in the other records.
    // RecordTypes picks them out by these names to check that they parse, so a renamed field must
    // be renamed there too.
    QString DRogd, Kogda, D1, D2;
    QString T1, T2;
    QString Pol;
    QString MesRog, TipDoc, Ser, Nom, Kem;
    QString OtkNP, OtkObl, OtkUl, OtkGos, Gragdan, OtkDKK;
    QString PrebNP, PrebUl, PrebDom, Kor, Kv, Mesto, Firma;
    // Ties the card to its visa record, which carries the same value. Account lines, cars and
    // orders have a field of this name as well.
    qint32 Klu4 = 0;
    QString NomPut, S4et, Admin, Otmetka, EstViza;
    // A day count from 30.12.1899. The default 0 is that day itself and passes as a valid date.
    double DWKorr = 0;
    QString StatusKl, Telefon, Email, OplatOtm, TPit, TRazm, Smena, Zal, Stol, CelPriezda;
    QString SostKli, KodTarif;
    Money CenaNomera;
};

// A room of the room fund (NomFond.dat and saved room lists).
struct TNomerRec
{
    // The last field ends at 118; the two bytes after it belong to no field.
    static constexpr int Size = 120;
    static constexpr auto layout();
    static constexpr std::span<const Field<TNomerRec>> fields();

    // roomKey() trims Korp and Nom before joining them, so "1" and " 205" give "1к205", and rooms
    // that differ only in outer blanks get the same key.
    QString Korp, Nom, Klas;
    qint32 Mest = 0;
    Money Cena;
    QString Etag;
    qint32 Komnat = 0;
    QString SanUzel, Holod, Kondic, Telef, TV;
    qint32 PlanMest = 0;
    Money CenaNom;
    QString Konstruk, Kategor, VidIzOkna;

    // Building, the letter "к", room number.
    QString roomKey() const;
};

// An account line (Uslugi.dat, RabDengi.dat).
struct TUslugaRec
{
    // The fields end at 118, two bytes before the end of the record.
    static constexpr int Size = 120;
    static constexpr auto layout();
    static constexpr std::span<const Field<TUslugaRec>> fields();

    qint32 Klu4 = 0;
    QString Naim;
    // All three default to 0, which the check of day counts accepts, so a record with unset dates
    // is not reported as damaged.
    double DataS = 0, DataPo = 0, DataZap = 0;
    // Kolvo is held as Money like the amounts around it, so in a JSON load it must be a quoted
    // text with at most four decimals, such as "2.5000".
    Money CenaUsl, Kolvo, Summa, Nds, Nsp, Wsego;
    // Admin holds up to ten characters here but only two in the guest card and the cash entry, so
    // a value from this record may not fit there.
    QString Firma, Pol, Kor, Admin;
};

// A cash tape entry (Kassa.dat, RabKassa.dat).
struct TKassaRec
{
    // The fields end at 63; the remaining 17 bytes belong to no field.
    static constexpr int Size = 80;
    static constexpr auto layout();
    static constexpr std::span<const Field<TKassaRec>> fields();

    QString S4et, TipOp;
    double DataWr = 0;
    Money SumOp;
    double DataDok = 0;
    QString NomDok, Firma, TipDeneg, Kor, Admin;
};

// A tour agent (FirmKod.dat, RabAgent.dat).
struct TFirmaRec
{
    // The last field of the table ends at 476, well before the end of the record. Of the bytes
    // after it, 512 to 519 hold the date that encodeExtra() writes.
    static constexpr int Size = 520;
    static constexpr auto layout();
    static constexpr std::span<const Field<TFirmaRec>> fields();
    // Writes the last eight bytes of the record, which the table does not describe. The buffer
    // must hold the full Size bytes. The value is the same for every record, so the record passed
    // in is not looked at.
    static void encodeExtra(const TFirmaRec &record, unsigned char *data);

    QString Naim, Kod, EMailF;
    qint32 OrgFiz = 0;
    QString FamOL, NameOtecOl;
    // A new agent starts with the placeholder date, not with 0. A JSON object that leaves this key
    // out gets the same placeholder, and it counts as a valid date in the file check.
    double DROL = DayCount::UnknownDate;
    QString TipDOl, SerOL, NomOl;
    double DatWDokOl = DayCount::UnknownDate, DSrokD = DayCount::UnknownDate;
    QString GorodF, OblKr, Ulica, Raion, Dom, Korpus, Stroenie, Kvartira, Telefonf;
    QString Poln1, Poln2, FaktAd1, FaktAd2, INN;
};

// A service of the price list (prais.dat, p*.dat).
struct TPraisRec
{
    // The last amount takes the bytes 56 to 63, so this record has nothing after its fields.
    static constexpr int Size = 64;
    static constexpr auto layout();
    static constexpr std::span<const Field<TPraisRec>> fields();

    // Has the same capacity of 11 characters as Naim in the account line.
    QString NaimUsl;
    Money CenaPr;
    double DataWw = 0;
    qint32 TipUsl = 0, SdwigS = 0, SdwigPo = 0;
    // Held as Money, so these too are written in a dump as quoted text with a decimal point.
    Money NdsProc, NspProc;
};

// A user (Dostup.dat).
struct TDostupRec
{
    // The fields end at 46, two bytes before the end of the record.
    static constexpr int Size = 48;
    static constexpr auto layout();
    static constexpr std::span<const Field<TDostupRec>> fields();

    QString Kod;
    double DataDost = 0;
    // Parol takes at most six characters. A dump shows three stars in its place, and a load that
    // meets the three stars keeps the value of the old record.
    QString Fio, Parol, Dostup;
};

// A visa, residence permit or other document that allows a foreign guest's stay, with the
// migration card (Viza.dat, RabViza.dat). The record of a card is the first with its Klu4.
struct TVizaRec
{
    // DWKorr fills the last eight bytes, 912 to 919, so there is no spare room at the end: a
    // further field would have to go into a gap or make the record longer.
    static constexpr int Size = 920;
    static constexpr auto layout();
    static constexpr std::span<const Field<TVizaRec>> fields();

    qint32 Klu4 = 0;
    QString Kratnost;
    // The dates of this record start as the placeholder date, with DWKorr at the end as the one
    // exception.
    double DataWida4i = DayCount::UnknownDate;
    QString SerViz, NomViz, GragdViz;
    double WezdViz = DayCount::UnknownDate, WiezdViz = DayCount::UnknownDate;
    QString VidViz, FamViza, NamViza, FamLat, NamLat;
    double DatRogdViz = DayCount::UnknownDate;
    QString PolViz, MRGos, MRNP, DULVid, DULSer, DULNom;
    double DULDat = DayCount::UnknownDate;
    QString DULMV;
    double DULSrok = DayCount::UnknownDate;
    QString NomPriglViz, IDViz, CelViz, SerMK, NomMK;
    double SMK = DayCount::UnknownDate, PoMK = DayCount::UnknownDate;
    QString Prof, Kvalif, PrinOrg, DopSwViz, Marschrut, KPPViz;
    double DatKPP = DayCount::UnknownDate;
    QString PrimKPP;
    // Starts at 0, unlike the other dates above, so a fresh record differs here from one whose
    // dates are all unknown.
    double DWKorr = 0;
};

// A guest's car in the car park (Avto.dat). The bytes 24 to 31 and from 117 on are reserved.
struct TAvtoRec
{
    // Prime4 ends at 117, and the reserved bytes from there fill the record up to 128.
    static constexpr int Size = 128;
    static constexpr auto layout();
    static constexpr std::span<const Field<TAvtoRec>> fields();

    qint32 Klu4 = 0;
    // Both start at 0, not at the placeholder date that the visa record uses.
    double DataPrib = 0, DataUbit = 0;
    QString GosNom, Marka, CvetAvto, Boks, Prime4;
};

// A guest's order for an extra service (Zakaz.dat): a taxi, a transfer, a wake-up call. The
// fields lie at their natural alignment; the bytes between them are zero.
struct TZakazRec
{
    // The amount at 360 is the last field and ends exactly at the end of the record.
    static constexpr int Size = 368;
    static constexpr auto layout();
    static constexpr std::span<const Field<TZakazRec>> fields();

    QString FioZak, PeriodZak, NomerZak;
    qint32 Klu4 = 0;
    QString S4et;
    // As with the other dates of an order, the default is 0, the day 30.12.1899.
    double DataPrin = 0;
    QString KemPrin;
    double DataWidan = 0;
    QString KemWidan;
    qint32 SostZak = 0;
    // The longest text of all the records, 150 characters. Its length byte can exceed 127 and must
    // be read as unsigned.
    QString SodZak;
    double DataIsp = 0;
    qint32 WidZak = 0;
    QString ReisN;
    qint32 TransportZak = 0;
    QString KomuPoru4;
    double DataPoru4 = 0, DataIzm = 0;
    QString AdminZak;
    Money StoimZak;
};

// The field tables, as constants: the codec walks them, and the readers that take a few fields
// straight from the bytes look their offsets up in them when the program is compiled.

constexpr auto TAnketa::layout()
{
    using R = TAnketa;
    // A string takes one length byte and then its capacity. Fam at 4 with capacity 20 has its
    // length at 4 and its text from 5 to 24, so Nam starts at 25. Integers and day counts start at
    // multiples of 4 and 8, which leaves small gaps: Firma ends at 406 and Klu4 starts at 408. A
    // wider gap, 509 to 519, lies between Email and OplatOtm.
    return std::array{
        intField<R>("Kart", 0, &R::Kart),
        strField<R>("Fam", 4, 20, &R::Fam),
        strField<R>("Nam", 25, 20, &R::Nam),
        strField<R>("Otec", 46, 20, &R::Otec),
        strField<R>("DRogd", 67, 10, &R::DRogd),
        strField<R>("Kogda", 78, 10, &R::Kogda),
        strField<R>("D1", 89, 10, &R::D1),
        strField<R>("D2", 100, 10, &R::D2),
        strField<R>("T1", 111, 5, &R::T1),
        strField<R>("T2", 117, 5, &R::T2),
        strField<R>("Pol", 123, 1, &R::Pol),
        strField<R>("MesRog", 125, 40, &R::MesRog),
        strField<R>("TipDoc", 166, 10, &R::TipDoc),
        strField<R>("Ser", 177, 8, &R::Ser),
        strField<R>("Nom", 186, 8, &R::Nom),
        strField<R>("Kem", 195, 40, &R::Kem),
        strField<R>("OtkNP", 236, 20, &R::OtkNP),
        strField<R>("OtkObl", 257, 20, &R::OtkObl),
        strField<R>("OtkUl", 278, 20, &R::OtkUl),
        strField<R>("OtkGos", 299, 11, &R::OtkGos),
        strField<R>("Gragdan", 311, 11, &R::Gragdan),
        strField<R>("OtkDKK", 323, 15, &R::OtkDKK),
        strField<R>("PrebNP", 339, 20, &R::PrebNP),
        strField<R>("PrebUl", 360, 25, &R::PrebUl),
        strField<R>("PrebDom", 386, 3, &R::PrebDom),
        strField<R>("Kor", 390, 2, &R::Kor),
        strField<R>("Kv", 393, 6, &R::Kv),
        strField<R>("Mesto", 400, 1, &R::Mesto),
        strField<R>("Firma", 402, 3, &R::Firma),
        intField<R>("Klu4", 408, &R::Klu4),
        strField<R>("NomPut", 412, 10, &R::NomPut),
        strField<R>("S4et", 423, 10, &R::S4et),
        strField<R>("Admin", 434, 2, &R::Admin),
        strField<R>("Otmetka", 437, 2, &R::Otmetka),
        strField<R>("EstViza", 440, 5, &R::EstViza),
        dateField<R>("DWKorr", 448, &R::DWKorr),
        strField<R>("StatusKl", 456, 10, &R::StatusKl),
        strField<R>("Telefon", 467, 20, &R::Telefon),
        strField<R>("Email", 488, 20, &R::Email),
        strField<R>("OplatOtm", 520, 10, &R::OplatOtm),
        strField<R>("TPit", 531, 25, &R::TPit),
        strField<R>("TRazm", 557, 25, &R::TRazm),
        strField<R>("Smena", 583, 1, &R::Smena),
        strField<R>("Zal", 585, 1, &R::Zal),
        strField<R>("Stol", 587, 5, &R::Stol),
        strField<R>("CelPriezda", 593, 13, &R::CelPriezda),
        strField<R>("SostKli", 607, 16, &R::SostKli),
        strField<R>("KodTarif", 624, 10, &R::KodTarif),
        moneyField<R>("CenaNomera", 640, &R::CenaNomera),
    };
}
// Hands out a view of the constant table; nothing is built or copied at a call. It stands after
// layout(), whose deduced return type must be known by then.
constexpr std::span<const Field<TAnketa>> TAnketa::fields()
{
    return LayoutOf<TAnketa>;
}

constexpr auto TNomerRec::layout()
{
    using R = TNomerRec;
    // Klas has its length at 8 and its text at 9 and 10. Byte 11 is left over so that the integer
    // Mest starts at 12, a multiple of four.
    return std::array{
        strField<R>("Korp", 0, 2, &R::Korp),
        strField<R>("Nom", 3, 4, &R::Nom),
        strField<R>("Klas", 8, 2, &R::Klas),
        intField<R>("Mest", 12, &R::Mest),
        moneyField<R>("Cena", 16, &R::Cena),
        strField<R>("Etag", 24, 2, &R::Etag),
        intField<R>("Komnat", 28, &R::Komnat),
        strField<R>("SanUzel", 32, 10, &R::SanUzel),
        strField<R>("Holod", 43, 4, &R::Holod),
        strField<R>("Kondic", 48, 4, &R::Kondic),
        strField<R>("Telef", 53, 7, &R::Telef),
        strField<R>("TV", 61, 4, &R::TV),
        intField<R>("PlanMest", 68, &R::PlanMest),
        moneyField<R>("CenaNom", 72, &R::CenaNom),
        strField<R>("Konstruk", 80, 15, &R::Konstruk),
        strField<R>("Kategor", 96, 6, &R::Kategor),
        strField<R>("VidIzOkna", 103, 14, &R::VidIzOkna),
    };
}
constexpr std::span<const Field<TNomerRec>> TNomerRec::fields()
{
    return LayoutOf<TNomerRec>;
}

constexpr auto TUslugaRec::layout()
{
    using R = TUslugaRec;
    // The bytes 64 to 71 between Summa and Nds, and 96 and 97 before Firma, belong to no field. A
    // dump does not show them, and a record loaded from JSON takes nothing for them from the old
    // one.
    return std::array{
        intField<R>("Klu4", 0, &R::Klu4),
        strField<R>("Naim", 4, 11, &R::Naim),
        dateField<R>("DataS", 16, &R::DataS),
        dateField<R>("DataPo", 24, &R::DataPo),
        dateField<R>("DataZap", 32, &R::DataZap),
        moneyField<R>("CenaUsl", 40, &R::CenaUsl),
        moneyField<R>("Kolvo", 48, &R::Kolvo),
        moneyField<R>("Summa", 56, &R::Summa),
        moneyField<R>("Nds", 72, &R::Nds),
        moneyField<R>("Nsp", 80, &R::Nsp),
        moneyField<R>("Wsego", 88, &R::Wsego),
        strField<R>("Firma", 98, 3, &R::Firma),
        strField<R>("Pol", 102, 1, &R::Pol),
        strField<R>("Kor", 104, 2, &R::Kor),
        strField<R>("Admin", 107, 10, &R::Admin),
    };
}
constexpr std::span<const Field<TUslugaRec>> TUslugaRec::fields()
{
    return LayoutOf<TUslugaRec>;
}

constexpr auto TKassaRec::layout()
{
    using R = TKassaRec;
    // TipOp ends at 13, and the day count after it starts at 16, the next multiple of eight.
    return std::array{
        strField<R>("S4et", 0, 10, &R::S4et),
        strField<R>("TipOp", 11, 1, &R::TipOp),
        dateField<R>("DataWr", 16, &R::DataWr),
        moneyField<R>("SumOp", 24, &R::SumOp),
        dateField<R>("DataDok", 32, &R::DataDok),
        strField<R>("NomDok", 40, 10, &R::NomDok),
        strField<R>("Firma", 51, 3, &R::Firma),
        strField<R>("TipDeneg", 55, 1, &R::TipDeneg),
        strField<R>("Kor", 57, 2, &R::Kor),
        strField<R>("Admin", 60, 2, &R::Admin),
    };
}
constexpr std::span<const Field<TKassaRec>> TKassaRec::fields()
{
    return LayoutOf<TKassaRec>;
}

constexpr auto TFirmaRec::layout()
{
    using R = TFirmaRec;
    // INN is the last entry: its length lies at 463 and its twelve characters from 464 to 475. The
    // date at 512 is left out on purpose of the table's users, so neither a dump nor the file
    // check mentions it.
    return std::array{
        strField<R>("Naim", 0, 40, &R::Naim),
        strField<R>("Kod", 41, 3, &R::Kod),
        strField<R>("EMailF", 45, 20, &R::EMailF),
        intField<R>("OrgFiz", 68, &R::OrgFiz),
        strField<R>("FamOL", 72, 19, &R::FamOL),
        strField<R>("NameOtecOl", 92, 35, &R::NameOtecOl),
        dateField<R>("DROL", 128, &R::DROL),
        strField<R>("TipDOl", 136, 11, &R::TipDOl),
        strField<R>("SerOL", 148, 4, &R::SerOL),
        strField<R>("NomOl", 153, 9, &R::NomOl),
        dateField<R>("DatWDokOl", 168, &R::DatWDokOl),
        dateField<R>("DSrokD", 176, &R::DSrokD),
        strField<R>("GorodF", 184, 33, &R::GorodF),
        strField<R>("OblKr", 218, 33, &R::OblKr),
        strField<R>("Ulica", 252, 35, &R::Ulica),
        strField<R>("Raion", 288, 35, &R::Raion),
        strField<R>("Dom", 324, 4, &R::Dom),
        strField<R>("Korpus", 329, 4, &R::Korpus),
        strField<R>("Stroenie", 334, 4, &R::Stroenie),
        strField<R>("Kvartira", 339, 4, &R::Kvartira),
        strField<R>("Telefonf", 344, 10, &R::Telefonf),
        strField<R>("Poln1", 355, 24, &R::Poln1),
        strField<R>("Poln2", 380, 28, &R::Poln2),
        strField<R>("FaktAd1", 409, 24, &R::FaktAd1),
        strField<R>("FaktAd2", 434, 28, &R::FaktAd2),
        strField<R>("INN", 463, 12, &R::INN),
    };
}
constexpr std::span<const Field<TFirmaRec>> TFirmaRec::fields()
{
    return LayoutOf<TFirmaRec>;
}

constexpr auto TPraisRec::layout()
{
    using R = TPraisRec;
    // Two gaps keep the amounts at multiples of eight: 12 to 15 after the name, and 44 to 47 after
    // SdwigPo.
    return std::array{
        strField<R>("NaimUsl", 0, 11, &R::NaimUsl),
        moneyField<R>("CenaPr", 16, &R::CenaPr),
        dateField<R>("DataWw", 24, &R::DataWw),
        intField<R>("TipUsl", 32, &R::TipUsl),
        intField<R>("SdwigS", 36, &R::SdwigS),
        intField<R>("SdwigPo", 40, &R::SdwigPo),
        moneyField<R>("NdsProc", 48, &R::NdsProc),
        moneyField<R>("NspProc", 56, &R::NspProc),
    };
}
constexpr std::span<const Field<TPraisRec>> TPraisRec::fields()
{
    return LayoutOf<TPraisRec>;
}

constexpr auto TDostupRec::layout()
{
    using R = TDostupRec;
    // The name "Parol" is also what RecordTypes compares to hide the password. If it is changed
    // here alone, a dump shows the password.
    return std::array{
        strField<R>("Kod", 0, 2, &R::Kod),
        dateField<R>("DataDost", 8, &R::DataDost),
        strField<R>("Fio", 16, 20, &R::Fio),
        strField<R>("Parol", 37, 6, &R::Parol),
        strField<R>("Dostup", 44, 1, &R::Dostup),
    };
}
constexpr std::span<const Field<TDostupRec>> TDostupRec::fields()
{
    return LayoutOf<TDostupRec>;
}

constexpr auto TVizaRec::layout()
{
    using R = TVizaRec;
    // The strings are packed one after another and only the day counts cause gaps. PrinOrg, for
    // example, has its length at 526 and its text up to 626, and DopSwViz follows at 627; KPPViz
    // ends at 815, and DatKPP starts at 816.
    return std::array{
        intField<R>("Klu4", 0, &R::Klu4),
        strField<R>("Kratnost", 4, 12, &R::Kratnost),
        dateField<R>("DataWida4i", 24, &R::DataWida4i),
        strField<R>("SerViz", 32, 4, &R::SerViz),
        strField<R>("NomViz", 37, 10, &R::NomViz),
        strField<R>("GragdViz", 48, 20, &R::GragdViz),
        dateField<R>("WezdViz", 72, &R::WezdViz),
        dateField<R>("WiezdViz", 80, &R::WiezdViz),
        strField<R>("VidViz", 88, 5, &R::VidViz),
        strField<R>("FamViza", 94, 20, &R::FamViza),
        strField<R>("NamViza", 115, 30, &R::NamViza),
        strField<R>("FamLat", 146, 20, &R::FamLat),
        strField<R>("NamLat", 167, 30, &R::NamLat),
        dateField<R>("DatRogdViz", 200, &R::DatRogdViz),
        strField<R>("PolViz", 208, 1, &R::PolViz),
        strField<R>("MRGos", 210, 20, &R::MRGos),
        strField<R>("MRNP", 231, 20, &R::MRNP),
        strField<R>("DULVid", 252, 20, &R::DULVid),
        strField<R>("DULSer", 273, 8, &R::DULSer),
        strField<R>("DULNom", 282, 8, &R::DULNom),
        dateField<R>("DULDat", 296, &R::DULDat),
        strField<R>("DULMV", 304, 40, &R::DULMV),
        dateField<R>("DULSrok", 352, &R::DULSrok),
        strField<R>("NomPriglViz", 360, 20, &R::NomPriglViz),
        strField<R>("IDViz", 381, 20, &R::IDViz),
        strField<R>("CelViz", 402, 30, &R::CelViz),
        strField<R>("SerMK", 433, 4, &R::SerMK),
        strField<R>("NomMK", 438, 7, &R::NomMK),
        dateField<R>("SMK", 448, &R::SMK),
        dateField<R>("PoMK", 456, &R::PoMK),
        strField<R>("Prof", 464, 30, &R::Prof),
        strField<R>("Kvalif", 495, 30, &R::Kvalif),
        strField<R>("PrinOrg", 526, 100, &R::PrinOrg),
        strField<R>("DopSwViz", 627, 95, &R::DopSwViz),
        strField<R>("Marschrut", 723, 50, &R::Marschrut),
        strField<R>("KPPViz", 774, 40, &R::KPPViz),
        dateField<R>("DatKPP", 816, &R::DatKPP),
        strField<R>("PrimKPP", 824, 80, &R::PrimKPP),
        dateField<R>("DWKorr", 912, &R::DWKorr),
    };
}
constexpr std::span<const Field<TVizaRec>> TVizaRec::fields()
{
    return LayoutOf<TVizaRec>;
}

constexpr auto TAvtoRec::layout()
{
    using R = TAvtoRec;
    // Klu4 ends at 4 and DataPrib starts at 8. The strings begin at 32, after the reserved bytes,
    // and follow each other without gaps.
    return std::array{
        intField<R>("Klu4", 0, &R::Klu4),
        dateField<R>("DataPrib", 8, &R::DataPrib),
        dateField<R>("DataUbit", 16, &R::DataUbit),
        strField<R>("GosNom", 32, 15, &R::GosNom),
        strField<R>("Marka", 48, 20, &R::Marka),
        strField<R>("CvetAvto", 69, 20, &R::CvetAvto),
        strField<R>("Boks", 90, 5, &R::Boks),
        strField<R>("Prime4", 96, 20, &R::Prime4),
    };
}
constexpr std::span<const Field<TAvtoRec>> TAvtoRec::fields()
{
    return LayoutOf<TAvtoRec>;
}

constexpr auto TZakazRec::layout()
{
    using R = TZakazRec;
    // SodZak takes 151 bytes from 124 and ends at 275, so DataIsp starts at 280, the next multiple
    // of eight. In the same way the short AdminZak ends at 355 and the amount follows at 360.
    return std::array{
        strField<R>("FioZak", 0, 20, &R::FioZak),
        strField<R>("PeriodZak", 21, 11, &R::PeriodZak),
        strField<R>("NomerZak", 33, 6, &R::NomerZak),
        intField<R>("Klu4", 40, &R::Klu4),
        strField<R>("S4et", 44, 10, &R::S4et),
        dateField<R>("DataPrin", 56, &R::DataPrin),
        strField<R>("KemPrin", 64, 20, &R::KemPrin),
        dateField<R>("DataWidan", 88, &R::DataWidan),
        strField<R>("KemWidan", 96, 20, &R::KemWidan),
        intField<R>("SostZak", 120, &R::SostZak),
        strField<R>("SodZak", 124, 150, &R::SodZak),
        dateField<R>("DataIsp", 280, &R::DataIsp),
        intField<R>("WidZak", 288, &R::WidZak),
        strField<R>("ReisN", 292, 10, &R::ReisN),
        intField<R>("TransportZak", 304, &R::TransportZak),
        strField<R>("KomuPoru4", 308, 20, &R::KomuPoru4),
        dateField<R>("DataPoru4", 336, &R::DataPoru4),
        dateField<R>("DataIzm", 344, &R::DataIzm),
        strField<R>("AdminZak", 352, 2, &R::AdminZak),
        moneyField<R>("StoimZak", 360, &R::StoimZak),
    };
}
constexpr std::span<const Field<TZakazRec>> TZakazRec::fields()
{
    return LayoutOf<TZakazRec>;
}

// A table that fails the check stops the build, so a wrong entry is found before a file is
// touched. A new record type needs its own line here, and an entry in RecordTypes::all() if the
// tools are to find it by name.
static_assert(isSoundLayout<TAnketa>());
static_assert(isSoundLayout<TNomerRec>());
static_assert(isSoundLayout<TUslugaRec>());
static_assert(isSoundLayout<TKassaRec>());
static_assert(isSoundLayout<TFirmaRec>());
static_assert(isSoundLayout<TPraisRec>());
static_assert(isSoundLayout<TDostupRec>());
static_assert(isSoundLayout<TVizaRec>());
static_assert(isSoundLayout<TAvtoRec>());
static_assert(isSoundLayout<TZakazRec>());
