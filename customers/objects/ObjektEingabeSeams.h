#pragma once

#include "platform/core/Currency.h"

#include <QString>
#include <QVariant>

class IRechnungObjekt;
class QObject;
class TDMModuleVater;

// What the property input module and the offers layer use of the modules of other subsystems beyond
// the plain module protocol (post, cancel, close, transactions, master link). Each module is made by
// class name (customers/persons/NeighbourSeams.h) on first use; while its subsystem is not built it is absent
// and the operations that need it do nothing.
//
// Modules made by class name and used only through the module protocol and their data sets by name:
// "TDMOLE" (sketches), "TDMAnlage" (flues and appliances: TAFang, TAFeuer), "TDMKontakt" (contact
// persons, made directly: it is of this library), "TDMEvidenzenObjekt" (tasks: TAErledigt),
// "TDMTerminChangeObjekt" (appointment changes), "TDMAngebot" (offers: TAMaster), "TDMTour" (tours).

// The document store of a findings or sketch module.
class IBlobdata
{
public:
    virtual ~IBlobdata() = default;
    // Stores the file as the document of the owning module's current record.
    virtual void SaveFileToBlob(const QString& FileName) = 0;
    // Makes the store's word-processor interface (the watched folder reports through it).
    virtual void GetWordServer() = 0;
    // The version of the word processor the store's documents open in, as a number text ("7,4"); "0"
    // when none can be read.
    virtual QString GetWordVersion() { return QStringLiteral("0"); }
    // The format of the documents it stores next ("rtf", ".docx"); a store of one format ignores it.
    virtual void SetExtension(const QString& Extension) { (void)Extension; }
    // Fetches document ID (of Kind: a paper form's type, or Null) into a file of Directory and opens it;
    // Target hears when the file is stored back. A store without documents to open does nothing.
    virtual void OpenDocument(const QString& Directory, const QString& Objekt, QObject* Target,
                              const QVariant& Kind, const QVariant& FileName, const QVariant& ArchivID,
                              int ID)
    {
        (void)Directory, (void)Objekt, (void)Target, (void)Kind, (void)FileName, (void)ArchivID, (void)ID;
    }
};

// "TDMBefund": findings and correspondence of the property; its TAMaster is the findings list.
class IBefundModule
{
public:
    virtual ~IBefundModule() = default;
    // The document store, made on first use.
    virtual IBlobdata* GetBlobdata() = 0;
    // Inserts a copy of the finding (ID, archive number) for the current property with its document.
    virtual void CopyBefund(const QVariant& ID, const QVariant& ArchivID) = 0;
};

// "TDMObjektPreise": the prices tab of the property.
class IObjektPreise
{
public:
    virtual ~IObjektPreise() = default;
    // The current gross price; the rows are read again when it is above 0.
    virtual void SetObjekt(Currency Betrag) = 0;
    // Reads the rows again.
    virtual void ReopenPreise() = 0;
};

// "TDMAuftrag": the orders of the property; the property's invoice module makes their invoices.
class IAuftragModule
{
public:
    virtual ~IAuftragModule() = default;
    virtual void SetRechnungModule(IRechnungObjekt* Rechnung) = 0;
};

// The finding fields of document templates: the findings module, the implementing module twice and the
// document store, in this order.
class IBefundInterface
{
public:
    virtual ~IBefundInterface() = default;
    virtual TDMModuleVater* BefundModule() = 0;
    virtual TDMModuleVater* ObjektModule() = 0;
    virtual TDMModuleVater* EingabeModule() = 0;
    virtual IBlobdata* Blobdata() = 0;
};
