#include "core/Session.h"

Session::Session(const InstallFolder &installFolder)
    : folder(installFolder),
      cards(installFolder),
      accounts(installFolder),
      roomFile(installFolder.path(RoomFund::DefaultPath), TNomerRec::Size),
      agentFile(installFolder.path(Agents::FilePath), TFirmaRec::Size),
      agentWork(installFolder.path(Agents::WorkPath), TFirmaRec::Size),
      visaFile(installFolder.path(QStringLiteral("Baza\\Viza.dat")), RecordSizes::TVizaRec),
      visaWork(installFolder.path(QStringLiteral("Temp\\RabViza.dat")), RecordSizes::TVizaRec),
      orderFile(installFolder.path(QStringLiteral("Baza\\Zakaz.dat")), RecordSizes::TZakazRec),
      carFile(installFolder.path(QStringLiteral("Baza\\Avto.dat")), RecordSizes::TAvtoRec),
      carWork(installFolder.path(QStringLiteral("Temp\\Avto.dat")), RecordSizes::TAvtoRec),
      priceFile(installFolder.path(Prices::FilePath), TPraisRec::Size),
      userFile(installFolder.path(Users::FilePath), TDostupRec::Size)
{
}

void Session::closeDataFiles()
{
    for (RecordFile *f : {&agentFile, &cards.main(), &accounts.lines(), &roomFile, &priceFile, &accounts.tape(), &userFile,
                          &orderFile, &cards.archive(), &visaFile, &carFile, &agentWork, &cards.work(), &accounts.linesWork(),
                          &accounts.tapeWork(), &visaWork, &carWork})
        f->close();
}
