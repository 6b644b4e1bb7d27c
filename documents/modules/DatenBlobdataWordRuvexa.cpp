#include "documents/modules/DatenBlobdataWordRuvexa.h"

#include "documents/modules/DatenWordHandler.h"
#include "shell/core/OptionsRegistry.h"

TDMBlobdataWordRuvexa::TDMBlobdataWordRuvexa(QObject* owner) : TDMBlobdataWord(owner)
{
    setObjectName(QStringLiteral("DMBlobdataWordRuvexa"));
    WordHandler()->SetUseWord(GetOptionBool(117));
}
