/*
 * Keeps a customer's SEPA mandate together with its signed contract, which is held as a one-entry
 * zip archive in the mandate row. LoadVertrag only packs a file into m_pendingVertrag; SaveMandat
 * then writes it with the date, IBAN and BIC and afterwards hands the bank to lerneBank.
 * ShowVertrag goes the other way: it takes the pending or stored bytes, unpacks or decrypts them,
 * writes them to a temporary folder and passes the path to OnOpenFile. OpenKunde has to come
 * first, because the other steps work on the current row of TAMaster. Nothing is committed here.
 */
#include "billing/windows/DatenSepaMandat.h"

#include "components/files/ZipArchiveSupport.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPFields.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/modules/ModuleRegistry.h"
#include "foundation/sms/UnitSignature.h"
#include "foundation/system/ShellRoutines.h"
#include "foundation/texts/BusinessCodes.h"
#include "foundation/texts/TextHelpers.h"
#include "platform/data/Field.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>

#include <zip.h>

namespace {

// Upper limit for the unpacked size of a contract, 67,108,864 bytes. LiesSepaVertrag compares it
// with the size named in the archive before it allocates the buffer.
constexpr qint64 kMaxVertragsGroesse = 64LL * 1024 * 1024;

// Lower case and without the dot, because SepaVertragDateiname compares them with the lowered text
// after the last dot.
const char* const kErlaubteVertragstypen[] = {"pdf", "png", "jpg", "jpeg", "tif", "tiff", "gif", "bmp"};

// The joins start at Kunde and are all left joins, so a customer without a mandate still gives a
// row, with the SM columns Null. That is why a first mandate can be saved by editing this row, and
// why HasMandat looks at ID and not at the row count.
const QString kMandatSelect = QStringLiteral(
    "SELECT K.Nummer Kunde, SM.*, u_Str2Name(P.Titel, P.Vorname, P.NAME1) KName, "
    "u_Str2Adresse(A.Strasse, P.HNR, P.HNRTXT) KAdresse, Ort.PLZ KPLZ, Ort.Ort KOrt, Ort.Staat KStaat, "
    "P.IBAN KIban FROM Kunde K LEFT JOIN Person P ON K.Person=P.ID LEFT JOIN Adresse A ON P.Adresse=A.ID "
    "LEFT JOIN Ort ON A.ort=Ort.ID LEFT JOIN SepaMandat SM ON SM.ID=K.MandatId");

// Bankkonto is Null unless a row of that table uses the bank code; lerneBank reads it to tell the
// firm's own banks from the others.
const QString kBankSelect =
    QStringLiteral("SELECT BANK.BLZ, BANK.SWIFT, BANK.BANKNAME, BANK.ID, BK.ID Bankkonto "
                   "FROM Bank LEFT JOIN Bankkonto BK ON BK.BLZ=Bank.BLZ");

// libzip's archive in memory, closed with the object.
class SepaZipQuelle
{
public:
    explicit SepaZipQuelle(zip_source_t* source) : m_source(source) {}
    ~SepaZipQuelle()
    {
        if (m_source) zip_source_free(m_source);
    }
    // A copy would give back the same libzip reference a second time in its destructor.
    SepaZipQuelle(const SepaZipQuelle&) = delete;
    SepaZipQuelle& operator=(const SepaZipQuelle&) = delete;
    zip_source_t* get() const { return m_source; }

private:
    zip_source_t* m_source;
};

// Does not return, so callers need no else branch. What they hold without a guard object has to be
// freed before the call.
[[noreturn]] void sepaZipFehler(const QString& was)
{
    throw EZipError(QStringLiteral("Der Vertrag konnte nicht gepackt werden (%1).").arg(was));
}

} // namespace

