/*
 * Connects the document store to a word-processor handler, so that opening, closing and saving a
 * document passes through both. Files reported by the handler are registered under its document
 * ID, and a file it has saved goes back into the database through WriteBackFile. In the other
 * direction, RegisterFile passes each ID to the handler, and handlerID reads it back when a later
 * callback needs it. The before-save message makes the handler write its changes on the store's
 * transaction.
 */
#include "documents/modules/DatenBlobdataWord.h"

#include "components/files/TZPFileLog.h"
#include "documents/modules/DatenWordHandler.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "foundation/modules/TDMErrorHandling.h"
#include "foundation/system/FileRoutines.h"
#include "interfaces/documents/ZPServer.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"

#include <QFileInfo>

TDMBlobdataWord::TDMBlobdataWord(QObject* owner) : TDMBlobdata(owner)
{
    setObjectName(QStringLiteral("DMBlobdataWord"));
    m_handler = new TDMWordHandler(this);
    m_handler->OnFileSaved = [this](const QString& FileName) { WriteBackFile(FileName); };
    m_handler->OnDocumentClosed = [this] {
        const QString file = m_handler->CurrentFile();
        if (file.isEmpty()) return;
        RegisterFile(handlerID(), file);
        UnregisterFile(file);
    };
    // The word processor may continue under another name (the ".doc" of an ".rtf"): that name now
    // belongs to the document.
    m_handler->OnCurrentFileChanged = [this] {
        const QString file = m_handler->CurrentFile();
        if (!file.isEmpty()) RegisterFile(handlerID(), file);
    };
}

TDMBlobdataWord::~TDMBlobdataWord()
{
    // The callbacks capture this, so they are emptied before the handler goes. Leaving the
    // deletion to the QObject parent would run it only after the store's own members are
    // destroyed.
    m_handler->OnFileSaved = nullptr;
    m_handler->OnDocumentClosed = nullptr;
    m_handler->OnCurrentFileChanged = nullptr;
    delete m_handler;
}

int TDMBlobdataWord::handlerID() const
{
    // The store hands every registered ID to the handler; a letter's owner may have set another since.
    const QVariant id = m_handler->CurrentID();
    // Only a null handler ID falls back to the store's; an ID of 0 is returned as 0.
    return id.isNull() ? CurrentID() : id.toInt();
}

void TDMBlobdataWord::ForceWordProcessor()
{
    m_handler->SetUseWord(true);
}

void TDMBlobdataWord::PrepareClose()
{
    TDMBlobdata::PrepareClose();
    // Without a connected server there is nothing to save. A failed save is shown as a warning and
    // does not stop the closing.
    if (!m_handler->ZPWordServer->IsConnected()) return;
    try {
        m_handler->ZPWordServer->Save();
    } catch (const std::exception& e) {
        MessageDlg(ErrorTextForClerk(e), TMsgDlgType::Warning, mbOK);
    }
}

IWordHandler* TDMBlobdataWord::GetWordServer()
{
    return m_handler;
}

void TDMBlobdataWord::ShowDocument(int ID, const QVariant& ArchivID, const QString& ControlFile,
                                   const QString& FileName, const QString& Objekt, const QVariant& Kind)
{
    m_handler->OpenDocument(ID, ArchivID, true, FileName, Objekt, Kind);
    if (IsWordDocument(FileName) && !ControlFile.isEmpty()) m_handler->AttachDataSource(ControlFile);
}

void TDMBlobdataWord::CloseDocument(const QString& FileName)
{
    m_handler->CloseDocument(FileName);
}

void TDMBlobdataWord::SaveDataToFile(data::DataSet& DataSet)
{
    // A handed-out file at least as new as the stored version holds edits not yet written back.
    const data::Field* datum = DataSet.FindField(QStringLiteral("DATUM"));
    const QString file = CurrentFile();
    if (datum && !datum->IsNull() && !file.isEmpty() && QFileInfo::exists(file) &&
        !m_handler->ZPFileLog->LogFile.isEmpty()) {
        // The log is read again first, so that the answer rests on its present entries. Returning
        // here leaves the file untouched; without a DATUM or a log file it is overwritten.
        m_handler->ZPFileLog->Reload();
        if (m_handler->ZPFileLog->IsLoggedAndCurrent(file, datum->AsDateTime())) return;
    }
    TDMBlobdata::SaveDataToFile(DataSet);
}

void TDMBlobdataWord::RegisterFile(int ID, const QString& FileName)
{
    TDMBlobdata::RegisterFile(ID, FileName);
    m_handler->SetCurrentID(ID);
}

void TDMBlobdataWord::ZPSoruceMessage(TZPMessage& Mess)
{
    TDMBlobdata::ZPSoruceMessage(Mess);
    // Other values of the message, and a store without a transaction, write nothing back.
    if (Mess.Msg == MSG_BEFORE_SAVE && Mess.Value.toInt() == 1 && Transaction())
        m_handler->SaveAndWriteBack(*Transaction());
}
