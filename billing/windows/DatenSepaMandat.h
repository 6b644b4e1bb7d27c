#pragma once

#include "foundation/master/DatenVaterMaster.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>

class QTemporaryDir;
class TZPDataSource;

// The file inside a stored contract archive: the name of its first entry and its bytes.
struct TSepaVertragDatei
{
    QString Eintrag;
    QByteArray Inhalt;
};

// A zip archive in memory with one entry of that name (the folder dropped), deflated at the highest
// level. Raises EZipError when libzip fails.
QByteArray PackSepaVertrag(const QString& DateiName, const QByteArray& Inhalt);
// The first entry of a contract archive. False when the bytes are not a zip archive (the older,
// encrypted contracts), when the archive holds no entry, or when its first entry cannot be read or
// would unpack to more than 64 MiB.
bool LiesSepaVertrag(const QByteArray& Archiv, TSepaVertragDatei& Datei);
// The name a contract is shown under: customer number + "_SEPA" + the entry's extension (lower case).
// Empty when the extension is none of pdf, png, jpg, jpeg, tif, tiff, gif and bmp: the file is opened
// with whatever program the desktop associates with its type, so only documents and pictures pass.
QString SepaVertragDateiname(const QString& Kunde, const QString& Eintrag);

// A BIC the bank file accepts: six letters, two letters or digits, and three more or none (8 or 11
// characters, upper or lower case).
bool IsValidBic(const QString& Bic);

// One customer's SEPA mandate (TAMaster: the customer with its mandate columns, Null without a
// mandate), written through UPDATE_SEPAMANDAT, and the bank table TABanken that a saved mandate
// teaches its bank. The module works in its owner's transaction; the owner commits.
class TDMSepaMandat : public TDMVaterMaster
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMSepaMandat)

public:
    explicit TDMSepaMandat(QObject* owner = nullptr);
    ~TDMSepaMandat() override;

    TZPDataSet* TABanken = nullptr;
    TZPDataSource* SRBanken = nullptr;

    // Opens the program with which the desktop shows the file; tests put a stand-in here.
    std::function<bool(const QString& Datei)> OnOpenFile;

    void GetNewNummer(QVariant& Nummer) override;

    // Reopens TAMaster on the customer.
    void OpenKunde(const QString& Kunde);
    // Only for an IBAN that passes the check: date, IBAN, BIC (empty unless valid, upper case) and the
    // pending contract are written through the procedure; then the bank table learns the bank of an
    // Austrian IBAN unless one of the firm's own bank accounts uses it.
    void SaveMandat(const QString& Iban, const QString& Bic, const QString& Bankname, const QDateTime& Datum);
    // Deletes the current customer's mandate.
    void DeleteMandat();
    // Packs the file as the pending contract, stored with the next save; false when it cannot be read.
    bool LoadVertrag(const QString& DateiName);
    // Unpacks the pending, else the stored contract into the module's private temporary folder and
    // opens it; the file written, empty when nothing was opened (the user was told why).
    QString ShowVertrag();

    bool HasMandat() const;
    // A stored or a pending contract.
    bool HasVertrag() const;
    bool HasPendingVertrag() const { return !m_pendingVertrag.isEmpty(); }

private:
    void lerneBank(const QString& Iban, const QString& Bic, const QString& Bankname);
    QString schreibeVertrag(const QString& Name, const QByteArray& Inhalt);
    QString entschluessleAltenVertrag(const QByteArray& Gespeichert);

    QByteArray m_pendingVertrag;
    std::unique_ptr<QTemporaryDir> m_tempDir;
};

// Registers "TDMSepaMandat" with the module registry.
void RegisterSepaMandatModule();