// Builds the archive in a growing memory source, lets zip_close write into it and then reads the
// finished bytes back from that source. The result starts with "PK", which is how LiesSepaVertrag
// tells it from the older encrypted contracts.
QByteArray PackSepaVertrag(const QString& DateiName, const QByteArray& Inhalt)
{
    zip_error_t error;
    zip_error_init(&error);
    SepaZipQuelle archiv(zip_source_buffer_create(nullptr, 0, 0, &error));
    if (!archiv.get()) sepaZipFehler(QString::fromUtf8(zip_error_strerror(&error)));
    // The archive's source must outlive zip_close, which writes into it.
    zip_source_keep(archiv.get());
    zip_t* z = zip_open_from_source(archiv.get(), ZIP_TRUNCATE, &error);
    if (!z) {
        // The message belongs to the error structure, so it is copied before zip_error_fini
        // releases it.
        const QString text = QString::fromUtf8(zip_error_strerror(&error));
        zip_error_fini(&error);
        sepaZipFehler(text);
    }
    // The 0 at the end leaves the bytes with the caller and libzip does not copy them: Inhalt has
    // to stay unchanged until zip_close has compressed it.
    zip_source_t* eintrag = zip_source_buffer(z, Inhalt.constData(), zip_uint64_t(Inhalt.size()), 0);
    const QByteArray name = QFileInfo(DateiName).fileName().toUtf8();
    const zip_int64_t index =
        eintrag ? zip_file_add(z, name.constData(), eintrag, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) : -1;
    // After a successful zip_file_add the archive owns the entry's source; only after a failure
    // must it be freed here. The error text is fetched before zip_discard, which destroys the
    // handle it belongs to.
    if (index < 0) {
        if (eintrag) zip_source_free(eintrag);
        const QString text = QString::fromUtf8(zip_strerror(z));
        zip_discard(z);
        sepaZipFehler(text);
    }
    zip_set_file_compression(z, zip_uint64_t(index), ZIP_CM_DEFLATE, 9);
    // Compression and writing happen in this call. If it fails the handle is still open and has to
    // be discarded; if it succeeds z is gone and must not be used again.
    if (zip_close(z) != 0) {
        const QString text = QString::fromUtf8(zip_strerror(z));
        zip_discard(z);
        sepaZipFehler(text);
    }
    zip_stat_t st;
    // The size is known only now that the archive is written. The source must be opened again for
    // reading, which works because the extra reference kept it alive.
    if (zip_source_stat(archiv.get(), &st) != 0 || zip_source_open(archiv.get()) != 0)
        sepaZipFehler(QStringLiteral("stat"));
    QByteArray out(qsizetype(st.size), Qt::Uninitialized);
    const zip_int64_t gelesen = zip_source_read(archiv.get(), out.data(), st.size);
    zip_source_close(archiv.get());
    if (gelesen != zip_int64_t(st.size)) sepaZipFehler(QStringLiteral("read"));
    return out;
}

// Datei is reset first, so a false result leaves no name or bytes of an earlier contract in it.
// ShowVertrag takes false as the sign to try the older storage form.
bool LiesSepaVertrag(const QByteArray& Archiv, TSepaVertragDatei& Datei)
{
    Datei = TSepaVertragDatei();
    if (Archiv.size() < 4 || !Archiv.startsWith("PK")) return false;
    zip_error_t error;
    zip_error_init(&error);
    // The source only points into Archiv, which has to live until zip_close. Once the open
    // succeeds the archive owns the source; after a failed open it is freed by hand.
    zip_source_t* source =
        zip_source_buffer_create(Archiv.constData(), zip_uint64_t(Archiv.size()), 0, &error);
    if (!source) return false;
    zip_t* z = zip_open_from_source(source, ZIP_RDONLY, &error);
    zip_error_fini(&error);
    if (!z) {
        zip_source_free(source);
        return false;
    }
    bool ok = false;
    zip_stat_t st;
    zip_stat_init(&st);
    // The valid bits are checked because libzip fills in only what it knows; name and size may be
    // used only when their bits are set.
    if (zip_get_num_entries(z, 0) > 0 && zip_stat_index(z, 0, 0, &st) == 0 && (st.valid & ZIP_STAT_NAME) &&
        (st.valid & ZIP_STAT_SIZE) && st.size <= zip_uint64_t(kMaxVertragsGroesse)) {
        zip_file_t* file = zip_fopen_index(z, 0, 0);
        if (file) {
            QByteArray inhalt(qsizetype(st.size), Qt::Uninitialized);
            const zip_int64_t gelesen = st.size > 0 ? zip_fread(file, inhalt.data(), st.size) : 0;
            // A stored size that lies is a damaged archive, whatever the inflater read.
            char rest = 0;
            // Reads one byte past the stated size and expects the end of the data. An entry stated
            // as 100 bytes that unpacks to 150 fills the buffer with 100, yields one more byte
            // here and is refused.
            const bool ende = zip_fread(file, &rest, 1) == 0;
            zip_fclose(file);
            if (gelesen == zip_int64_t(st.size) && ende) {
                // The name is a pointer into the open archive, so it is copied before zip_close.
                Datei.Eintrag = QString::fromUtf8(st.name);
                Datei.Inhalt = inhalt;
                ok = true;
            }
        }
    }
    zip_close(z);
    return ok;
}

