#pragma once
// The import of digital-pen pages: the page list, the reader of the current page and the form windows
// that show the pages, all working in one transaction, so that the forms' rows and the marks of their
// pages are saved together or not at all.
#include "foundation/modules/TDMModuleVater.h"

#include <QDate>
#include <QList>
#include <QPointer>
#include <QStringList>

#include <memory>

class TDigmaPenData;
class TDMBlobdataDigmaPen;
class TFOBasisFormular;
struct TDigiRec;

class TDMImportDigmaPen : public TDMModuleVater
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMImportDigmaPen)

public:
    explicit TDMImportDigmaPen(QObject* owner = nullptr);
    ~TDMImportDigmaPen() override;

    TDMBlobdataDigmaPen* Pages() const { return m_pages; }
    // The page list (the page module's TADaten).
    TZPDataSet* TADaten() const;
    // The reader of the current page; nullptr before the first page was loaded.
    TDigmaPenData* PenData() const { return m_penData.get(); }
    // The form windows made so far, one per form class.
    QList<TFOBasisFormular*> Windows() const;

    void OpenOpen();
    void OpenRange(const QDate& Von, const QDate& Bis);
    void SetFilter(const QStringList& FormNames, bool ShowTransferred, bool ShowConfirmed);
    // Reads the current page into the reader.
    void LoadPage();
    // The form window of the current page filled from the pen (PenMode) or from the stored records;
    // nullptr when the page's form has no window.
    TFOBasisFormular* ShowPage(bool PenMode);
    void DeletePage();
    // A form was stored for the current page.
    void OnStored(const TDigiRec& Rec);

    void ApplyTransaction(TZPTransaction* Transaction) override;

private:
    TDMBlobdataDigmaPen* m_pages = nullptr;
    std::unique_ptr<TDigmaPenData> m_penData;
    struct TFormWindow
    {
        QString Klasse;
        QPointer<TFOBasisFormular> Window;
    };
    QList<TFormWindow> m_windows;
};
