#pragma once

#include <functional>

class QObject;
class TDMVater;

// A data module of billing made by its class name: the finished module (AfterConstruction run), owned
// by Owner.
using TBillingModuleCreator = std::function<TDMVater*(QObject* Owner)>;

// Registers the modules of billing that are made by class name: "TDMBuchung" and "TDMKontenBasis" in
// ClassRegistry<TBillingModuleCreator>, "TDMExecRechnung" through its interface IExecRechnung, so that the
// modules below billing (offers, orders, the property year) make it without including it. The programs
// call it once at start, before the container runs.
void RegisterBillingCoreClasses();
