#pragma once

#include "appliances/data/AnlageSeams.h"
#include "foundation/modules/TDMModuleVater.h"
#include "foundation/texts/ArrayLists.h"

#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <functional>

class TZPQuery;
class TDlgCopyTool;

// The copy tool of the appliance module: holds a source property, a target property (with an optional
// party) and a choice of flues and fireplaces, and copies or moves them, or the property's services,
// into the target. Everything happens in the appliance module's transaction, so the object window saves
// the copies with the property; a failed run leaves nothing behind.
class TDMCopyTool : public TDMModuleVater, public IAnlageCopyTool
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMCopyTool)

public:
    // The kinds of a choice and of a listed item.
    enum : int
    {
        SelQuelle = 0,
        SelZiel = 1,
        SelPartei = 2,
        SelKeinZiel = 3
    };
    enum : int
    {
        KindFang = 2,
        KindFeuer = 3
    };
    // The modes of Execute.
    enum : int
    {
        ModeObjekt = 0,
        ModeLeistungen = 1,
        ModeKopieren = 2,
        ModeVerschieben = 3
    };

    explicit TDMCopyTool(QObject* owner = nullptr);
    ~TDMCopyTool() override;

    TZPQuery* SPCopyLeistung = nullptr;
    TZPQuery* SPCopyFang = nullptr;
    TZPQuery* SPCopyFeuer = nullptr;
    TZPQuery* SPMoveFang = nullptr;
    TZPQuery* SPMoveFeuer = nullptr;

    struct TObjektInfo
    {
        QString Nummer, Name, Adresse, Ort;
    };
    struct TParteiInfo
    {
        QVariant ID; // Null: no party
        QString Lage, Suchname;
    };

    void ApplyTransaction(TZPTransaction* Transaction) override;

    // Kind 0 the source, 1 the target (the source while QuelleAngefordert), 2 the target party, 3 clears
    // the target and its party. The row holds the fields of a property (NUMMER, TITELNAME, ADRESSE, PLZ,
    // ORT) or of a party (ID, STIEGE, GESCHOSS, WGSNR, SUCHNAME).
    void SetSelection(int Kind, const QVariantMap& Row);
    // Lists a flue (kind 2) or fireplace (kind 3) row (ID, BEZEICHNUNG, TYPBEZEICHNUNG, for a fireplace
    // RAUCHFANG) unless its ID is listed already.
    void AddItem(int Kind, const QVariantMap& Row);
    // The item of kind ImageIndex + 2 whose designation is the text up to its first blank becomes the
    // current item; its array [kind, designation, type, new designation, new flue], Null when none.
    QVariant FindItem(int ImageIndex, const QString& ItemText);
    void SetNewDesignation(const QString& Text);
    void SetNewFlue(const QString& Text);
    void Reset();
    // Runs the mode inside the savepoint "CopyAnlage"; false with LastMessage when it failed, and then
    // nothing of the run remains.
    bool Execute(int Mode);
    bool CopyServices(bool WithAppliances);
    bool CopyOrMoveItems(bool Move);

    const TObjektInfo& Quelle() const { return m_quelle; }
    const TObjektInfo& Ziel() const { return m_ziel; }
    const TParteiInfo& Partei() const { return m_partei; }
    const TFieldArrayList& Items() const { return m_items; }
    int CurrentItem() const { return m_current; }
    bool QuelleAngefordert = false;
    const QString& LastMessage() const { return m_lastMessage; }
    std::function<void()> OnChange;

    // The appliance module's side: rows are read by property number or record ID.
    int Art() const override { return 1; }
    void SetQuelle(const QVariant& Objekt) override;
    void AddFang(const QVariant& ID) override;
    void AddFeuer(const QVariant& ID) override;
    void SetZiel(const QVariant& Objekt, const QVariant& ParteiID) override;
    void ShowDialog() override;
    TDlgCopyTool* Dialog() const { return m_dialog.data(); }

private:
    void changed();
    QVariantMap readRow(const QString& Sql, const QVariant& Key);
    QString failure(const std::exception& Error, const QString& Designation) const;

    TObjektInfo m_quelle;
    TObjektInfo m_ziel;
    TParteiInfo m_partei;
    TFieldArrayList m_items;
    int m_current = -1;
    QString m_lastMessage;
    QPointer<TDlgCopyTool> m_dialog;
};
