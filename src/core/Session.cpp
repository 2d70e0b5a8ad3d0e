/*
 * Binds the session's data files to paths inside the install folder and closes them together. Each
 * RecordFile built here gets the size of its record type along with its path, so the two must be
 * changed as a pair.
 */
#include "core/Session.h"

#include "core/RegisterFiles.h"

Session::Session(const InstallFolder &installFolder)
    : folder(installFolder),
      cards(installFolder),
      accounts(installFolder),
      roomFile(installFolder.path(RoomFund::DefaultPath), TNomerRec::Size),
      agentFile(installFolder.path(Agents::FilePath), TFirmaRec::Size),
      agentWork(installFolder.path(Agents::WorkPath), TFirmaRec::Size),
      visaFile(installFolder.path(RegisterFiles::Visas.path()), RegisterFiles::Visas.recordSize),
      visaWork(installFolder.path(RegisterFiles::VisaWork.path()), RegisterFiles::VisaWork.recordSize),
      orderFile(installFolder.path(RegisterFiles::Orders.path()), RegisterFiles::Orders.recordSize),
      carFile(installFolder.path(RegisterFiles::Cars.path()), RegisterFiles::Cars.recordSize),
      carWork(installFolder.path(RegisterFiles::CarWork.path()), RegisterFiles::CarWork.recordSize),
      priceFile(installFolder.path(Prices::FilePath), TPraisRec::Size),
      userFile(installFolder.path(Users::FilePath), TDostupRec::Size)
{
}

void Session::closeDataFiles()
{
    // The list is kept by hand: a data file added to Session, CardFiles or AccountFiles is closed
    // at exit and before a restore only if it is named here. Pointers are used so that close acts
    // on the members themselves.
    for (RecordFile *f : {&agentFile, &cards.main(), &accounts.lines(), &roomFile, &priceFile, &accounts.tape(), &userFile,
                          &orderFile, &cards.archive(), &visaFile, &carFile, &agentWork, &cards.work(), &accounts.linesWork(),
                          &accounts.tapeWork(), &visaWork, &carWork})
        f->close();
}
