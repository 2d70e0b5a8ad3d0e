#pragma once

#include "core/DayCount.h"
#include "core/FieldTable.h"
#include "core/Money.h"

#include <QString>
#include <span>

// The records of the data files, byte for byte as the files hold them. Field names are
// those of the files; each type knows its size and its field table.

// The guest card: one person's registration and one stay or booking (Anketi.dat,
// ArhAnket.dat, RabAnket.dat).
struct TAnketa
{
    static constexpr int Size = 696;
    static std::span<const Field<TAnketa>> fields();

    qint32 Kart = 0;
    QString Fam, Nam, Otec;
    QString DRogd, Kogda, D1, D2;
    QString T1, T2;
    QString Pol;
    QString MesRog, TipDoc, Ser, Nom, Kem;
    QString OtkNP, OtkObl, OtkUl, OtkGos, Gragdan, OtkDKK;
    QString PrebNP, PrebUl, PrebDom, Kor, Kv, Mesto, Firma;
    qint32 Klu4 = 0;
    QString NomPut, S4et, Admin, Otmetka, EstViza;
    double DWKorr = 0;
    QString StatusKl, Telefon, Email, OplatOtm, TPit, TRazm, Smena, Zal, Stol, CelPriezda;
    QString SostKli, KodTarif;
    Money CenaNomera;
};

// A room of the room fund (NomFond.dat and saved room lists).
struct TNomerRec
{
    static constexpr int Size = 120;
    static std::span<const Field<TNomerRec>> fields();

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
    static constexpr int Size = 120;
    static std::span<const Field<TUslugaRec>> fields();

    qint32 Klu4 = 0;
    QString Naim;
    double DataS = 0, DataPo = 0, DataZap = 0;
    Money CenaUsl, Kolvo, Summa, Nds, Nsp, Wsego;
    QString Firma, Pol, Kor, Admin;
};

// A cash tape entry (Kassa.dat, RabKassa.dat).
struct TKassaRec
{
    static constexpr int Size = 80;
    static std::span<const Field<TKassaRec>> fields();

    QString S4et, TipOp;
    double DataWr = 0;
    Money SumOp;
    double DataDok = 0;
    QString NomDok, Firma, TipDeneg, Kor, Admin;
};

// A tour agent (FirmKod.dat, RabAgent.dat).
struct TFirmaRec
{
    static constexpr int Size = 520;
    static std::span<const Field<TFirmaRec>> fields();
    static void encodeExtra(const TFirmaRec &record, unsigned char *data);

    QString Naim, Kod, EMailF;
    qint32 OrgFiz = 0;
    QString FamOL, NameOtecOl;
    double DROL = DayCount::UnknownDate;
    QString TipDOl, SerOL, NomOl;
    double DatWDokOl = DayCount::UnknownDate, DSrokD = DayCount::UnknownDate;
    QString GorodF, OblKr, Ulica, Raion, Dom, Korpus, Stroenie, Kvartira, Telefonf;
    QString Poln1, Poln2, FaktAd1, FaktAd2, INN;
};

// A service of the price list (prais.dat, p*.dat).
struct TPraisRec
{
    static constexpr int Size = 64;
    static std::span<const Field<TPraisRec>> fields();

    QString NaimUsl;
    Money CenaPr;
    double DataWw = 0;
    qint32 TipUsl = 0, SdwigS = 0, SdwigPo = 0;
    Money NdsProc, NspProc;
};

// A user (Dostup.dat).
struct TDostupRec
{
    static constexpr int Size = 48;
    static std::span<const Field<TDostupRec>> fields();

    QString Kod;
    double DataDost = 0;
    QString Fio, Parol, Dostup;
};

// Records whose screens come later; their files are opened by size already.
namespace RecordSizes {
inline constexpr int TVizaRec = 920;
inline constexpr int TZakazRec = 368;
inline constexpr int TAvtoRec = 128;
} // namespace RecordSizes
