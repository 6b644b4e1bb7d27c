/*
 * Brings one pen page at a time from the page list into the window of its form. ShowPage reads the
 * list's current row into the one reader, finds or creates the window for the form's class, lends
 * it the reader while it loads and then takes the reader back. A form that stores calls back into
 * OnStored, which marks the page in the same transaction. The list has to be opened before a page
 * can be loaded or shown.
 */
#include "inspections/forms/DatenImportDigmaPen.h"

#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPTransaction.h"
#include "inspections/forms/DatenBlobdataDigmaPen.h"
#include "inspections/forms/DatenCreateFormular.h"
#include "inspections/forms/DatenFormularBasis.h"
#include "inspections/forms/DigmaPenData.h"
#include "inspections/forms/FormBasisFormular.h"
#include "platform/core/CodePage.h"
#include "platform/data/Field.h"
#include "shell/interfaces/WindowFactory.h"

#include <QBuffer>

TDMImportDigmaPen::TDMImportDigmaPen(QObject* owner) : TDMModuleVater(owner)
{
    setObjectName(QStringLiteral("DMImportDigmaPen"));
    m_pages = new TDMBlobdataDigmaPen(this);
    auto* transaction = new TZPTransaction(this);
    transaction->setObjectName(QStringLiteral("Transaction"));
    // Reads and writes share the one transaction, so marks and form rows not yet committed are
    // already visible to later reads.
    SetTransaction(transaction);
    SetReadTransaction(transaction);
    m_pages->SetTransaction(transaction);
    m_pages->SetReadTransaction(transaction);
}

// The windows were created without an owner, so they are freed here. This runs before the child
// objects go, so the page module and the transaction still exist while the windows close down. A
// window destroyed earlier reads as null, and deleting null does nothing.
TDMImportDigmaPen::~TDMImportDigmaPen()
{
    for (const TFormWindow& w : std::as_const(m_windows))
        delete w.Window.data();
}

// Passes nothing on: the constructor gives the transaction to the page module, and ShowPage gives
// it to each form module.
void TDMImportDigmaPen::ApplyTransaction(TZPTransaction*) {}

TZPDataSet* TDMImportDigmaPen::TADaten() const
{
    return m_pages->TADaten;
}

QList<TFOBasisFormular*> TDMImportDigmaPen::Windows() const
{
    QList<TFOBasisFormular*> windows;
    for (const TFormWindow& w : m_windows)
        if (w.Window) windows << w.Window;
    return windows;
}

void TDMImportDigmaPen::OpenOpen()
{
    m_pages->OpenOpen();
    TADaten()->First();
}

void TDMImportDigmaPen::OpenRange(const QDate& Von, const QDate& Bis)
{
    m_pages->OpenRange(Von, Bis);
    TADaten()->First();
}

void TDMImportDigmaPen::SetFilter(const QStringList& FormNames, bool ShowTransferred, bool ShowConfirmed)
{
    m_pages->SetFilter(FormNames, ShowTransferred, ShowConfirmed);
}

// Fills the same reader object for each page. Malformed XML raises before the keys below are set,
// so the reader then still holds the previous page as a whole.
void TDMImportDigmaPen::LoadPage()
{
    TZPDataSet* page = TADaten();
    data::Field* xml = page->FieldByName(QStringLiteral("DATA"));
    if (!m_penData) m_penData = std::make_unique<TDigmaPenData>();
    if (xml->IsNull()) {
        // A page without XML must not show the values of the page before.
        m_penData->FormName.clear();
        m_penData->PageDate = QVariant();
        m_penData->Values.Clear();
        m_penData->Xml.clear();
    } else {
        // A text blob arrives converted to Unicode; the reader takes the page in its stored code page.
        const QVariant value = xml->Value();
        QByteArray bytes = value.typeId() == QMetaType::QString ? CodePage::toWindows1252(value.toString())
                                                                 : value.toByteArray();
        QBuffer stream(&bytes);
        stream.open(QIODevice::ReadOnly);
        m_penData->LoadFromStream(stream);
    }
    data::Field* pdf = page->FieldByName(QStringLiteral("PDFID"));
    m_penData->PdfID = pdf->IsNull() ? QVariant() : QVariant(pdf->AsInteger());
    m_penData->TerminID = page->FieldByName(QStringLiteral("TERMINID"))->Value();
    m_penData->Objekt = page->FieldByName(QStringLiteral("OBJEKT"))->Value();
}

TFOBasisFormular* TDMImportDigmaPen::ShowPage(bool PenMode)
{
    LoadPage();
    const QString klasse = TDMCreateFormular::GetFormularClass(m_penData->FormName);
    if (klasse.isEmpty()) return nullptr;
    TFOBasisFormular* window = nullptr;
    // An entry whose window was destroyed is passed over, so a new window is created and appended
    // for that class.
    for (const TFormWindow& w : std::as_const(m_windows))
        if (w.Window && w.Klasse == klasse) window = w.Window;
    if (!window) {
        window = qobject_cast<TFOBasisFormular*>(CreateWindowOfClass(klasse, nullptr));
        if (!window) return nullptr;
        window->setWindowTitle(m_penData->FormName);
        if (TDMFormularBasis* module = window->FormularModule()) {
            // Data sets are closed before the module changes transaction, so nothing read under
            // the former one carries over.
            module->CloseDataSets();
            module->SetTransaction(TDMFIBVater::Transaction());
            module->OnStored = [this](const TDigiRec& Rec) { OnStored(Rec); };
        }
        m_windows.append({klasse, window});
    } else if (TDMFormularBasis* module = window->FormularModule()) {
        // The form may have written rows for the page before; it must find them, not what it read then.
        module->CloseDataSets();
    }
    // The reader must be set before ShowForm, because the module and pages load during that call.
    // It is withdrawn afterwards, since the next LoadPage overwrites the same object.
    window->SetPenData(m_penData.get(), PenMode);
    window->ShowForm();
    window->SetPenData(nullptr, PenMode);
    return window;
}

void TDMImportDigmaPen::DeletePage()
{
    m_pages->MarkDeleted();
    SetModified(true);
}

void TDMImportDigmaPen::OnStored(const TDigiRec& Rec)
{
    m_pages->MarkStored(Rec);
    SetModified(true);
}

