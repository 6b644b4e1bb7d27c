// The logs of files edited outside the program ("FileChanges.txt", "ETUProjects.txt") as the write-back
// reads them, and a flue project file as its identifier is read from it.
#include "components/files/TZPFileLog.h"
#include "foundation/system/FileRoutines.h"

#include <QTemporaryFile>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QTemporaryFile file;
    if (!file.open()) return 0;
    file.write(reinterpret_cast<const char*>(data), qint64(size));
    file.close();

    TZPFileLog log;
    log.LogFile = file.fileName();
    log.Reload();
    const int count = log.Count();
    for (int i = 0; i < count; ++i) {
        TLogRec entry;
        log.GetEntry(i, entry);
        log.IsFileChanged(entry);
        log.IsLoggedAndCurrent(entry.FileName, entry.LoggedDateTime);
    }
    GetProjectID(file.fileName());
    return 0;
}
