#pragma once

#include <QString>
#include <functional>
#include <memory>

class QAbstractButton;
class QIcon;
class QObject;
class QWidget;
class TDMModuleVater;
namespace data {
class DataSet;
}

// The add-on buttons of the object window, which start the outside flue calculation programs. The
// window owns the buttons, their program list and the data sets; the launchers live in the appliance
// subsystem, which registers them at start-up, so the window reaches them without including them.

// One entry of the window's program list (one per add-on button, addressed by the button's tag).
struct TAddOnProgram
{
    QString Program;
    // The parameters with "%1" where the project file goes; empty for a program that gets its own.
    QString Parameters;
};

// What the launchers need from the object window. A data set that the window does not have (or does
// not show at the moment) is nullptr.
class IAddOnWindow
{
public:
    virtual ~IAddOnWindow() = default;
    // The window, parent of the launchers' boxes and owner of their helper modules.
    virtual QWidget* AddOnOwner() = 0;
    // The program list entry of the button.
    virtual TAddOnProgram& AddOnProgram(QAbstractButton* Button) = 0;
    // Picture of the add-on image list: 0 aladin, 1 EuroKAM.
    virtual QIcon AddOnImage(int Index) = 0;

    // The property row with its person and address columns; the launchers open it when it is closed.
    virtual data::DataSet* AddOnObjekt() = 0;
    // The customer of the property.
    virtual data::DataSet* AddOnKunde() = 0;
    // The current party, only while the party page is shown and its data source is active.
    virtual data::DataSet* AddOnPartei() = 0;
    // The firm, only while the firm data set is open.
    virtual data::DataSet* AddOnFirma() = 0;
    // The occupants of the input module.
    virtual data::DataSet* AddOnBewohner() = 0;
    // The property's documents (the input module's document data set); a new row gets its key and
    // property from the data set's own new-record handling.
    virtual data::DataSet* AddOnDokumente() = 0;
    // The appliance module of the property ("TDMAnlage").
    virtual TDMModuleVater* AddOnAnlage() = 0;
};

// The launchers of the two flue calculation programs, made for one window and kept for its life.
class IFlueCalculationPrograms
{
public:
    virtual ~IFlueCalculationPrograms() = default;
    // Each prepares the button when its program is installed and answers whether it is.
    virtual bool SetupAladinButton(QAbstractButton* Button) = 0;
    virtual bool SetupEuroKAMButton(QAbstractButton* Button) = 0;
    // The click operations the set-up binds to the button.
    virtual void CallAladin(QAbstractButton* Button) = 0;
    virtual void CallEuroKAM(QAbstractButton* Button) = 0;
};

using TFlueCalculationProgramsCreator =
    std::function<std::unique_ptr<IFlueCalculationPrograms>(IAddOnWindow& Window)>;
// The appliance subsystem registers its launchers (an empty creator removes them).
void RegisterFlueCalculationPrograms(TFlueCalculationProgramsCreator Creator);
// The launchers for the window; nullptr while none are registered (the buttons then stay hidden).
std::unique_ptr<IFlueCalculationPrograms> CreateFlueCalculationPrograms(IAddOnWindow& Window);

// The property's document folder below the base folder, with a trailing "/" and created when missing
// (the document store's operation, which the documents subsystem registers). Without it, and when it
// fails, the answer is the base folder itself.
using TObjektDirFunction = std::function<QString(const QString& BaseFolder, const QString& Objekt)>;
void RegisterObjektDirFunction(TObjektDirFunction Function);
QString GetObjektDir(const QString& BaseFolder, const QString& Objekt);
