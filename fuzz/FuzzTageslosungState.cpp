// The day takings' state of an interrupted run, as files beside the day list: the bytes as the ".vx1"
// object file read into a fixed table of five objects, and as the ".vx4" settings read into the window.
// Whatever the files hold, nothing escapes but a named error, the table keeps its shape and the window
// its valid values.
#include "billing/windows/DatenRechnungTageslosung.h"
#include "billing/windows/FormTageslosung.h"
#include "database/testing/SchemaTestDatabase.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/TDMDBConnect.h"
#include "foundation/data/ZPMemoryData.h"
#include "platform/data/Field.h"
#include "platform/registry/Registry.h"
#include "shell/core/TMM.h"

#include <QApplication>
#include <QComboBox>
#include <QTemporaryDir>
#include <cmath>
#include <cstdlib>
#include <memory>

namespace {

struct Umgebung
{
    Umgebung()
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "fuzz_tageslosung_state";
        static char* argv[] = {name, nullptr};
        app = std::make_unique<QApplication>(argc, argv);
        // The window reads its stored placement: from a registry of its own.
        Registry::setRootFolder(RegistryRoot::CurrentUser, registry.path().toStdString());
        mm = std::make_unique<TMM>();
        // The invoice modules start their transactions when they are made: on a database of the schema.
        datenbank = std::make_unique<schema::testing::SchemaTestDatabase>();
        connection = std::make_unique<TDMDBConnect>();
        connection->DB().setParams(datenbank->params());
        connection->DB().attach();
    }
    QTemporaryDir registry;
    std::unique_ptr<QApplication> app;
    std::unique_ptr<TMM> mm;
    std::unique_ptr<schema::testing::SchemaTestDatabase> datenbank;
    std::unique_ptr<TDMDBConnect> connection;
};

Umgebung& umgebung()
{
    static Umgebung u;
    return u;
}

} // namespace

// The schema database takes half a minute under the sanitizers: it is made before the fuzzer starts
// timing its inputs. The replay, which has no time limit, makes it with its first input.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    umgebung();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    umgebung();
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    std::unique_ptr<TFOTageslosung> fenster(TFOVater::CreateForm<TFOTageslosung>());
    TDMRechnungTageslosung* dm = fenster->GetTageslosungModule();
    TZPMemoryData* t = dm->MAObjekt;
    t->Open();
    // Entry numbers 1 and 2 as a day list holds them after two recording runs.
    const char* const objekte[] = {"TB", "TU", "TE", "TM", "TN"};
    int eintrag = 0;
    for (const char* o : objekte) {
        t->Append();
        SetNamed(t, "NUMMER", QString::fromLatin1(o));
        SetNamed(t, "EintragNr", 1 + (eintrag++ % 2));
        SetNamed(t, "MONPR", eintrag == 5 ? 0.0 : 100.0);
        t->Post();
    }
    try {
        dm->ReadStateBytes(bytes, 2);
    } catch (const std::exception&) {
        // A file the reader cannot take is named to the user; the table stays usable.
    }
    if (dm->Laden() || t->RecordCount() > 5 || t->State() != data::DataSetState::Browse) std::abort();
    for (t->First(); !t->Eof(); t->Next()) {
        if (NamedText(t, "BelegNr").size() > 40) std::abort();
        for (const char* feld : {"BetragKASSA", "BetragREST", "BetragDATEI"})
            if (!std::isfinite(NamedValue(t, feld).toDouble())) std::abort();
    }

    // The settings: with the table closed no row is priced, which needs the database.
    t->Close();
    fenster->ApplySettings(bytes);
    if (fenster->Monat() < 1 || fenster->Monat() > 12) std::abort();
    if (fenster->EDAbrechnen->currentIndex() < 0 || fenster->EDEingang->currentIndex() < 0) std::abort();
    if (dm->AbrechnenModus() != fenster->EDAbrechnen->currentIndex() ||
        dm->EingangModus() != fenster->EDEingang->currentIndex())
        std::abort();
    return 0;
}