// Checks the form only, not whether such a bank exists. "ABCDEF12" passes; "ABCDE123" fails at its
// sixth character, which must be a letter, and nine characters fail on length. The ranges are
// compared directly so that umlauts do not count as letters.
bool IsValidBic(const QString& Bic)
{
    const QString bic = Bic.toUpper();
    if (bic.size() != 8 && bic.size() != 11) return false;
    for (int i = 0; i < bic.size(); ++i) {
        const QChar c = bic.at(i);
        const bool buchstabe = c >= u'A' && c <= u'Z';
        const bool ziffer = c >= u'0' && c <= u'9';
        if (i < 6 ? !buchstabe : !(buchstabe || ziffer)) return false;
    }
    return true;
}

// Takes nothing but the extension from the entry: customer "12" with "../Scan.PDF" gives
// "12_SEPA.pdf". "x.pdf.exe" ends in exe and gives an empty name, as does an entry without a dot;
// ShowVertrag then opens nothing.
QString SepaVertragDateiname(const QString& Kunde, const QString& Eintrag)
{
    // Only the name's last part counts: an entry named "../x.pdf" or "C:\x.pdf" names no folder here.
    QString name = Eintrag;
    name.replace(u'\\', u'/');
    name = name.section(u'/', -1);
    const int punkt = name.lastIndexOf(u'.');
    if (punkt < 0) return QString();
    const QString endung = name.mid(punkt + 1).toLower();
    for (const char* erlaubt : kErlaubteVertragstypen)
        if (endung == QLatin1String(erlaubt)) return Kunde.trimmed() + QStringLiteral("_SEPA.") + endung;
    return QString();
}

TDMSepaMandat::TDMSepaMandat(QObject* owner) : TDMVaterMaster(owner)
{
    setObjectName(QStringLiteral("DMSepaMandat"));
    TAMaster->SetSelectSQL(kMandatSelect + QStringLiteral(" WHERE K.Nummer=:Kunde"));
    TAMaster->SetRefreshSQL(kMandatSelect + QStringLiteral(" WHERE K.Nummer=:KUNDE"));
    // The update runs a procedure, so one and the same post serves customers with and without a
    // mandate.
    TAMaster->SetUpdateSQL(QStringLiteral(
        "EXECUTE PROCEDURE UPDATE_SEPAMANDAT(:Kunde, :DatumUnterschrift, :Iban, :Bic, :Vertrag)"));
    TAMaster->SetDeleteSQL(QStringLiteral("DELETE FROM SEPAMANDAT WHERE ID = :OLD_ID"));
    // The row is read again after the post, which brings in the columns the procedure filled, such
    // as the ID of a new mandate.
    TAMaster->SetRefreshAfterPost(true);
    BindErrorEvents(TAMaster);
    // The moment of signing keeps its time of day: older contracts are keyed on it.
    OnMasterAfterOpen = [](data::DataSet& ds) {
        if (auto* f = dynamic_cast<TZPDateField*>(ds.FindField(QStringLiteral("DATUMUNTERSCHRIFT"))))
            f->SetWithTime(true);
    };

    TABanken = new TZPDataSet(this);
    TABanken->setObjectName(QStringLiteral("TABanken"));
    TABanken->SetSelectSQL(kBankSelect);
    TABanken->SetInsertSQL(
        QStringLiteral("INSERT INTO BANK (BLZ, SWIFT, BANKNAME, ID) VALUES (:BLZ, :SWIFT, :BANKNAME, :ID)"));
    // The key itself may be changed, so the row is found by its old bank code.
    TABanken->SetUpdateSQL(QStringLiteral(
        "UPDATE BANK SET BLZ = :BLZ, SWIFT = :SWIFT, BANKNAME = :BANKNAME WHERE BLZ = :OLD_BLZ"));
    TABanken->SetDeleteSQL(QStringLiteral("DELETE FROM BANK WHERE BLZ = :OLD_BLZ"));
    TABanken->SetRefreshSQL(kBankSelect + QStringLiteral(" WHERE BANK.BLZ = :BLZ"));
    TABanken->SetTag(1);
    SRBanken = new TZPDataSource(this);
    SRBanken->setObjectName(QStringLiteral("SRBanken"));
    SRBanken->SetDataSet(TABanken);

    OnOpenFile = [](const QString& Datei) { return ShellOpenFile(Datei); };
}

