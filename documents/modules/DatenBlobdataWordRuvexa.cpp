/*
 * Adapts the word-processing store to the serial-letter interface and registers it under its class
 * name, so that it can be made without naming the type. Letters are looked up and posted through
 * the inherited store methods.
 */
#include "documents/modules/DatenBlobdataWordRuvexa.h"

#include "documents/modules/DatenWordHandler.h"
#include "foundation/modules/ModuleRegistry.h"
#include "foundation/texts/Arbeitsdatum.h"
#include "shell/core/OptionsRegistry.h"

TDMBlobdataWordRuvexa::TDMBlobdataWordRuvexa(QObject* owner) : TDMBlobdataWord(owner)
{
    setObjectName(QStringLiteral("DMBlobdataWordRuvexa"));
    // The option is read once, at construction; ForceWordProcessor can still switch the word
    // processor on afterwards.
    WordHandler()->SetUseWord(GetOptionBool(117));
}

QVariant TDMBlobdataWordRuvexa::FindSerialLetter(const QString& Name, const QDate& Datum)
{
    QVariant id;
    FindSerialLetterOn(Name, Datum, id);
    return id;
}

void TDMBlobdataWordRuvexa::StoreSerialLetter(const QVariant& ID, const QString& Name,
                                              const QString& LetterFile, const QString& DataFile,
                                              bool /*Overwrite*/)
{
    // The two files change places: this interface takes the letter first, PostSerialLetter the
    // data file. A null ID becomes 0.
    PostSerialLetter(ID.toInt(), Name, DataFile, LetterFile, ProgramNow().date());
}

IWordHandler* TDMBlobdataWordRuvexa::GetWordServer()
{
    return TDMBlobdataWord::GetWordServer();
}

void RegisterBlobdataWordRuvexa()
{
    RegisterModuleClass(QStringLiteral("TDMBlobdataWordRuvexa"), [](QObject* owner) -> TDMModuleVater* {
        return CreateDataModule<TDMBlobdataWordRuvexa>(owner);
    });
}
