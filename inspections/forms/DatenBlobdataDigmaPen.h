#pragma once
// The digital-pen pages of the document store as a list: the open pages or those of a period, shown
// for the chosen forms, each marked when a form was stored for it or when it was discarded.
#include "documents/modules/DatenBasisBlobdata.h"

#include <QDate>
#include <QStringList>

#include <functional>

struct TDigiRec;

class TDMBlobdataDigmaPen : public TDMBasisBlobdata
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMBlobdataDigmaPen)

public:
    explicit TDMBlobdataDigmaPen(QObject* owner = nullptr);
    ~TDMBlobdataDigmaPen() override;

    // TADaten of the base lists here the pages of blob_sql_epen(:Condition, :ArchivID).

    // The pages not yet confirmed or discarded.
    void OpenOpen();
    // The pages written from Von to Bis, whatever their status.
    void OpenRange(const QDate& Von, const QDate& Bis);
    void SetFilter(const QStringList& FormNames, bool ShowTransferred, bool ShowConfirmed);
    // The current page is confirmed for Rec's object and record with Rec's status.
    void MarkStored(const TDigiRec& Rec);
    // The current page is discarded (status 5).
    void MarkDeleted();

    void TADatenCalcFields(data::DataSet& DataSet);
    void TADatenFilterRecord(data::DataSet& DataSet, bool& Accept);

    // The form name of a pen system's document key: the part before the first "_", empty without one.
    static QString FormularOfMergeHash(const QString& MergeHash);

    const QStringList& FormNames() const { return m_formNames; }
    bool ShowTransferred() const { return m_showTransferred; }
    bool ShowConfirmed() const { return m_showConfirmed; }

private:
    void openCondition(const QString& Condition);
    void editCurrent(const std::function<void()>& Change);

    QStringList m_formNames;
    bool m_showTransferred = true;
    bool m_showConfirmed = true;
};