// Defined here and not in the header, because the unique_ptr needs the complete QTemporaryDir to
// delete it. With it goes the folder and the contracts written there.
TDMSepaMandat::~TDMSepaMandat() = default;

void TDMSepaMandat::GetNewNummer(QVariant& Nummer)
{
    // A mandate is never inserted here: the procedure makes it.
    Nummer.clear();
}

void TDMSepaMandat::OpenKunde(const QString& Kunde)
{
    TAMaster->Close();
    TAMaster->ParamByName(QStringLiteral("Kunde")).SetValue(Kunde);
    TAMaster->Open();
    // A contract loaded for the previous customer must not be stored with the next one.
    m_pendingVertrag.clear();
}

bool TDMSepaMandat::HasMandat() const
{
    return TAMaster->Active() && !TAMaster->IsEmpty() && !NamedValue(TAMaster, "ID").isNull();
}

bool TDMSepaMandat::HasVertrag() const
{
    if (HasPendingVertrag()) return true;
    if (!TAMaster->Active() || TAMaster->IsEmpty()) return false;
    const data::Field* f = TAMaster->FindField(QStringLiteral("VERTRAG"));
    return f && !f->IsNull() && !f->AsVariant().toByteArray().isEmpty();
}

// An IBAN that fails the check ends the call without a message and leaves the row and the pending
// contract as they were.
void TDMSepaMandat::SaveMandat(const QString& Iban, const QString& Bic, const QString& Bankname,
                               const QDateTime& Datum)
{
    const QString iban = RemoveSpaces(Iban).toUpper();
    if (!CheckIban(iban)) return;
    const QString bic = Bic.trimmed().toUpper();
    TAMaster->Edit();
    SetNamed(TAMaster, "DATUMUNTERSCHRIFT", Datum);
    SetNamed(TAMaster, "IBAN", iban);
    SetNamed(TAMaster, "BIC", IsValidBic(bic) ? bic : QString());
    // Null keeps the stored contract: the procedure then leaves the column alone.
    SetNamed(TAMaster, "VERTRAG", HasPendingVertrag() ? QVariant(m_pendingVertrag) : QVariant());
    TAMaster->Post();
    // Dropped only after the post: if that throws, the contract is still there for another
    // attempt.
    m_pendingVertrag.clear();
    lerneBank(iban, IsValidBic(bic) ? bic : QString(), Bankname);
}

void TDMSepaMandat::lerneBank(const QString& Iban, const QString& Bic, const QString& Bankname)
{
    IbanParts parts;
    CheckIban(Iban, &parts);
    bool zahl = false;
    // The number loses leading zeros, since BLZ is looked up as an integer. Text that is no
    // number, or zero, ends the call below.
    const int blz = parts.bankCode.toInt(&zahl);
    // The bank table holds the Austrian bank codes: the five characters of another country's IBAN are
    // no bank code of it.
    if (parts.country != QLatin1String("AT") || !zahl || blz <= 0) return;
    try {
        // An open table is read afresh, so that Locate also finds a bank added since and no second
        // row is appended for it.
        if (!TABanken->Active())
            TABanken->Open();
        else
            TABanken->FullRefresh();
        if (TABanken->Locate(QStringLiteral("BLZ"), blz)) {
            TABanken->Edit();
        } else {
            TABanken->Append();
            SetNamed(TABanken, "BLZ", blz);
        }
        // An appended row has no value here yet and goes on; only a found row can belong to one of
        // the firm's accounts.
        if (!NamedValue(TABanken, "BANKKONTO").isNull()) {
            // The firm's own bank keeps what the firm entered for it.
            TABanken->Cancel();
            return;
        }
        SetNamed(TABanken, "BLZ", blz);
        SetNamed(TABanken, "BANKNAME", Bankname.trimmed().left(80));
        // A missing BIC is stored as Null and not as an empty text.
        SetNamed(TABanken, "SWIFT", Bic.isEmpty() ? QVariant() : QVariant(Bic));
        TABanken->Post();
    } catch (const std::exception&) {
        // The bank table is only a help for the next entry; the mandate is stored either way.
        if (TABanken->State() == data::DataSetState::Edit || TABanken->State() == data::DataSetState::Insert)
            TABanken->Cancel();
    }
}

void TDMSepaMandat::DeleteMandat()
{
    if (!TAMaster->Active() || TAMaster->IsEmpty()) return;
    TAMaster->Delete();
    m_pendingVertrag.clear();
}

