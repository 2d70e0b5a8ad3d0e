#pragma once

#include <QString>
#include <QtGlobal>

// A made-up hotel install folder of a chosen size, for the timing program: Baza\Anketi.dat,
// Baza\NomFond.dat, Baza\Uslugi.dat and Baza\Kassa.dat, plus an empty Temp folder.
struct HotelSizes
{
    qint64 cards = 200000;
    int rooms = 300;
    qint64 lines = 1000000;
    qint64 tape = 500000;
};

// What the figures need to know about the data that was written.
struct SyntheticHotel
{
    QString root;
    HotelSizes sizes;

    // A card in the middle of the card file owning a typical number of account lines.
    qint64 sampleCardNo = -1;
    qint32 sampleKey = 0;
    int sampleLineCount = 0;

    // The account whose balance entry ("Б") lies nearest the end of the tape.
    QString lateAccount;
    qint64 lateBalanceNo = -1;
    qint32 lateKey = 0;

    qint64 tapeAccounts = 0;
    qint64 freedLines = 0;
};

// Writes the folders and files under root (which must exist) and describes them. The same
// seed gives the same bytes.
SyntheticHotel GenerateHotel(const QString &root, const HotelSizes &sizes, quint64 seed = 20240601);
