#include "inspections/findings/DatenBefund.h"

#include "documents/modules/DatenBlobdataWordRuvexa.h"
#include "foundation/data/ConnectionGlobals.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/SqlClauses.h"
#include "foundation/data/TDMDBConnect.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPFilter.h"
#include "foundation/data/ZPMemTab.h"
#include "foundation/data/ZPQuery.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "foundation/modules/ModuleRegistry.h"
#include "foundation/texts/Arbeitsdatum.h"
#include "foundation/texts/ProgramValues.h"
#include "platform/firebird/SqlVar.h"
#include "platform/shell/Shell.h"
#include "reports/engine/TDMScript.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <functional>

namespace {

constexpr int kMasterScrollWait = 300;
// Field IDs made for template fields start here; those drawn by a plain insert start at kErsteEingabeID.
constexpr int kErsteFeldID = 200;
constexpr int kErsteEingabeID = 1001;
constexpr int kFangartTyp = 11;

std::function<void(const QString&)>& dataFileWriter()
{
    static std::function<void(const QString&)> writer;
    return writer;
}

QString withSeparator(QString folder)
{
    if (!folder.isEmpty() && !folder.endsWith(u'/')) folder += u'/';
    return folder;
}

bool editing(const data::DataSet* ds)
{
    return ds && ds->Active() &&
           (ds->State() == data::DataSetState::Edit || ds->State() == data::DataSetState::Insert);
}

// The mobile devices read ";"-separated fields without any escape: a separator or line break in a
// user's text would start fields or commands of its own.
QString commandField(QString text)
{
    for (QChar& c : text)
        if (c == u';' || c == u'\r' || c == u'\n') c = u' ';
    return text;
}

class WaitCursor
{
public:
    WaitCursor()
    {
        if (qobject_cast<QApplication*>(QCoreApplication::instance()))
            QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~WaitCursor()
    {
        if (qobject_cast<QApplication*>(QCoreApplication::instance())) QApplication::restoreOverrideCursor();
    }
};

} // namespace

QString BefundListSelect()
{
    return QStringLiteral(
        "SELECT B.*, u_Str2Name(Pe.Titel, Pe.Vorname, Pe.Name1) TitelName, P.Stiege, P.Geschoss, P.WgsNr, "
        "P.LfdNr Wh, F.Name FormularArt FROM Befund B LEFT JOIN Fixwerte F ON "
        "B.Formulartyp+1800000=F.Typwert "
        "LEFT JOIN Partei P ON B.ParteiID=P.ID LEFT JOIN Person Pe ON P.Person=Pe.ID ");
}

TDMBefund::TDMBefund(QObject* owner) : TDMBlobBasis(owner)
{
    setObjectName(QStringLiteral("DMBefund"));
    const QString select = BefundListSelect();
    TAMaster->SetSelectSQL(
        select + QStringLiteral("WHERE B.Objekt=:Nummer AND B.DEL IS DISTINCT FROM 'J' ORDER BY B.Datum "
                                "DESC, B.ID DESC"));
    TAMaster->SetRefreshSQL(select + QStringLiteral("WHERE B.ID = :ID"));
    TAMaster->SetInsertSQL(QStringLiteral(
        "INSERT INTO BEFUND (ID, OBJEKT, PARTEIID, NAME, ART, DATUM, FORMULARTYP, INHALT, NR, JAHR, "
        "DATEINAME, "
        "REFERENZID, STRINGFELD, LETZTEAENDERUNG, ARCHIVID) VALUES (:ID, :OBJEKT, :PARTEIID, :NAME, :ART, "
        ":DATUM, :FORMULARTYP, :INHALT, :NR, :JAHR, :DATEINAME, :REFERENZID, :STRINGFELD, :LETZTEAENDERUNG, "
        ":ARCHIVID)"));
    TAMaster->SetUpdateSQL(QStringLiteral(
        "UPDATE BEFUND SET ID = :ID, OBJEKT = :OBJEKT, PARTEIID = :PARTEIID, NAME = :NAME, ART = :ART, DATUM "
        "= "
        ":DATUM, FORMULARTYP = :FORMULARTYP, INHALT = :INHALT, NR = :NR, JAHR = :JAHR, DATEINAME = "
        ":DATEINAME, "
        "REFERENZID = :REFERENZID, STRINGFELD = :STRINGFELD, LETZTEAENDERUNG = :LETZTEAENDERUNG, ARCHIVID = "
        ":ARCHIVID WHERE ID = :OLD_ID"));
    TAMaster->SetMasterScrollDelay(kMasterScrollWait);
    TAMaster->OnPreparePost = [this](data::DataSet& ds) { TAMasterPreparePost(ds); };

    TABefundFeld = new TZPDataSet(this);
    TABefundFeld->setObjectName(QStringLiteral("TABefundFeld"));
    TABefundFeld->SetSelectSQL(QStringLiteral("SELECT * FROM BEFUNDFELD ORDER BY ID"));
    TABefundFeld->SetRefreshSQL(QStringLiteral("SELECT * FROM BEFUNDFELD WHERE ID = :ID"));
    TABefundFeld->SetInsertSQL(
        QStringLiteral("INSERT INTO BEFUNDFELD (ID, FELDNAME) VALUES (:ID, :FELDNAME)"));
    TABefundFeld->SetUpdateSQL(
        QStringLiteral("UPDATE BEFUNDFELD SET ID = :ID, FELDNAME = :FELDNAME WHERE ID = :OLD_ID"));
    TABefundFeld->SetDeleteSQL(QStringLiteral("DELETE FROM BEFUNDFELD WHERE ID = :OLD_ID"));
    TABefundFeld->AfterInsert = [this](data::DataSet& ds) { TABefundFeldAfterInsert(ds); };

    TAEingabe->SetSelectSQL(QStringLiteral(
        "SELECT E.ID, E.Wert, E.Typ, Befundfeld.Feldname FROM Eingabe E LEFT JOIN Befundfeld ON "
        "Befundfeld.ID=E.Typ WHERE (E.Typ>=4 and E.Typ<500) OR E.Typ>1000 ORDER BY E.Typ, E.Wert"));
    TAEingabe->SetRefreshSQL(QStringLiteral("SELECT E.ID, E.Wert, E.Typ, Befundfeld.Feldname FROM Eingabe E "
                                            "LEFT JOIN Befundfeld ON Befundfeld.ID=E.Typ WHERE E.ID = :ID"));
    TAEingabe->SetInsertSQL(QStringLiteral("INSERT INTO EINGABE (ID, WERT, TYP) VALUES (:ID, :WERT, :TYP)"));
    TAEingabe->SetUpdateSQL(QStringLiteral("UPDATE EINGABE SET WERT = :WERT, TYP = :TYP WHERE ID = :OLD_ID"));
    TAEingabe->SetDeleteSQL(QStringLiteral("DELETE FROM EINGABE WHERE ID = :OLD_ID"));
    TAEingabe->BeforePost = [this](data::DataSet& ds) { TAEingabeBeforePost(ds); };
    TAEingabe->AfterInsert = [this](data::DataSet& ds) {
        SetNamed(ds, "ID", NewID());
        SetNamed(ds, "WERT", QStringLiteral("NULL"));
        SetNamed(ds, "TYP", 0);
    };
    TAFix->SetSelectSQL(QStringLiteral("SELECT * FROM Eingabe WHERE (Typ>=4 and Typ<=10) ORDER BY Wert"));

    TABefund = new TZPMemTab(this);
    TABefund->setObjectName(QStringLiteral("TABefund"));
    TABefund->FieldDefs().Add(QStringLiteral("DATUM"), data::FieldType::Date);
    TABefund->FieldDefs().Add(QStringLiteral("OBJEKT"), data::FieldType::String, 10);
    TABefund->FieldDefs().Add(QStringLiteral("NAME"), data::FieldType::String, 80);
    TABefund->FieldDefs().Add(QStringLiteral("STRINGFELD"), data::FieldType::String, 4096);
    TABefund->FieldDefs().Add(QStringLiteral("ART"), data::FieldType::String, 40);
    TABefund->AfterOpen = [this](data::DataSet& ds) { TABefundAfterOpen(ds); };

    TACloneMaster = new TZPDataSet(this);
    TACloneMaster->setObjectName(QStringLiteral("TACloneMaster"));
    TACloneMaster->SetSelectSQL(QStringLiteral("SELECT * FROM Befund B WHERE ID=:ID"));

    SPMaxID = new TZPQuery(this);
    SPMaxID->setObjectName(QStringLiteral("SPMaxID"));
    SPMaxID->SetSQL(QStringLiteral("SELECT MAX(ID) FROM BefundFeld"));
}

TDMBefund::~TDMBefund() = default;

void TDMBefund::SetDataFileWriter(std::function<void(const QString&)> Writer)
{
    dataFileWriter() = std::move(Writer);
}

void TDMBefund::ApplyTransaction(TZPTransaction* Transaction)
{
    TDMBlobBasis::ApplyTransaction(Transaction);
    if (!Transaction) return;
    for (TZPDataSet* ds : {TABefundFeld, TACloneMaster}) {
        if (!ds) continue;
        ds->SetTransaction(Transaction);
        if (!ds->Database()) ds->SetDatabase(&Transaction->database());
    }
    if (SPMaxID) {
        SPMaxID->SetTransaction(Transaction);
        if (!SPMaxID->Database()) SPMaxID->SetDatabase(&Transaction->database());
    }
}

void TDMBefund::GetDataSetLocation(data::DataSet* DataSet, QString& WindowKind, QString& PageName)
{
    TDMBlobBasis::GetDataSetLocation(DataSet, WindowKind, PageName);
    if (DataSet == TAMaster) {
        WindowKind = QStringLiteral("befund");
        PageName = QStringLiteral("TABBefund");
    }
}

// ---- value lists of the assistant's input fields

int TDMBefund::maxBefundFeldID()
{
    SPMaxID->Close();
    SPMaxID->ExecQuery();
    const int max = SPMaxID->Eof() ? 0 : SPMaxID->Fields(0).AsInteger();
    SPMaxID->Close();
    return max;
}

int TDMBefund::befundFeldID(const QString& Key)
{
    if (!TABefundFeld->Active()) TABefundFeld->Open();
    if (TABefundFeld->Locate(QStringLiteral("FELDNAME"), Key)) return NamedValue(TABefundFeld, "ID").toInt();
    const int id = std::max(maxBefundFeldID() + 1, kErsteFeldID);
    TABefundFeld->Append();
    SetNamed(TABefundFeld, "ID", id);
    SetNamed(TABefundFeld, "FELDNAME", Key);
    TABefundFeld->Post();
    return id;
}

QString TDMBefund::FieldKey(const QString& FieldName)
{
    const qsizetype dot = FieldName.indexOf(u'.');
    const QString key = dot < 0 ? FieldName.trimmed()
                                : FieldName.left(dot).trimmed() + u'.' + FieldName.mid(dot + 1).trimmed();
    return key.toLower();
}

int TDMBefund::ChoiceFieldType(const QString& FieldName)
{
    const QString key = FieldKey(FieldName);
    if (key == QStringLiteral("feuerstätte.brennstoff")) return 4;
    if (key == QStringLiteral("feuerstätte.kesselart")) return 9;
    if (key == QStringLiteral("feuerstätte.brennerlart")) return 10;
    if (key == QLatin1String("rauchfang.fangart")) return kFangartTyp;
    const QString listed = key == QStringLiteral("feuerstätte.brennerhersteller")
                               ? QStringLiteral("feuerstätte.kesselhersteller")
                               : key;
    if (!TABefundFeld->Active()) TABefundFeld->Open();
    if (TABefundFeld->Locate(QStringLiteral("FELDNAME"), listed))
        return NamedValue(TABefundFeld, "ID").toInt();
    return -1;
}

void TDMBefund::LoadFieldValues(QStringList& List, const QString& FieldName)
{
    QString key = FieldKey(FieldName);
    m_feldName = key;
    List.clear();
    m_erweiterbar = false;
    m_quelle = Quelle::Keine;
    m_listTyp = 0;
    bool leer = true;

    auto fix = [&](std::initializer_list<int> typen) {
        m_quelle = Quelle::Fix;
        m_listTyp = *typen.begin();
        if (!TAFix->Active()) TAFix->Open();
        for (TAFix->First(); !TAFix->Eof(); TAFix->Next())
            if (std::find(typen.begin(), typen.end(), NamedValue(TAFix, "TYP").toInt()) != typen.end()) {
                List << NamedText(TAFix, "WERT");
                leer = false;
            }
    };

    if (key == QStringLiteral("feuerstätte.brennstoff"))
        fix({4, 6, 7});
    else if (key == QStringLiteral("feuerstätte.kesselart"))
        fix({9});
    else if (key == QStringLiteral("feuerstätte.brennerlart"))
        fix({10});
    else if (key == QLatin1String("rauchfang.fangart")) {
        List << QStringLiteral("FE") << QStringLiteral("FU");
        m_listTyp = kFangartTyp;
    } else {
        m_erweiterbar = true;
        m_quelle = Quelle::Eingabe;
        if (key == QStringLiteral("feuerstätte.brennerhersteller")) {
            key = QStringLiteral("feuerstätte.kesselhersteller");
            m_feldName = key;
        }
        if (!TAEingabe->Active()) TAEingabe->Open();
        TAEingabe->SetFiltered(false);
        TAEingabe->OnFilterRecord = [key](data::DataSet& ds, bool& accept) {
            accept = NamedText(ds, "FELDNAME") == key;
        };
        TAEingabe->SetFiltered(true);
        TAEingabe->First();
        if (!TAEingabe->Eof()) m_listTyp = NamedValue(TAEingabe, "TYP").toInt();
        for (; !TAEingabe->Eof(); TAEingabe->Next()) {
            List << NamedText(TAEingabe, "WERT");
            leer = false;
        }
    }
    // A field seen for the first time gets its own list type, so that values added to it stay its own.
    if (leer) {
        const int id = befundFeldID(key);
        if (key != QLatin1String("rauchfang.fangart")) m_listTyp = id;
        if (TAEingabe->Active()) {
            TAEingabe->Close();
            TAEingabe->Open();
        }
    }
}

void TDMBefund::AddFieldValue(QStringList& List, const QString& Value)
{
    if (!m_erweiterbar || Value.isEmpty()) return;
    if (!TAEingabe->Active()) TAEingabe->Open();
    const bool filtered = TAEingabe->Filtered();
    TAEingabe->SetFiltered(false);
    bool vorhanden = false;
    for (TAEingabe->First(); !TAEingabe->Eof(); TAEingabe->Next())
        if (NamedText(TAEingabe, "WERT") == Value && NamedText(TAEingabe, "FELDNAME") == m_feldName) {
            vorhanden = true;
            break;
        }
    if (!vorhanden) {
        TAEingabe->Append();
        SetNamed(TAEingabe, "WERT", Value);
        SetNamed(TAEingabe, "TYP", m_listTyp);
        SetNamed(TAEingabe, "FELDNAME", m_feldName);
        TAEingabe->Post();
        List << Value;
    }
    TAEingabe->SetFiltered(filtered);
}

void TDMBefund::DeleteFieldValue(const QString& Value)
{
    TZPDataSet* quelle = m_quelle == Quelle::Fix ? TAFix : m_quelle == Quelle::Eingabe ? TAEingabe : nullptr;
    if (!quelle) return;
    if (!quelle->Active()) quelle->Open();
    quelle->First();
    while (!quelle->Eof()) {
        if (NamedText(quelle, "WERT") == Value)
            quelle->Delete();
        else
            quelle->Next();
    }
}

void TDMBefund::TAEingabeBeforePost(data::DataSet& DataSet)
{
    if (DataSet.State() != data::DataSetState::Insert) return;
    const QString feldname = NamedText(DataSet, "FELDNAME");
    if (feldname.isEmpty()) return;
    SetNamed(DataSet, "TYP", befundFeldID(feldname));
}

void TDMBefund::TABefundFeldAfterInsert(data::DataSet& DataSet)
{
    const int id = maxBefundFeldID() + 1;
    SetNamed(DataSet, "ID", id < 1000 ? kErsteEingabeID : id);
}

// ---- the assistant's working record

QString TDMBefund::latestStringfeld(const QString& Objekt, const QString& Art)
{
    TZPQuery q(this);
    q.SetDatabase(TAMaster->Database());
    q.SetTransaction(TAMaster->Transaction());
    q.SetSQL(QStringLiteral("SELECT FIRST 1 STRINGFELD FROM BEFUND WHERE OBJEKT = :OBJEKT AND ART = :ART AND "
                            "DEL IS DISTINCT FROM 'J' ORDER BY DATUM DESC, ID DESC"));
    q.ParamByName(QStringLiteral("OBJEKT")).SetAsString(Objekt);
    q.ParamByName(QStringLiteral("ART")).SetAsString(Art);
    q.ExecQuery();
    const QString text = q.Eof() ? QString() : q.FieldByName(QStringLiteral("STRINGFELD")).AsString();
    q.Close();
    return text;
}

void TDMBefund::InitMergeRecord()
{
    if (!TABefund->Active()) {
        TABefund->Open(); // AfterOpen makes the row
        return;
    }
    const QString objekt = MasterObjekt().toString();
    if (objekt.isEmpty() || TABefund->Locate(QStringLiteral("OBJEKT"), objekt)) return;
    TABefund->Append();
    SetNamed(TABefund, "DATUM", ProgramNow().date());
    SetNamed(TABefund, "OBJEKT", objekt);
    SetNamed(TABefund, "ART", BefundArt);
    SetNamed(TABefund, "STRINGFELD", latestStringfeld(objekt, BefundArt));
    TABefund->Post();
}

void TDMBefund::TABefundAfterOpen(data::DataSet&)
{
    if (data::Field* art = TABefund->FindField(QStringLiteral("ART")))
        art->OnChange = [this](data::Field& f) { TABefundArtChange(f); };
    InitMergeRecord();
}

void TDMBefund::TABefundArtChange(data::Field& Sender)
{
    SetNamed(TABefund, "STRINGFELD", latestStringfeld(NamedText(TABefund, "OBJEKT"), Sender.AsString()));
}

void TDMBefund::TAMasterPreparePost(data::DataSet& DataSet)
{
    if (!TABefund->Active()) return;
    if (!TABefund->Locate(QStringLiteral("OBJEKT"), NamedValue(DataSet, "OBJEKT"))) return;
    SetNamed(DataSet, "STRINGFELD", NamedValue(TABefund, "STRINGFELD"));
}

// ---- messages

void TDMBefund::ZPSoruceMessage(TZPMessage& Mess)
{
    TDMBlobBasis::ZPSoruceMessage(Mess);
    switch (Mess.Msg) {
    case MSG_BLOB_CHANGED: {
        if (Mess.Target != this || !TAMaster->Active()) break;
        if (!TAMaster->Locate(QStringLiteral("ID"), Mess.Value)) break;
        if (!editing(TAMaster)) TAMaster->Edit();
        SetNamed(TAMaster, "ARCHIVID", 0);
        SetNamed(TAMaster, "LETZTEAENDERUNG", ProgramNow());
        TAMaster->Post();
        break;
    }
    case MSG_LEISTUNG_FILTER: {
        const QVariantList args = Mess.Value.toList();
        const QString art = args.value(0).toString().trimmed().toUpper();
        const QString wert = args.value(1).toString();
        TAMaster->DisableControls();
        try {
            FLTMaster->BeginUpdate();
            FLTMaster->RemoveCondition(QStringLiteral("PARTEIID"));
            FLTMaster->RemoveCondition(QStringLiteral("TEXT"));
            if (art == QLatin1String("PARTEI")) {
                bool zahl = false;
                const int partei = wert.toInt(&zahl);
                if (zahl)
                    FLTMaster->SetCondition(QStringLiteral("PARTEIID"),
                                            QStringLiteral("PARTEIID = %1").arg(partei), true);
            } else if (art == QLatin1String("OBJEKT")) {
                FLTMaster->SetCondition(QStringLiteral("PARTEIID"), QStringLiteral("PARTEIID IS NULL"), true);
            } else if (art == QLatin1String("TEXT")) {
                // The typed text is a string literal, never SQL.
                FLTMaster->SetCondition(QStringLiteral("TEXT"),
                                        QStringLiteral("(Name CONTAINING %1)").arg(queries::sqlQuoted(wert)),
                                        true);
            }
            FLTMaster->SetActive(true);
            FLTMaster->EndUpdate();
        } catch (...) {
            FLTMaster->EndUpdate();
            TAMaster->EnableControls();
            throw;
        }
        TAMaster->EnableControls();
        break;
    }
    default:
        break;
    }
}

// ---- documents

QString TDMBefund::befundeDir() const
{
    return withSeparator(GetProgramSettingStr(QStringLiteral("BEFUNDE")));
}

QString TDMBefund::objektDir(const QString& Objekt, const QString& SubDir)
{
    QString dir;
    GetObjektDir(befundeDir(), Objekt, dir, SubDir);
    return dir;
}

void TDMBefund::ShowNotiz()
{
    MessageDlg(NamedText(TAMaster, "NOTIZ"), TMsgDlgType::Information, mbOK);
}

void TDMBefund::OpenBefund()
{
    WaitCursor wait;
    if (NamedValue(TAMaster, "FORMULARTYP").toInt() == 200 && !NamedIsNull(TAMaster, "FORMULARTYP")) {
        ShowNotiz();
        return;
    }
    const QString objekt = NamedText(TAMaster, "OBJEKT");
    const QString dir = objektDir(objekt, QString());
    int id = 0;
    QVariant kind;
    QVariant archiv;
    ContentKey(id, kind, archiv);
    TDMBlobBasis::GetBlobdata()->OpenDocument(dir, objekt, this, kind, NamedValue(TAMaster, "DATEINAME"),
                                              archiv, id);
}

void TDMBefund::CreateBefund(const QString& TemplateFile, QIODevice* ControlStream, QString& FileName,
                             const QVariant& ReferenzID, bool ShowIt, bool StoreNow)
{
    Q_UNUSED(TemplateFile);
    if (!TempIDDrawn) {
        OpenMaster();
        objektDir(MasterObjekt().toString(), QString());
        ReservedID = NewID();
        ReservedIDPending = true;
        TDMBlobBasis::GetBlobdata()->SetCurrentID(ReservedID.toInt());
        TempIDDrawn = true;
    }
    if (dataFileWriter()) dataFileWriter()(GetTempFileName());
    if (StoreNow) SaveAsFinding(BefundArt, ControlStream, ReferenzID, ShowIt);
    FileName = GetTempFileName();
}

void TDMBefund::CopyBefund(const QVariant& SourceID, const QVariant& ArchivID)
{
    TACloneMaster->Close();
    TACloneMaster->ParamByName(QStringLiteral("ID")).SetValue(SourceID);
    TACloneMaster->Open();
    if (TACloneMaster->IsEmpty()) {
        TACloneMaster->Close();
        return;
    }
    OpenMaster();
    TAMaster->Append();
    for (const char* name : {"NAME", "ART", "INHALT", "NR", "JAHR"})
        SetNamed(TAMaster, name, NamedValue(TACloneMaster, name));
    TACloneMaster->Close();
    TAMaster->Post();
    TDMBlobBasis::GetBlobdata()->CopyDocument(SourceID.toInt(), NamedValue(TAMaster, "ID").toInt(),
                                              NamedText(TAMaster, "OBJEKT"), ArchivID);
}

QString TDMBefund::ExportToObjektDir(const QString& Art)
{
    OpenMaster();
    const QString objekt = MasterObjekt().toString();
    const QString dir = objektDir(objekt, Art);
    TDMBlobdataWordRuvexa* store = TDMBlobBasis::GetBlobdata();
    TAMaster->DisableControls();
    try {
        for (TAMaster->First(); !TAMaster->Eof(); TAMaster->Next()) {
            if (!Art.isEmpty() && NamedText(TAMaster, "ART") != Art) continue;
            int id = 0;
            QVariant kind;
            QVariant archiv;
            ContentKey(id, kind, archiv);
            QString file;
            store->ExportToFile(dir, objekt, file, kind, NamedValue(TAMaster, "DATEINAME"), archiv, id);
        }
    } catch (...) {
        TAMaster->EnableControls();
        throw;
    }
    TAMaster->EnableControls();
    Shell::openFolder(dir);
    return dir;
}

QString TDMBefund::ExportCurrent()
{
    const QString objekt = NamedText(TAMaster, "OBJEKT");
    const QString dir = objektDir(objekt, QString());
    int id = 0;
    QVariant kind;
    QVariant archiv;
    ContentKey(id, kind, archiv);
    QString file;
    TDMBlobBasis::GetBlobdata()->ExportToFile(dir, objekt, file, kind, NamedValue(TAMaster, "DATEINAME"),
                                              archiv, id);
    if (!file.isEmpty()) Shell::showInFileManager(file);
    return file;
}

void TDMBefund::RequestFromDevice()
{
    TDMPalviScript script(*TAMaster->Database());
    const QString objekt = NamedText(TAMaster, "OBJEKT");
    const qint64 id = NamedValue(TAMaster, "ID").toLongLong();
    if (GetProgramSettingStr(QStringLiteral("ISTSERVER")).toUpper() == QLatin1String("JA")) {
        const int antwort = MessageDlg(QStringLiteral("Ausgewählte Datei oder alle Dateien neu anfordern?"),
                                       TMsgDlgType::Confirmation, mbOK | mbCancel | mbAll);
        QString befehl;
        if (antwort == mrAll)
            befehl = QStringLiteral("ResendData:BEFUND;Objekt;") + commandField(objekt);
        else if (antwort == mrOk)
            befehl = QStringLiteral("RequestData:Befund;") +
                     QStringList{commandField(objekt), QString::number(id),
                                 commandField(NamedText(TAMaster, "DATEINAME")),
                                 commandField(NamedText(TAMaster, "NAME"))}
                         .join(u';');
        else
            return;
        if (script.AppendCommand(id, befehl, true))
            MessageDlg(QStringLiteral("Daten werden nun neu angefordert!"), TMsgDlgType::Information, mbOK);
        return;
    }
    TDMDBConnect* connection = TDMDBConnect::Global();
    const QString station = connection ? connection->GetStationName() : TDMDBConnect::GetComputerName();
    // The user whose id range is 0 is the central station.
    if (script.AppendCommand(
            0, QStringLiteral("RequestBefund:") + commandField(station) + u';' + QString::number(id), false))
        MessageDlg(QStringLiteral("Befund/Foto wird neu angefordert!"), TMsgDlgType::Information, mbOK);
}

void RegisterTDMBefund()
{
    RegisterModuleClass(QStringLiteral("TDMBefund"),
                        [](QObject* owner) -> TDMModuleVater* { return CreateDataModule<TDMBefund>(owner); });
}