// A false result, or an EZipError from packing, leaves an earlier pending contract in place,
// because the member is assigned only once the new archive is complete.
bool TDMSepaMandat::LoadVertrag(const QString& DateiName)
{
    QFile file(DateiName);
    if (!file.exists() || !file.open(QIODevice::ReadOnly)) return false;
    m_pendingVertrag = PackSepaVertrag(QFileInfo(DateiName).fileName(), file.readAll());
    return true;
}

QString TDMSepaMandat::ShowVertrag()
{
    if (!HasVertrag()) {
        MessageDlg(QStringLiteral("Keine Vertragsdatei vorhanden!"), TMsgDlgType::Error, mbOK);
        return QString();
    }
    const QString kunde = NamedText(TAMaster, "KUNDE");
    // The pending contract goes first, so the user sees what the next save will store. Without
    // one, HasVertrag has already made sure that the field exists and is filled.
    const QByteArray archiv =
        HasPendingVertrag() ? m_pendingVertrag
                            : TAMaster->FieldByName(QStringLiteral("VERTRAG"))->AsVariant().toByteArray();
    QString datei;
    TSepaVertragDatei inhalt;
    if (LiesSepaVertrag(archiv, inhalt)) {
        const QString name = SepaVertragDateiname(kunde, inhalt.Eintrag);
        if (name.isEmpty()) {
            MessageDlg(QStringLiteral("Die Vertragsdatei hat einen nicht erlaubten Dateityp!"),
                       TMsgDlgType::Error, mbOK);
            return QString();
        }
        datei = schreibeVertrag(name, inhalt.Inhalt);
    } else {
        datei = entschluessleAltenVertrag(archiv);
    }
    if (datei.isEmpty() || !QFileInfo::exists(datei)) return QString();
    if (OnOpenFile) OnOpenFile(datei);
    return datei;
}

QString TDMSepaMandat::schreibeVertrag(const QString& Name, const QByteArray& Inhalt)
{
    // The folder is made at the first contract shown and then reused until the module is
    // destroyed, so the viewing program can still read the file after this method returns.
    if (!m_tempDir)
        m_tempDir =
            std::make_unique<QTemporaryDir>(QDir::temp().filePath(QStringLiteral("ruvexa-sepa-XXXXXX")));
    if (!m_tempDir->isValid()) return QString();
    QSaveFile file(QDir(m_tempDir->path()).filePath(Name));
    if (!file.open(QIODevice::WriteOnly)) return QString();
    file.write(Inhalt);
    // commit puts the finished file in place of an earlier one of the same name and fails if a
    // write failed, so the result of write needs no check of its own.
    return file.commit() ? file.fileName() : QString();
}

QString TDMSepaMandat::entschluessleAltenVertrag(const QByteArray& Gespeichert)
{
    // Older installations stored the contract picture encrypted with a pass phrase made from the
    // mandate's own date of signing, which stands in the same row: the encryption protects nothing, it
    // is only undone here so that those contracts can still be shown. Nothing is stored this way anymore.
    const QDateTime unterschrift = NamedValue(TAMaster, "DATUMUNTERSCHRIFT").toDateTime();
    // The phrase needs the seconds too: 3 February 2010, 14:05:09 becomes "03.02.2010 14:05:09".
    // Without the time of day switched on in the constructor's OnMasterAfterOpen the text would
    // differ and decryption would fail.
    TZPCrypt crypt(nullptr, unterschrift.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")));
    QByteArray quelle = Gespeichert;
    QBuffer source(&quelle);
    source.open(QIODevice::ReadOnly);
    QBuffer target;
    bool gelesen = false;
    try {
        // An empty result counts as unreadable too, so no empty picture is written and opened.
        gelesen = crypt.DecryptUnzipStream(source, target) && !target.data().isEmpty();
    } catch (const std::exception&) {
        // Without the installation's salt nothing can be decrypted; the user hears it below.
        gelesen = false;
    }
    if (!gelesen) {
        MessageDlg(QStringLiteral("Die Vertragsdatei kann nicht gelesen werden!"), TMsgDlgType::Error, mbOK);
        return QString();
    }
    return schreibeVertrag(NamedText(TAMaster, "KUNDE").trimmed() + QStringLiteral("_SEPA.png"),
                           target.data());
}

void RegisterSepaMandatModule()
{
    // The text is the key under which the factory is stored; the owner is handed through to the
    // new module.
    RegisterModuleClass(QStringLiteral("TDMSepaMandat"), [](QObject* owner) -> TDMModuleVater* {
        return CreateDataModule<TDMSepaMandat>(owner);
    });
}
