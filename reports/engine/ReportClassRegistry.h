#pragma once

#include <QString>
#include <functional>

class QObject;
class TDMFRBasis;
class TWIZVater;

// The numbers by which a report row names its report data module (DMTYP) and its selection wizard
// (WIZARDTYP). The report generator stores them, so a number once given keeps its class. The classes
// live above this library: each registers its creator under its class name (RegisterReportModuleClass,
// RegisterReportWizardClass) when its library starts.

// The catalogue owns what a creator returns; a module is constructed with the catalogue as owner and is
// ready for use (its AfterConstruction has run).
using TReportModuleCreator = std::function<TDMFRBasis*(QObject* Owner)>;
// Wizards are windows without an owner; the catalogue frees them.
using TReportWizardCreator = std::function<TWIZVater*()>;

// The class name for the number, empty for a number outside the tables.
QString ReportModuleClassName(int DmTyp);
QString ReportWizardClassName(int WizardTyp);

// The creator for the number; empty for a number outside the tables or a class not registered.
TReportModuleCreator GetReportModuleClass(int DmTyp);
TReportWizardCreator GetReportWizardClass(int WizardTyp);

void RegisterReportModuleClass(const QString& ClassName, TReportModuleCreator Creator);
void RegisterReportWizardClass(const QString& ClassName, TReportWizardCreator Creator);
