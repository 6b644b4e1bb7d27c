#pragma once

#include <functional>

class QObject;
class TDMVater;

// A data module of billing made by its class name: the finished module (AfterConstruction run), owned
// by Owner.
using TBillingModuleCreator = std::function<TDMVater*(QObject* Owner)>;

// Registers the modules of billing that are made by class name ("TDMBuchung", "TDMKontenBasis") in
// ClassRegistry<TBillingModuleCreator>; the programs call it once at start, before the container runs.
void RegisterBillingCoreClasses();
