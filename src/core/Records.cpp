#include "core/Records.h"

#include <array>

std::span<const Field<TAnketa>> TAnketa::fields()
{
    using R = TAnketa;
    static const std::array table = {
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
    return table;
}

std::span<const Field<TNomerRec>> TNomerRec::fields()
{
    using R = TNomerRec;
    static const std::array table = {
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
    return table;
}

QString TNomerRec::roomKey() const
{
    return Korp.trimmed() + QChar(0x043A) + Nom.trimmed();
}

std::span<const Field<TUslugaRec>> TUslugaRec::fields()
{
    using R = TUslugaRec;
    static const std::array table = {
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
    return table;
}

std::span<const Field<TKassaRec>> TKassaRec::fields()
{
    using R = TKassaRec;
    static const std::array table = {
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
    return table;
}

std::span<const Field<TFirmaRec>> TFirmaRec::fields()
{
    using R = TFirmaRec;
    static const std::array table = {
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
    return table;
}

void TFirmaRec::encodeExtra(const TFirmaRec &, unsigned char *data)
{
    // The trailing date is not read by anyone; the files of the original hold 01.01.1901.
    qToLittleEndian<double>(DayCount::UnknownDate, data + 512);
}

std::span<const Field<TPraisRec>> TPraisRec::fields()
{
    using R = TPraisRec;
    static const std::array table = {
        strField<R>("NaimUsl", 0, 11, &R::NaimUsl),
        moneyField<R>("CenaPr", 16, &R::CenaPr),
        dateField<R>("DataWw", 24, &R::DataWw),
        intField<R>("TipUsl", 32, &R::TipUsl),
        intField<R>("SdwigS", 36, &R::SdwigS),
        intField<R>("SdwigPo", 40, &R::SdwigPo),
        moneyField<R>("NdsProc", 48, &R::NdsProc),
        moneyField<R>("NspProc", 56, &R::NspProc),
    };
    return table;
}

std::span<const Field<TDostupRec>> TDostupRec::fields()
{
    using R = TDostupRec;
    static const std::array table = {
        strField<R>("Kod", 0, 2, &R::Kod),
        dateField<R>("DataDost", 8, &R::DataDost),
        strField<R>("Fio", 16, 20, &R::Fio),
        strField<R>("Parol", 37, 6, &R::Parol),
        strField<R>("Dostup", 44, 1, &R::Dostup),
    };
    return table;
}
