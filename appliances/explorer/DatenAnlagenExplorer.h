#pragma once

#include "appliances/data/AnlTreeData.h"
#include "shell/tree/DatenBasisTree.h"

#include <QDate>
#include <QHash>
#include <QIcon>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <array>
#include <functional>

class IAufgabeDialog;
class QTreeWidgetItem;
class QWidget;
class TAnlNodeData;
class TZPQuery;

// The appliance explorer's module: the rows of Get_Anlagenexplorer (one per node, every row after its
// parent's) become the tree of one property: the property, its parties, flues and flue pipes, appliances,
// measurements, defects and checks or special works (levels 0 to 6). Six show switches narrow the tree;
// the module moves, deletes and creates the records of the nodes in the transaction it is given (the
// property module's, when the main window opens the explorer), and every selection becomes the
// program-wide explorer context (CurrentAnlTreeData).
class TDMAnlagenexplorer : public TDMBasisTree
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMAnlagenexplorer)

public:
    explicit TDMAnlagenexplorer(QObject* owner = nullptr);
    // Frees the defect module.
    ~TDMAnlagenexplorer() override;

    TZPQuery* SPChangeAnlagenexlorer = nullptr;
    TZPQuery* SPDeleteAnlage = nullptr;
    TZPQuery* SPRemoveLock = nullptr;
    TZPQuery* SPInsertFang = nullptr;
    TZPQuery* SPInsertFeuer = nullptr;
    TZPQuery* SPInsertEmission = nullptr;
    TZPQuery* SPInsertAufgaben = nullptr;
    TZPQuery* SPInsertErledigung = nullptr;
    TZPQuery* SPGetFeuerID = nullptr;
    TZPQuery* SPGetAufgabe = nullptr;
    TZPQuery* SPMitarb = nullptr;
    TZPQuery* SPMaxBez = nullptr;
    TZPDataSet* TAErledigt = nullptr;

    // One row of the explorer procedure, as the captions and icons read it.
    struct Row
    {
        int Ebene = 0;
        int Typ = 0;
        QString Objekt;
        QString Nr;
        QString Bezeichnung;
        QDate Datum;
        std::array<QString, 5> Feld;
        QString ParteiInfo;
    };
    static Row RowOf(const data::DataSet& DataSet);
    // The node's caption ("Anzeige") with the caption modes and templates of the options 268, 275, 285
    // and 286, and its icon (an index into the explorer's 45 pictures).
    static QString Anzeige(const Row& R, int Kesselanzeige, int Mangelanzeige, const QString& FangVorlage,
                           const QString& FeuerVorlage);
    static int ImageIndex(const Row& R);
    QString Anzeige(const Row& R) const;

    // The show switches; whether a row of that level and kind is shown.
    bool ShowsRow(int Ebene, int Typ) const;
    void SetFilter(bool Parteien, bool Messungen, bool Alt, bool MangelAnlagen, bool MangelErledigt, bool Behoben,
                   bool Sonderarbeiten);
    // Defects hang under the checks they were found at (on) or under their records (off).
    void SetMangelQuelle(bool Value);
    bool MangelQuelle() const { return m_mangelQuelle; }

    void BuildTree(const QVariant& Key) override;
    void RefreshNode(const QVariant& Key);
    void SelectFirstOfLevel(int Ebene);
    // The node data of a node of this module's tree; nullptr for none.
    static TAnlNodeData* NodeData(QTreeWidgetItem* Node);

    // Re-hangs the record of the dragged node S under the node T.
    void MoveNode(QTreeWidgetItem* S, QTreeWidgetItem* T);
    // Deletes the record of the node, asking before it releases a signed done record.
    void DeleteNode(const TAnlNodeData& D);
    // A new record of the kind next to the node: 2 flue, 7 flue pipe, 3 appliance, 4 measurement,
    // 5 defect, 6 special work; other kinds do nothing.
    void NewNode(QTreeWidgetItem* Node, int Kind);
    // The number a new flue ("RAUCHFANG") or appliance ("FEUERSTAETTE") of the property gets.
    int NextBezeichnung(const QString& Table);
    // Writes a special work of the current context; the new key, Null when nothing was written.
    QVariant WriteSonderarbeit(bool Erledigt, const QString& Text, const QVariant& Termintyp, const QVariant& Datum,
                               const QVariant& Periode, const QVariant& Mitarbeiter);
    // Fills and publishes the explorer context of the node; its data (nullptr for no node).
    TAnlNodeData* BuildContext(QTreeWidgetItem* Node);
    const TAnlTreeData& Context() const { return m_context; }

    // Called after every build (the frame sets it).
    std::function<void()> AfterBuild;
    // The special-work dialog of a test or another program; by default the one registered by class name.
    using AufgabeDialogFactory = std::function<IAufgabeDialog*(QWidget* Parent)>;
    static void SetAufgabeDialogFactory(AufgabeDialogFactory Factory);

    void GetNewNummer(QVariant& Nummer) override;
    void ApplyTransaction(TZPTransaction* Transaction) override;
    // The explorer follows the property module that asked for it last, also when it was open before.
    void SetMasterModule(TDMModuleVater* Module) override;
    // 268 appliance caption mode, 275 defect caption mode.
    void OptionChanged(int Number, const QVariant& Value) override;
    void ZPSoruceMessage(TZPMessage& Mess) override;

    // The node filter of the object window (message 35): kind and value.
    void ApplyNodeFilter(const QString& Kind, const QVariant& Value);

    int Kesselanzeige() const { return m_kesselanzeige; }
    int Mangelanzeige() const { return m_mangelanzeige; }

private:
    void fillNode(QTreeWidgetItem* Node);
    QVariant objektNummer() const;
    void newFang(QTreeWidgetItem* Node, int Ftyp);
    void newFeuer(QTreeWidgetItem* Node);
    void newEmission(QTreeWidgetItem* Node);
    void newMangel();
    void newSonderarbeit(QTreeWidgetItem* Node);
    void insertTemplateTasks(bool Fang, const QVariant& Objekt, const QVariant& ParteiID, const QVariant& ID,
                             const QVariant& Nummer, const QString& Fuel);
    IAufgabeDialog* aufgabeDialog();
    void execute(TZPQuery* Query);

    bool m_parteien = true;
    bool m_messungen = true;
    bool m_alt = false;
    bool m_behoben = false;
    bool m_sonderarbeiten = true;
    bool m_maengel = true;
    bool m_mangelQuelle = false;
    int m_kesselanzeige = 0;
    int m_mangelanzeige = 0;
    QString m_letzteMessung;
    // The node images by their number, each read once.
    QHash<int, QIcon> m_icons;
    TAnlTreeData m_context;
    QPointer<QWidget> m_aufgabeWidget;
    // The explorer's own transaction, and the watch on the one a property module lends it.
    QPointer<TZPTransaction> m_ownTransaction;
    QMetaObject::Connection m_borrowedGone;
    // The property module whose transaction it used is gone with its window (which saved or
    // discarded its changes): the explorer shows no property until a property window binds it again.
    void borrowedTransactionGone();
    IAufgabeDialog* m_aufgabeDialog = nullptr;
    TDMModuleVater* m_mangel = nullptr;
};
