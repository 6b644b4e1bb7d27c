#include "documents/modules/DocumentModuleClasses.h"

#include "documents/modules/DatenBlobdataWordRuvexa.h"
#include "documents/modules/DatenDBBlob.h"
#include "documents/modules/DatenDBTaskLoadBlob.h"
#include "documents/modules/DatenNotizBasis.h"
#include "documents/modules/DatenOLE.h"
#include "documents/modules/DatenWriteBlob.h"
#include "foundation/data/DatabaseTasks.h"
#include "shell/app/TCTInit.h"

void RegisterDocumentModuleClasses()
{
    RegisterStartupClass(QStringLiteral("TDMDBBlob"),
                         [](QObject* owner) -> QObject* { return new TDMDBBlob(owner); });
    TSQLLoadThread::SetModuleFactory([] { return std::make_unique<TDMDBTaskLoadBlob>(); });

    // notes
    RegisterTDMNotiz();

    // the sketches of the object window
    RegisterTDMOLE();

    // the store the report modules file serial letters in
    RegisterBlobdataWordRuvexa();

    // the database task's write-back of documents edited outside the program
    SetWriteBlobFactory([] { return std::make_unique<TDMWriteBlob>(); });
}
