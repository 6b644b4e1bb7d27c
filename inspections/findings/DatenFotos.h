#pragma once

#include "foundation/master/DatenVaterMaster.h"

#include <QList>
#include <QPointer>
#include <QVariant>
#include <functional>

class QIODevice;
class TDMBefund;
class TDMBlobLoader;
class TDMObjektEingabe;
class TZPDataSet;
class TZPTransaction;

// Step for every row of the data set as if it were not filtered; the filter and the current row are
// as before afterwards, and the controls do not follow the walk.
void ForEachUnfilteredRecord(data::DataSet& DataSet, const std::function<void()>& Step);

// The findings of a property for the photo window: the list (only REFERENZID and NOTIZ are ever
// written), the photos' contents read one at a time on a transaction of their own, and all photos of
// the property loaded in the background by the blob loader. Storing and opening go through the
// findings module of the property input module the window belongs to.
class TDMFotos : public TDMVaterMaster
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMFotos)

public:
    explicit TDMFotos(QObject* owner = nullptr);
    ~TDMFotos() override;

    // The request number of a load that fills the thumbnails.
    static constexpr int RequestThumbnails = 2;
    // The request number of a load whose first record is the picture to show.
    static constexpr int RequestPicture = 1;

    // The content of one store row, read into its data set (the window shows it through SRBlob).
    TZPDataSet* SPGetBlob = nullptr;
    TZPTransaction* BlobTrans = nullptr;

    // Set by the window: the background load has ended (main thread). Sender is the loader's thread or,
    // when there was nothing to load, this module.
    std::function<void(QObject* Sender)> OnFotosLoaded;
    // Set by the window: the master set was opened on another property's rows.
    std::function<void(data::DataSet& DataSet)> OnMasterDataChange;

    void AfterConstruction() override;
    void ApplyTransaction(TZPTransaction* Transaction) override;
    void GetNewNummer(QVariant& Nummer) override;
    // Inherited; a property input module is remembered (and forgotten when it goes).
    void SetMasterModule(TDMModuleVater* Module) override;
    void TAMasterAfterOpen(data::DataSet& DataSet);

    bool AutoLoad() const { return m_autoLoad; }
    void SetAutoLoad(bool Value);
    // Loads every photo of the unfiltered list in the background, when no load runs.
    void LoadFotos();
    // The current row's photo into the stream (rewound); false while a background load runs or when the
    // store has no such row.
    bool LoadFoto(QIODevice* Stream, bool WithoutArchive);
    // Writes the stream as the content of store row ID through the property's findings module.
    void StoreFoto(int ID, QIODevice* Stream);
    // A new finding of the property, of kind Art and named Name, whose content is the stream (or the
    // file, without one), made through the property's findings module; the list is read again and stands
    // on it. Its ID, 0 without a property input module.
    int AddFinding(const QString& Name, const QString& Art, QIODevice* Stream, const QString& FileName);
    // Filtering off, then as given; when on, the IDs of the passing rows are collected.
    void SetFilterFotos(bool Value);
    const QList<int>& FilteredIDs() const { return m_filteredIDs; }
    bool LocateID(const QVariant& ID);
    void OpenBefund();
    void RequestBefund();
    void SuspendLoader();
    // REFERENZID of the current row becomes the explorer's selected record, when that record belongs to
    // the row's property.
    void AssignToExplorerRecord();

    TDMBlobLoader* Loader();
    bool Loading() const;
    TDMObjektEingabe* EingabeModule() const;
    // The findings module of the property input module; nullptr without one.
    TDMBefund* BefundModule() const;

private:
    // The current row located in the findings module; nullptr when there is none.
    TDMBefund* locatedBefund();
    QVariant objektNummer() const;

    TDMBlobLoader* m_loader = nullptr;
    QVariant m_lastObjekt;
    QList<int> m_filteredIDs;
    // a property input module (kept as QObject: its end clears the guard)
    QPointer<QObject> m_eingabe;
    bool m_autoLoad = false;
};
